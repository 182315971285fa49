#pragma once
// What the tests' sign-in provider writes: ID tokens of chosen claims and the token endpoint's
// answers, with recognisable values for the secrets; and the reading of addresses.

#include <httplib.h>
#include <openssl/evp.h>

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <utility>

namespace arbook::test {

// base64url the tests' own way, through OpenSSL's base64, so that a fault in the client's codec
// cannot hide in the tests too.
inline std::string Base64Url(std::string_view bytes) {
    std::string text(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    const int length = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(text.data()),
                                       reinterpret_cast<const unsigned char*>(bytes.data()),
                                       static_cast<int>(bytes.size()));
    text.resize(static_cast<std::size_t>(length));
    while (!text.empty() && text.back() == '=') text.pop_back();
    for (char& c : text) c = c == '+' ? '-' : c == '/' ? '_' : c;
    return text;
}

inline std::string Sha256Base64Url(std::string_view text) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(text.data(), text.size(), digest, &length, EVP_sha256(), nullptr);
    return Base64Url({reinterpret_cast<const char*>(digest), length});
}

// A JSON Web Token of these claims, with a signature nobody checks.
inline std::string Jwt(const nlohmann::json& claims) {
    return Base64Url(R"({"alg":"RS256","kid":"test","typ":"JWT"})") + "." +
           Base64Url(claims.dump()) + "." + Base64Url("not a real signature");
}

// The test's fixed time, in seconds since 1970 (2026-01-01).
constexpr long long kNow = 1767225600;

constexpr const char* kClientId = "1234-test.apps.googleusercontent.com";
constexpr const char* kIssuer = "https://accounts.google.com";
// Recognisable values of the secrets, looked for in every text a sign-in produces.
constexpr const char* kCode = "4/auth-code-Q7RECOGNISABLE";
constexpr const char* kAccessToken = "ya29.access-token-Q7RECOGNISABLE";
constexpr const char* kClientSecret = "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";

// Claims the client accepts, for the nonce the authorization endpoint was sent.
inline nlohmann::json GoodClaims(const std::string& nonce) {
    return {{"iss", kIssuer},
            {"aud", kClientId},
            {"azp", kClientId},
            {"sub", "110248495921238986420"},
            {"exp", kNow + 3600},
            {"iat", kNow},
            {"nonce", nonce},
            {"name", "Asha Rao"},
            {"email", "asha@example.com"},
            {"picture", "https://lh3.example/a/asha.png"}};
}

inline std::string TokenBody(const nlohmann::json& claims) {
    return nlohmann::json{{"access_token", kAccessToken},
                          {"id_token", Jwt(claims)},
                          {"expires_in", 3599},
                          {"token_type", "Bearer"},
                          {"scope", "openid email profile"}}
        .dump();
}

// "http://host:port" and "/path?query" of an address.
inline std::pair<std::string, std::string> SplitAddress(const std::string& address) {
    const std::size_t slash = address.find('/', address.find("://") + 3);
    if (slash == std::string::npos) return {address, "/"};
    return {address.substr(0, slash), address.substr(slash)};
}

inline httplib::Params QueryOf(const std::string& address) {
    httplib::Params params;
    const std::size_t mark = address.find('?');
    if (mark != std::string::npos)
        httplib::detail::parse_query_text(address.substr(mark + 1), params);
    return params;
}

// One value of a parameter list; empty when it is not there.
inline std::string Param(const httplib::Params& params, const std::string& key) {
    const auto found = params.find(key);
    return found == params.end() ? std::string{} : found->second;
}

}  // namespace arbook::test
