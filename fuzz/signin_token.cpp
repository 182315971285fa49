// The token endpoint's answer to a code: an ID token, or one line saying why there is none that
// never quotes a token from the answer, nor the request's secret where the answer repeats it.

#include "engine/signin/OAuthMessages.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace arbook;
    using namespace arbook::fuzz;
    // The first byte picks the status, so error statuses with bodies are explored too.
    if (size == 0) return 0;
    constexpr int kStatuses[] = {200, 201, 400, 401, 500, 302};
    const int status = kStatuses[data[0] % std::size(kStatuses)];
    constexpr std::string_view kVerifier = "fuzz-verifier-0123456789";
    const Result<std::string> token =
        ReadTokenResponse(status, Bytes(data + 1, size - 1), {kVerifier});
    if (!token) {
        Require(token.Errors().size() == 1, "no ID token and other than one reason");
        Require(token.Error().find(kVerifier) == std::string::npos, "the secret is quoted");
        RequireErrorLine(token.Error(), "");
    } else {
        Require(!token->empty(), "an empty ID token");
        Require(token.Errors().empty(), "an ID token with a reason");
        Require(status >= 200 && status <= 299, "an ID token from an error status");
    }
    return 0;
}
