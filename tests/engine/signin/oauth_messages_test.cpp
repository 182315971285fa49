// The sign-in's codecs and readers on their own: base64url, the PKCE values, the authorization
// address, and the three readers of untrusted answers with good and bad bytes of every kind.

#include <gtest/gtest.h>

#include <set>

#include "backends/openssl/Pkce.h"
#include "engine/signin/Base64Url.h"
#include "engine/signin/OAuthMessages.h"
#include "tests/engine/signin/Tokens.h"

namespace arbook {
namespace {

using nlohmann::json;
using Kind = RedirectAnswer::Kind;

// The accepted vectors run in both directions, while the broken texts are decoded only, as no
// encoder output could look like them.
TEST(Base64Url, EncodesAndDecodesTheStandardsVectorsInTheUrlAlphabet) {
    // The input lengths cover each remainder modulo 3: one leftover byte gives two characters, two
    // give three, and no padding follows. The bytes fb ff bf split into the six-bit values 62, 63,
    // 62, 63, so they show both characters in which this alphabet differs from standard base64.
    // The last entry passes its length, because a plain C string would end at the zero byte.
    const std::pair<std::string, std::string> vectors[] = {
        {"", ""},
        {"f", "Zg"},
        {"fo", "Zm8"},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg"},
        {"fooba", "Zm9vYmE"},
        {"foobar", "Zm9vYmFy"},
        {"\xfb\xff\xbf", "-_-_"},
        {std::string("\0\x01", 2), "AAE"},
    };
    for (const auto& [bytes, text] : vectors) {
        EXPECT_EQ(Base64UrlEncode(bytes), text);
        EXPECT_EQ(Base64UrlDecode(text), bytes) << text;
    }
    // Refused here are lengths that leave one character over (1 and 5, as six bits cannot hold a
    // byte), padding even where standard base64 would want it, the standard alphabet's + and /,
    // and whitespace inside or at the end.
    for (const char* broken : {"Z", "Zm9vY", "Zm9v=", "Zg==", "Zm+v", "Zm/v", "Zm9v\n", "Zm 9"})
        EXPECT_EQ(Base64UrlDecode(broken), std::nullopt) << broken;
}

TEST(Pkce, TheChallengeIsTheVerifiersSha256AndRandomValuesAreUnreservedAndFresh) {
    // RFC 7636, appendix B.
    EXPECT_EQ(S256Challenge("dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk"),
              "E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM");
    std::set<std::string> seen;
    for (int i = 0; i < 8; ++i) {
        // 32 bytes are 256 bits, which take 43 characters of six bits when no padding is added.
        // The size check below therefore also notices a change of unit from bytes to characters.
        const std::string value = RandomUrlSafe(32);
        EXPECT_EQ(value.size(), 43u);
        EXPECT_EQ(value.find_first_not_of(
                      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_"),
                  std::string::npos);
        seen.insert(value);
    }
    // A set drops duplicates, so eight entries mean that no two calls returned the same value. A
    // chance repeat among values of this length is too unlikely to make the test flaky.
    EXPECT_EQ(seen.size(), 8u);
}

TEST(AuthorizationAddress, EscapesEveryValueAndKeepsTheEndpointsOwnQuery) {
    // The endpoint already has a query, so the first added parameter must be joined with & and not
    // a second question mark. The values carry characters that would change the query if left raw:
    // the & in the client ID would start a parameter named more, and the + in the state would be
    // read back as a space.
    const AuthorizationRequest request{"https://accounts.example/auth?hl=hi",
                                       "id with spaces&more=1",
                                       "http://127.0.0.1:5000/oauth2/callback",
                                       "openid email profile",
                                       "st+ate/=",
                                       "E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM",
                                       "n~nce"};
    const std::string address = AuthorizationAddress(request);
    EXPECT_TRUE(address.starts_with("https://accounts.example/auth?hl=hi&response_type=code&"))
        << address;
    // This looks at the raw address because a parsed query can't tell %20 from +: both decode to a
    // space.
    EXPECT_NE(address.find("&scope=openid%20email%20profile&"), std::string::npos) << address;
    EXPECT_EQ(address.find(' '), std::string::npos);
    const httplib::Params query = test::QueryOf(address);
    const std::pair<std::string, std::string> expected[] = {
        {"hl", "hi"},
        {"response_type", "code"},
        {"client_id", request.clientId},
        {"redirect_uri", request.redirectUri},
        {"scope", request.scope},
        {"state", request.state},
        {"code_challenge", request.codeChallenge},
        {"code_challenge_method", "S256"},
        {"nonce", request.nonce},
    };
    // The count closes the gap that the lookups leave: a stray or repeated parameter, such as
    // more=1 split off an unescaped client ID, would make it ten instead of nine.
    EXPECT_EQ(query.size(), std::size(expected));
    for (const auto& [key, value] : expected) EXPECT_EQ(test::Param(query, key), value) << key;
}

// Each query is read with "S" as the expected state. The cases also fix which complaint wins when
// several could apply: malformed escapes and repeated parameters are reported as such, and a wrong
// state outranks both a code and a refusal by the user.
TEST(ReadRedirect, TellsACodeFromARefusalAndAFailure) {
    struct Case {
        std::string query;
        Kind kind;
        // For the Denied case this is empty, which any reason contains, so there only the kind and
        // the absence of a code are tested.
        std::string codeOrReason;  // the code, or a part of the reason
    };
    const std::string longText(5000, 'x');
    const Case cases[] = {
        {"code=4%2F0AX&state=S", Kind::Code, "4/0AX"},
        {"state=S&code=a+b%20c&scope=openid%20email&authuser=0&prompt=consent", Kind::Code,
         "a b c"},
        {"&&code=abc&&state=S&", Kind::Code, "abc"},
        {"code=%FF%FE&state=S", Kind::Code, "\xff\xfe"},
        {"error=access_denied&state=S", Kind::Denied, ""},
        {"error=access_denied&state=T", Kind::Failed, "state does not match"},
        {"error=access_denied", Kind::Failed, "state does not match"},
        {"code=abc", Kind::Failed, "state does not match"},
        {"code=abc&state=s", Kind::Failed, "state does not match"},
        {"code=abc&state=", Kind::Failed, "state does not match"},
        {"", Kind::Failed, "state does not match"},
        {"code=abc&state=S&state=S", Kind::Failed, "repeats \"state\""},
        {"code=abc&code=def&state=S", Kind::Failed, "repeats \"code\""},
        {"code=abc&state=S%", Kind::Failed, "malformed"},
        {"code=abc&state=S%4", Kind::Failed, "malformed"},
        {"co%zde=abc&state=S", Kind::Failed, "malformed"},
        {"code=&state=S", Kind::Failed, "neither a code nor an error"},
        {"state=S", Kind::Failed, "neither a code nor an error"},
        {"code&state=S", Kind::Failed, "neither a code nor an error"},
        {"error=invalid_scope&error_description=Some+scopes&state=S", Kind::Failed,
         "the sign-in was refused: invalid_scope (Some scopes)"},
        {"error=server_error&code=abc&state=S", Kind::Failed, "refused: server_error"},
        {"error=bad%0A%FF%00x&state=S", Kind::Failed, "refused: bad???x"},
        {"error=temporarily_unavailable&error_description=" + longText + "&state=S", Kind::Failed,
         // Not "(" + std::string(200, 'x'): GCC 12 at -O3 warns falsely (-Wrestrict) on it.
         std::string("(").append(200, 'x') + "...)"},
    };
    for (const Case& c : cases) {
        // One query is over 5000 characters long, so only its beginning goes into the failure
        // output.
        SCOPED_TRACE(c.query.substr(0, 80));
        const RedirectAnswer answer = ReadRedirect(c.query, "S");
        EXPECT_EQ(answer.kind, c.kind) << answer.reason;
        if (c.kind == Kind::Code) {
            EXPECT_EQ(answer.code, c.codeOrReason);
        } else {
            // A caller that looks only at the code must not find one after a refusal or failure,
            // even when the query held one, as in the server_error case.
            EXPECT_TRUE(answer.code.empty());
            EXPECT_NE(answer.reason.find(c.codeOrReason), std::string::npos) << answer.reason;
        }
    }
}

// The status and the body are judged together: an error member refuses the answer even under HTTP
// 200 with a token beside it, and a failing status without a usable error text is reported by its
// number.
TEST(ReadTokenResponse, FindsTheIdTokenOrSaysWhyThereIsNone) {
    struct Case {
        const char* name;
        int status;
        std::string body;
        std::string tokenOrReason;  // the ID token, or a part of the reason
        bool read;
    };
    // 200,000 brackets that are valid JSON. The case is about the reader coming back with an
    // ordinary error instead of running out of stack; a list would be refused at any depth.
    const std::string deep = std::string(100000, '[') + std::string(100000, ']');
    // The body must parse as a whole before a member is used. That is why 1e999 in expires_in, or
    // one byte that is not UTF-8, loses a token that could otherwise have been read. Members of
    // the wrong type count as absent: a numeric description is left out of the reason, and a
    // numeric ID token gives the same reason as none.
    const Case cases[] = {
        {"tokens", 200, R"({"access_token": "ya29.a", "id_token": "h.p.s", "expires_in": 3599})",
         "h.p.s", true},
        {"another 2xx", 201, R"({"id_token": "h.p.s"})", "h.p.s", true},
        {"an error", 400, R"({"error": "invalid_grant", "error_description": "Bad Request"})",
         "the token endpoint refused the code: invalid_grant (Bad Request)", false},
        {"an error under 200", 200, R"({"error": "invalid_grant", "id_token": "h.p.s"})",
         "refused the code: invalid_grant", false},
        {"an error that is no text", 401, R"({"error": {"code": 401}})",
         "refused the code (HTTP 401)", false},
        {"a description that is no text", 400,
         R"({"error": "invalid_client", "error_description": 5})",
         "refused the code: invalid_client", false},
        {"HTTP 500 with a page", 500, "<html>oops</html>", "answered HTTP 500", false},
        {"HTTP 302 with nothing", 302, "", "answered HTTP 302", false},
        {"not JSON", 200, "id_token=h.p.s", "not a JSON object", false},
        {"a list", 200, R"(["h.p.s"])", "not a JSON object", false},
        {"truncated", 200, R"({"id_token": "h.p)", "not a JSON object", false},
        {"empty", 200, "", "not a JSON object", false},
        {"a number beyond a double", 200, R"({"id_token": "h.p.s", "expires_in": 1e999})",
         "not a JSON object", false},
        {"not UTF-8", 200, "{\"id_token\": \"h.p.s\xff\"}", "not a JSON object", false},
        {"deeply nested", 200, deep, "not a JSON object", false},
        {"no ID token", 200, R"({"access_token": "ya29.a"})", "has no ID token", false},
        {"an ID token that is no text", 200, R"({"id_token": 7})", "has no ID token", false},
        {"an empty ID token", 200, R"({"id_token": ""})", "has no ID token", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Result<std::string> token = ReadTokenResponse(c.status, c.body);
        // ASSERT rather than EXPECT, since the branch below dereferences the result and must not
        // do so on a failure. It also ends the whole test, so later cases do not run after a
        // mismatch here.
        ASSERT_EQ(bool(token), c.read) << token.Error();
        if (c.read) {
            EXPECT_EQ(*token, c.tokenOrReason);
            EXPECT_TRUE(token.Errors().empty()) << token.Error();
        } else {
            // One answer yields one error, so a caller showing them does not give the user several
            // messages for the same refusal.
            EXPECT_EQ(token.Errors().size(), 1u);
            EXPECT_NE(token.Error().find(c.tokenOrReason), std::string::npos) << token.Error();
        }
    }
}

TEST(ReadTokenResponse, AnErrorThatRepeatsASecretNeverQuotesAnyOfIt) {
    // A verifier's alphabet; the code carries a "/" that a query value encodes.
    const std::string verifier = "vErIfIeR-0123456789_abcdefghijklmnopqrstuvwxyzAB";
    // The slash makes the raw and the percent-encoded form differ, so a search for the raw code
    // alone would miss 4%2Fcode in a provider's text.
    const std::string code = "4/code-Q7RECOGNISABLE";
    struct Case {
        const char* name;
        std::string description;
    };
    // The x runs place the secret around the 200-character cut. With 190 of them, cutting first
    // would leave the verifier's first ten characters, which no longer match the whole secret, so
    // removal has to come before the cut. In the last case the second verifier starts at 228, past
    // the cut, but moves in front of it if the first is replaced by fewer than 20 characters.
    const Case cases[] = {
        {"short", "cannot use " + verifier},
        {"across the cut", std::string(190, 'x') + verifier},
        {"just before the cut", std::string(199, 'x') + verifier},
        {"past the cut", std::string(400, 'x') + verifier},
        {"the code as a query value", std::string(195, 'x') + "code=4%2Fcode-Q7RECOGNISABLE"},
        {"twice", verifier + std::string(180, 'x') + verifier},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const nlohmann::json body{{"error", "invalid_grant"}, {"error_description", c.description}};
        // The third argument lists the values to keep out of the reason. Both are given each time,
        // though a description here contains only one of them.
        const Result<std::string> token = ReadTokenResponse(400, body.dump(), {code, verifier});
        EXPECT_FALSE(token);
        // The searches below use characters 0 to 5 and 2 to 7 of each secret. For the code these
        // are "4/code" and "code-Q": the first cannot match the percent-encoded form, the second
        // matches both forms.
        const std::string reason = token.Error();
        EXPECT_NE(reason.find("refused the code: invalid_grant"), std::string::npos) << reason;
        // Not even the first characters of a secret are left where a cut went through it.
        for (const std::string_view secret : {std::string_view(verifier), std::string_view(code)})
            for (const std::string_view part : {secret.substr(0, 6), secret.substr(2, 6)})
                EXPECT_EQ(reason.find(part), std::string::npos) << part << " in " << reason;
    }
    // The provider's own redirect error loses them the same way.
    const RedirectAnswer redirect = ReadRedirect(
        "state=S&error=invalid_request&error_description=" + std::string(190, 'x') + verifier, "S",
        {verifier});
    // 190 characters come before the verifier here too, so a cut made before the removal would
    // leave its first ten characters for this search to find.
    EXPECT_EQ(redirect.reason.find(verifier.substr(0, 6)), std::string::npos) << redirect.reason;
}

// The expected values for both ID token tests. The time is fixed at test::kNow, so the expiry
// cases don't depend on the machine's clock, and the 60 seconds are the skew that the cases around
// kNow - 59 and kNow - 61 probe.
IdTokenChecks Checks() {
    return {test::kClientId, test::kIssuer, "nonce-1",
            std::chrono::system_clock::time_point(std::chrono::seconds(test::kNow)),
            std::chrono::seconds(60)};
}

// Builds a token from claims that pass every check, after one alteration. The claims are made anew
// in each call, so no case sees another's change, and an empty change gives the good token itself.
// The nonce must stay the one in Checks(), or every case would fail on it.
std::string Changed(const std::function<void(json&)>& change) {
    json claims = test::GoodClaims("nonce-1");
    change(claims);
    return test::Jwt(claims);
}

// The display name falls back step by step: the name claim, then given and family name, then the
// e-mail address, then empty text. Missing profile claims do not fail the sign-in; only the
// checked claims can.
TEST(ReadIdToken, ReadsTheUserOfClaimsThatPassEveryCheck) {
    struct Case {
        const char* name;
        std::string token;
        Text displayName;
        Text email;
        std::string picture;
    };
    // Used for the token with an empty signature part. Its trailing dot still makes three parts,
    // and the token is read like the others.
    const std::string header = test::Base64Url(R"({"alg":"none"})");
    // Two expiry cases guard the arithmetic. 1e300 fits no 64-bit integer, so it has to be
    // compared without such a conversion, and kNow + 0.5 - 59 is 58.5 seconds ago, a fractional
    // number still inside the skew of 60.
    const Case cases[] = {
        {"every claim", Changed([](json&) {}), u"Asha Rao", u"asha@example.com",
         "https://lh3.example/a/asha.png"},
        {"the issuer without https://", Changed([](json& c) { c["iss"] = "accounts.google.com"; }),
         u"Asha Rao", u"asha@example.com", "https://lh3.example/a/asha.png"},
        {"an audience list of the client alone", Changed([](json& c) {
             // The braces make a JSON list with one entry, not a plain string, so this takes the
             // reader's list path. With a single audience the authorized party may be missing.
             c["aud"] = {test::kClientId};
             c.erase("azp");
         }),
         u"Asha Rao", u"asha@example.com", "https://lh3.example/a/asha.png"},
        {"the client twice, with the authorized party", Changed([](json& c) {
             // Two entries count as several audiences even when they are equal. It passes because
             // the good claims still name the client as authorized party; the failing twin in the
             // next test erases azp.
             c["aud"] = {test::kClientId, test::kClientId};
         }),
         u"Asha Rao", u"asha@example.com", "https://lh3.example/a/asha.png"},
        {"no authorized party", Changed([](json& c) { c.erase("azp"); }), u"Asha Rao",
         u"asha@example.com", "https://lh3.example/a/asha.png"},
        {"expired within the clock's skew", Changed([](json& c) { c["exp"] = test::kNow - 30; }),
         u"Asha Rao", u"asha@example.com", "https://lh3.example/a/asha.png"},
        {"an expiry far away", Changed([](json& c) { c["exp"] = 1e300; }), u"Asha Rao",
         u"asha@example.com", "https://lh3.example/a/asha.png"},
        {"an expiry with a fraction", Changed([](json& c) { c["exp"] = test::kNow + 0.5 - 59; }),
         u"Asha Rao", u"asha@example.com", "https://lh3.example/a/asha.png"},
        {"given and family names", Changed([](json& c) {
             c.erase("name");
             c["given_name"] = "Asha";
             c["family_name"] = "Rao";
         }),
         u"Asha Rao", u"asha@example.com", "https://lh3.example/a/asha.png"},
        {"a given name alone", Changed([](json& c) {
             c.erase("name");
             c["given_name"] = "Asha";
         }),
         u"Asha", u"asha@example.com", "https://lh3.example/a/asha.png"},
        {"no name: the e-mail address", Changed([](json& c) { c.erase("name"); }),
         u"asha@example.com", u"asha@example.com", "https://lh3.example/a/asha.png"},
        {"nothing to show", Changed([](json& c) {
             c.erase("name");
             c.erase("email");
             c.erase("picture");
         }),
         u"", u"", ""},
        {"claims of the wrong types", Changed([](json& c) {
             // A claim of the wrong type is treated as missing. The e-mail address is a list here,
             // so it cannot stand in for the unusable name either, and both end up empty.
             c["name"] = 5;
             c["email"] = {"asha@example.com"};
             c["picture"] = nullptr;
         }),
         u"", u"", ""},
        {"Hindi", Changed([](json& c) { c["name"] = "आशा राव"; }), u"आशा राव", u"asha@example.com",
         "https://lh3.example/a/asha.png"},
        {"no signature", header + "." + test::Base64Url(test::GoodClaims("nonce-1").dump()) + ".",
         u"Asha Rao", u"asha@example.com", "https://lh3.example/a/asha.png"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Result<SignInUser> user = ReadIdToken(c.token, Checks());
        ASSERT_TRUE(user) << user.Error();
        EXPECT_TRUE(user.Errors().empty()) << user.Error();
        EXPECT_EQ(user->displayName, c.displayName);
        EXPECT_EQ(user->email, c.email);
        EXPECT_EQ(user->imageUrl, c.picture);
    }
}

// Each token breaks a check, and the expected part of the reason shows which one spoke. Where a
// token breaks two, the case fixes their order.
TEST(ReadIdToken, NamesTheCheckThatFailed) {
    struct Case {
        const char* name;
        std::string token;
        std::string reason;  // a part of it
    };
    const std::string header = test::Base64Url(R"({"alg":"RS256"})");
    const std::string good = Changed([](json&) {});
    // Wraps arbitrary bytes as the claims part between a good header and a third part. Changed()
    // cannot make these tokens, because it starts from a json value and so cannot hold broken JSON
    // or an overflowing number.
    const auto payload = [&header](std::string_view bytes) {
        return header + "." + test::Base64Url(bytes) + ".c2ln";
    };
    // The cut tokens keep 29 characters of the claims. Without the rest only one dot remains,
    // hence "not three parts"; with the signature put back there are three parts, but 29 leaves
    // one character over after groups of four, which no encoding has.
    const Case cases[] = {
        {"one part", "abc", "not three parts"},
        {"two parts", "abc.def", "not three parts"},
        {"four parts", good + ".x", "not three parts"},
        {"empty", "", "not three parts"},
        {"cut short", good.substr(0, good.find('.') + 30), "not three parts"},
        {"cut inside the claims",
         good.substr(0, good.find('.') + 30) + good.substr(good.rfind('.')), "claims are not"},
        {"padding", header + "." + test::Base64Url("{}") + "==.c2ln", "not base64url"},
        {"the standard alphabet", header + ".eyJhIjoi+/8ifQ.c2ln", "not base64url"},
        {"a length no encoding has", header + ".eyJhI.c2ln", "not base64url"},
        {"not JSON", payload("not json"), "not a JSON object"},
        {"a list", payload("[1, 2]"), "not a JSON object"},
        {"not UTF-8", payload("{\"iss\": \"https://accounts.google.com\", \"name\": \"\xc0\xaf\"}"),
         "not a JSON object"},
        {"a number beyond a double", payload(R"({"exp": 1e999})"), "not a JSON object"},
        {"no issuer", Changed([](json& c) { c.erase("iss"); }), "(iss)"},
        {"another issuer", Changed([](json& c) { c["iss"] = "https://accounts.example"; }),
         "(iss)"},
        {"the issuer over http", Changed([](json& c) { c["iss"] = "http://accounts.google.com"; }),
         "(iss)"},
        {"an issuer that is no text", Changed([](json& c) { c["iss"] = 1; }), "(iss)"},
        {"no audience", Changed([](json& c) { c.erase("aud"); }), "(aud)"},
        {"another audience", Changed([](json& c) { c["aud"] = "other.apps"; }), "(aud)"},
        {"an audience list without the client", Changed([](json& c) {
             c["aud"] = {"other.apps", 5};
         }),
         "(aud)"},
        {"an empty audience list", Changed([](json& c) { c["aud"] = json::array(); }), "(aud)"},
        {"an audience that is an object", Changed([](json& c) {
             // A pair inside double braces becomes an object with the member id, not a list. The
             // client ID within it must not count as an audience.
             c["aud"] = {{"id", test::kClientId}};
         }),
         "(aud)"},
        {"another authorized party", Changed([](json& c) { c["azp"] = "other.apps"; }), "(azp)"},
        {"another authorized party beside an audience list", Changed([](json& c) {
             // Two checks fail here, and the authorized party is reported, so a present but wrong
             // azp is judged before the additional audience.
             c["aud"] = {test::kClientId, "other.apps"};
             c["azp"] = "other.apps";
         }),
         "(azp)"},
        {"an authorized party that is no text", Changed([](json& c) { c["azp"] = nullptr; }),
         "(azp)"},
        {"an audience list naming the client and another", Changed([](json& c) {
             // The good claims' azp still names the client, which does not excuse the other
             // audience. The position in the list makes no difference either.
             c["aud"] = {"other.apps", test::kClientId};
         }),
         "meant for other audiences besides this client (aud)"},
        {"another audience beside the client, without an authorized party", Changed([](json& c) {
             c["aud"] = {test::kClientId, "other.apps"};
             // With azp gone as well, the foreign audience is what gets reported; the missing
             // authorized party is named only when every audience is the client, as in the case
             // with the client listed twice.
             c.erase("azp");
         }),
         "meant for other audiences besides this client (aud)"},
        {"an audience list with a non-text beside the client", Changed([](json& c) {
             c["aud"] = {test::kClientId, 5};
         }),
         "(aud)"},
        {"several audiences without an authorized party", Changed([](json& c) {
             c["aud"] = {test::kClientId, test::kClientId};
             c.erase("azp");
         }),
         "several audiences but no authorized party (azp)"},
        {"no expiry", Changed([](json& c) { c.erase("exp"); }), "no expiry time (exp)"},
        {"an expiry as text", Changed([](json& c) { c["exp"] = "99999999999"; }),
         "no expiry time (exp)"},
        {"expired beyond the skew", Changed([](json& c) { c["exp"] = test::kNow - 61; }),
         "has expired (exp)"},
        {"expired long ago", Changed([](json& c) { c["exp"] = -1e300; }), "has expired (exp)"},
        {"a huge negative expiry", Changed([](json& c) { c["exp"] = INT64_MIN; }),
         "has expired (exp)"},
        {"no nonce", Changed([](json& c) { c.erase("nonce"); }), "nonce does not match"},
        {"another nonce", Changed([](json& c) { c["nonce"] = "nonce-2"; }), "nonce does not match"},
        {"a nonce that is no text", Changed([](json& c) { c["nonce"] = 1; }),
         "nonce does not match"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Result<SignInUser> user = ReadIdToken(c.token, Checks());
        EXPECT_FALSE(user);
        // Reading stops at the first failed check, so a token with several defects still gives one
        // reason.
        EXPECT_EQ(user.Errors().size(), 1u);
        EXPECT_NE(user.Error().find(c.reason), std::string::npos) << user.Error();
        // A reason must not quote the token it refuses. Very short tokens are left out: the empty
        // one would be found in any text, and "abc" could turn up by chance.
        if (c.token.size() > 8) {
            EXPECT_EQ(user.Error().find(c.token), std::string::npos);
        }
    }
}

}  // namespace
}  // namespace arbook
