// An ID token's claims: a user only when every check holds, otherwise one line naming the check.
// The input is the token's payload, so the fuzzer explores the claims' JSON rather than base64;
// the first byte decides whether the payload is encoded or taken as the token's text itself.

#include "engine/signin/Base64Url.h"
#include "engine/signin/OAuthMessages.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace arbook;
    using namespace arbook::fuzz;
    if (size == 0) return 0;
    const std::string_view payload = Bytes(data + 1, size - 1);
    const std::string token = data[0] % 2 == 0
                                  ? "eyJhbGciOiJSUzI1NiJ9." + Base64UrlEncode(payload) + ".c2ln"
                                  : std::string(payload);
    const IdTokenChecks checks{
        .clientId = "1234-test.apps.googleusercontent.com",
        .issuer = "https://accounts.google.com",
        .nonce = "nonce-0123456789",
        .now = std::chrono::system_clock::time_point(std::chrono::seconds(1767225600)),
    };
    const Result<SignInUser> user = ReadIdToken(token, checks);
    if (!user) {
        Require(user.Errors().size() == 1, "a refused token without one reason");
        RequireErrorLine(user.Error(), "");
        return 0;
    }
    Require(user.Errors().empty(), "an accepted token with a reason");
    // Accepted claims name this client, and the user's texts are well-formed.
    Require(payload.find("1234-test.apps.googleusercontent.com") != std::string_view::npos ||
                payload.find('\\') != std::string_view::npos,
            "a token accepted without naming the client", payload);
    return 0;
}
