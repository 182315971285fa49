// The request line and headers as the loopback servers (the sign-in's redirect listener, the form
// inbox) read them from any local client. A head is taken with at most its cap of headers, each
// named, or refused with an answer that says why in one line.

#include "backends/loopback/LocalHttpServer.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace arbook;
    using namespace arbook::fuzz;
    constexpr std::size_t kHeaders = 8;
    RequestHead head;
    const auto refusal = ReadRequestHead(Bytes(data, size), kHeaders, head);
    if (refusal) {
        Require(refusal->status == 400 || refusal->status == 431 || refusal->status == 501,
                "a head was refused with an unexpected status", std::to_string(refusal->status));
        Require(!refusal->body.empty() && refusal->body.find('\n') == refusal->body.size() - 1,
                "a refusal's answer is not one line");
        return 0;
    }
    Require(!head.request.method.empty(), "a head was taken without a method");
    Require(head.request.headers.size() <= kHeaders, "a head was taken with too many headers");
    for (const auto& [name, value] : head.request.headers)
        Require(!name.empty(), "a header was taken without a name", value);
    return 0;
}
