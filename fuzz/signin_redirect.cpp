// The query of the redirect that reaches the sign-in's loopback listener: a code only under the
// right state, and every refusal one line that never quotes the code.

#include "engine/signin/OAuthMessages.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace arbook;
    using namespace arbook::fuzz;
    constexpr std::string_view kState = "expected-state-0123456789";
    const std::string_view query = Bytes(data, size);
    const RedirectAnswer answer = ReadRedirect(query, kState);
    switch (answer.kind) {
        case RedirectAnswer::Kind::Code:
            Require(!answer.code.empty(), "a code answer without a code");
            Require(query.find(kState) != std::string_view::npos ||
                        query.find('%') != std::string_view::npos,
                    "a code accepted without the state", query);
            break;
        case RedirectAnswer::Kind::Denied:
            break;
        case RedirectAnswer::Kind::Failed:
            Require(!answer.reason.empty(), "a failed answer without a reason");
            RequireErrorLine(answer.reason, "");
            break;
    }
    return 0;
}
