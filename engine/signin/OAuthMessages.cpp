/*
 * Builds the address that starts a sign-in and reads what comes back: the redirect's query, the
 * token endpoint's JSON and the ID token's claims. The functions share no state, so the state and
 * nonce written into the address must be the same ones later given to ReadRedirect and
 * ReadIdToken. Each reader stops at the first check that fails and returns the reason as its
 * result. Error text from the provider enters a reason only through ProviderError, which hides the
 * secrets and limits the length.
 */
#include "engine/signin/OAuthMessages.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/http/FormEncoding.h"
#include "engine/signin/Base64Url.h"

namespace arbook {
namespace {

using nlohmann::json;

// What a reason may quote of the provider's error fields: printable ASCII, and not too much of it.
// The secrets go first: a cut through one would leave its beginning behind.
std::string Quotable(std::string_view field, Secrets secrets) {
    constexpr std::size_t kLongest = 200;
    const std::string text = WithoutSecrets(std::string(field), secrets);
    std::string out;
    for (const char c : std::string_view(text).substr(0, kLongest))
        out.push_back(c >= 0x20 && c < 0x7F ? c : '?');
    if (text.size() > kLongest) out += "...";
    return out;
}

// "error (description)", or the error alone.
std::string ProviderError(std::string_view error, std::string_view description, Secrets secrets) {
    // Error and description are cut separately, so a long error code cannot push the description
    // out.
    std::string text = Quotable(error, secrets);
    if (!description.empty()) text += " (" + Quotable(description, secrets) + ")";
    return text;
}

std::string_view WithoutHttps(std::string_view issuer) {
    constexpr std::string_view kHttps = "https://";
    if (issuer.starts_with(kHttps)) issuer.remove_prefix(kHttps.size());
    return issuer;
}

// A claim of another JSON type counts as absent, so a numeric "nonce" is treated like a missing
// one. The pointer refers into the JSON value and is good only while that value lives unchanged.
const std::string* StringClaim(const json& claims, const char* name) {
    const auto found = claims.find(name);
    if (found == claims.end() || !found->is_string()) return nullptr;
    return found->get_ptr<const std::string*>();
}

// A missing claim is never equal, not even to an empty expected text.
bool ClaimIs(const json& claims, const char* name, std::string_view expected) {
    const std::string* value = StringClaim(claims, name);
    return value != nullptr && *value == expected;
}

// What the "aud" claim makes of the client: one text or a list of texts, of which this client
// must be one and, since it trusts nobody else, the only one.
enum class Audience { One, Several, NotTheClient, Others };

Audience ReadAudience(const json& claims, std::string_view clientId) {
    const auto audience = claims.find("aud");
    if (audience == claims.end()) return Audience::NotTheClient;
    if (audience->is_string())
        return audience->get_ref<const std::string&>() == clientId ? Audience::One
                                                                   : Audience::NotTheClient;
    if (!audience->is_array()) return Audience::NotTheClient;
    const auto isClient = [clientId](const json& each) {
        return each.is_string() && each.get_ref<const std::string&>() == clientId;
    };
    // An empty list ends here too, since none_of holds for no elements.
    if (std::none_of(audience->begin(), audience->end(), isClient)) return Audience::NotTheClient;
    if (!std::all_of(audience->begin(), audience->end(), isClient)) return Audience::Others;
    // Here every entry is the client, so Several means its id is repeated: ["a","a"] for client
    // "a". ReadIdToken accepts that only together with an "azp" claim.
    return audience->size() == 1 ? Audience::One : Audience::Several;
}

std::string ClaimOrEmpty(const json& claims, const char* name) {
    const std::string* value = StringClaim(claims, name);
    return value == nullptr ? std::string{} : *value;
}

// The name to show: "name", else the given and family names, else the e-mail address.
std::string DisplayName(const json& claims) {
    std::string name = ClaimOrEmpty(claims, "name");
    if (!name.empty()) return name;
    const std::string given = ClaimOrEmpty(claims, "given_name");
    const std::string family = ClaimOrEmpty(claims, "family_name");
    // When either part is empty the plain sum is just the other part, without a stray space; when
    // both are empty it stays empty and the e-mail address is used.
    name = given.empty() || family.empty() ? given + family : given + " " + family;
    return name.empty() ? ClaimOrEmpty(claims, "email") : name;
}

}  // namespace

std::string PercentEncode(std::string_view value) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(value.size());
    for (const char c : value) {
        // Plain char may be signed: without the cast a byte such as 0xC3 could be negative and
        // index outside kHex. As unsigned it splits into 12 and 3 and gives "%C3".
        const auto byte = static_cast<unsigned char>(c);
        const bool unreserved = (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
                                (byte >= '0' && byte <= '9') || c == '-' || c == '.' || c == '_' ||
                                c == '~';
        if (unreserved) {
            out.push_back(c);
        } else {
            out.push_back('%');
            out.push_back(kHex[byte >> 4]);
            out.push_back(kHex[byte & 0x0F]);
        }
    }
    return out;
}

std::string AuthorizationAddress(const AuthorizationRequest& request) {
    std::string address = request.endpoint;
    // An endpoint that already has a query is extended with '&', since a second '?' would become
    // part of its last value.
    address += request.endpoint.find('?') == std::string::npos ? '?' : '&';
    address += "response_type=code";
    address += "&client_id=" + PercentEncode(request.clientId);
    address += "&redirect_uri=" + PercentEncode(request.redirectUri);
    address += "&scope=" + PercentEncode(request.scope);
    address += "&state=" + PercentEncode(request.state);
    address += "&code_challenge=" + PercentEncode(request.codeChallenge);
    address += "&code_challenge_method=S256";
    address += "&nonce=" + PercentEncode(request.nonce);
    return address;
}

std::string WithoutSecrets(std::string text, Secrets secrets) {
    constexpr std::string_view kHidden = "[hidden]";
    for (const std::string_view secret : secrets) {
        // An empty text is found at every position, so the loop below would insert markers without
        // end.
        if (secret.empty()) continue;
        const std::string encoded = PercentEncode(secret);
        // Both spellings are hidden, because a secret may be echoed as it stood in an address:
        // "a/b" is also looked for as "a%2Fb". The search resumes after the inserted marker, so a
        // secret that occurs within the marker is not replaced over and over.
        for (const std::string_view form : {secret, std::string_view(encoded)}) {
            for (std::size_t at = text.find(form); at != std::string::npos;
                 at = text.find(form, at + kHidden.size()))
                text.replace(at, form.size(), kHidden);
        }
    }
    return text;
}

RedirectAnswer ReadRedirect(std::string_view query, std::string_view expectedState,
                            Secrets secrets) {
    const auto failed = [](std::string reason) {
        return RedirectAnswer{RedirectAnswer::Kind::Failed, {}, std::move(reason)};
    };
    struct Field {
        std::string_view key;
        std::optional<std::string> value;
    };
    // The order matters: the structured binding after the loop names these entries by position.
    Field fields[] = {{"state", {}}, {"code", {}}, {"error", {}}, {"error_description", {}}};
    while (!query.empty()) {
        const std::size_t end = query.find('&');
        const std::string_view pair = query.substr(0, end);
        query = end == std::string_view::npos ? std::string_view{} : query.substr(end + 1);
        // Stray separators, as in "a=1&&b=2", are skipped. A pair without '=' is a key with an
        // empty value.
        if (pair.empty()) continue;
        const std::size_t equals = pair.find('=');
        const auto key = UnescapeFormText(pair.substr(0, equals));
        const auto value = UnescapeFormText(
            equals == std::string_view::npos ? std::string_view{} : pair.substr(equals + 1));
        if (!key || !value) return failed("the sign-in answer is malformed (a broken %-escape)");
        for (Field& field : fields) {
            // Unknown parameters are ignored, though a broken escape in one has already failed the
            // whole answer. The repeat message can therefore quote only one of the four known
            // keys.
            if (field.key != *key) continue;
            // RFC 6749 3.1: a parameter is sent at most once; two could disagree.
            if (field.value) return failed("the sign-in answer repeats \"" + *key + "\"");
            field.value = *value;
        }
    }
    const auto& [state, code, error, description] = fields;
    // Checked before error and code, so an answer that does not belong to this request can neither
    // report a refusal nor deliver a code.
    if (!state.value || *state.value != expectedState)
        return failed("the sign-in answer's state does not match the request");
    if (error.value) {
        if (*error.value == "access_denied") return {RedirectAnswer::Kind::Denied, {}, {}};
        return failed("the sign-in was refused: " +
                      ProviderError(*error.value, description.value.value_or(""), secrets));
    }
    // An empty code is treated as none, whereas an "error" that is present but empty already
    // counted as a refusal above.
    if (!code.value || code.value->empty())
        return failed("the sign-in answer has neither a code nor an error");
    return {RedirectAnswer::Kind::Code, *code.value, {}};
}

Result<std::string> ReadTokenResponse(int status, std::string_view body, Secrets secrets) {
    const auto failed = [](std::string reason) { return Failure(std::move(reason)); };
    // With exceptions off, malformed text yields a discarded value, which is not an object and
    // falls through to the checks below.
    const json answer = json::parse(body.begin(), body.end(), nullptr, false);
    const bool object = answer.is_object();
    const auto error = object ? answer.find("error") : answer.end();
    // Looked at before the status, so the provider's own reason is preferred to a bare HTTP
    // number, and an error sent with status 200 is still a refusal.
    if (object && error != answer.end()) {
        // RFC 6749 5.2: an error code and perhaps a description, both text.
        if (!error->is_string())
            return failed("the token endpoint refused the code (HTTP " + std::to_string(status) +
                          ")");
        const std::string* description = StringClaim(answer, "error_description");
        return failed("the token endpoint refused the code: " +
                      ProviderError(error->get_ref<const std::string&>(),
                                    description == nullptr ? "" : *description, secrets));
    }
    // Comes before the object check so that an HTML page sent with status 502 is reported as HTTP
    // 502 and not as bad JSON.
    if (status < 200 || status > 299)
        return failed("the token endpoint answered HTTP " + std::to_string(status));
    if (!object) return failed("the token endpoint's answer is not a JSON object");
    const std::string* idToken = StringClaim(answer, "id_token");
    if (idToken == nullptr || idToken->empty())
        return failed("the token endpoint's answer has no ID token");
    return *idToken;
}

Result<SignInUser> ReadIdToken(std::string_view token, const IdTokenChecks& checks) {
    const auto failed = [](std::string reason) { return Failure(std::move(reason)); };
    const std::size_t first = token.find('.');
    const std::size_t second = first == std::string_view::npos ? first : token.find('.', first + 1);
    // Exactly two dots are required. For "a.b.c" they are at 1 and 3, and the claims are the one
    // character from position 2.
    if (second == std::string_view::npos || token.find('.', second + 1) != std::string_view::npos)
        return failed("the ID token is not three parts separated by dots");
    const auto payload = Base64UrlDecode(token.substr(first + 1, second - first - 1));
    if (!payload) return failed("the ID token's claims are not base64url");
    // Ill-formed UTF-8 inside a string is a parse error, so no such bytes reach the user's names.
    const json claims = json::parse(*payload, nullptr, false);
    if (!claims.is_object()) return failed("the ID token's claims are not a JSON object");

    const std::string* issuer = StringClaim(claims, "iss");
    if (issuer == nullptr || WithoutHttps(*issuer) != WithoutHttps(checks.issuer))
        return failed("the ID token's issuer (iss) is not " + checks.issuer);
    const Audience audience = ReadAudience(claims, checks.clientId);
    if (audience == Audience::NotTheClient)
        return failed("the ID token is meant for another client (aud)");
    // "azp" is optional here, but when present it must be text equal to the client id. Testing it
    // before the remaining audience cases lets a token issued to another party be reported as
    // such.
    if (claims.contains("azp") && !ClaimIs(claims, "azp", checks.clientId))
        return failed("the ID token was issued to another party (azp)");
    if (audience == Audience::Others)
        return failed("the ID token is meant for other audiences besides this client (aud)");
    if (audience == Audience::Several && !claims.contains("azp"))
        return failed("the ID token names several audiences but no authorized party (azp)");
    const auto expiry = claims.find("exp");
    if (expiry == claims.end() || !expiry->is_number())
        return failed("the ID token has no expiry time (exp)");
    // Seconds as a double: any JSON number compares, however large, without overflow.
    const double now =
        std::chrono::duration<double>(checks.now.time_since_epoch() - checks.clockSkew).count();
    // The skew was subtracted from the current time, which lengthens the token's life: with expiry
    // 1000 and a skew of 60 seconds it passes at 1059 (999) and is expired at 1060 (1000).
    if (expiry->get<double>() <= now) return failed("the ID token has expired (exp)");
    if (!ClaimIs(claims, "nonce", checks.nonce))
        return failed("the ID token's nonce does not match the request");

    // Filled only once every check above has passed. These claims are optional: a missing one
    // leaves its field empty and does not fail the sign-in.
    SignInUser user;
    user.displayName = FromUtf8(DisplayName(claims));
    user.email = FromUtf8(ClaimOrEmpty(claims, "email"));
    user.imageUrl = ClaimOrEmpty(claims, "picture");
    return user;
}

}  // namespace arbook
