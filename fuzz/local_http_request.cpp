// The request line and headers as the loopback servers (the sign-in's redirect listener, the form
// inbox) read them from any local client. The end of the head is found the same whether the
// bytes come at once or piece by piece (the first byte picks the pieces' length), as the server
// searches each read; the head is then taken with at most its cap of headers, each named, or
// refused with an answer that says why in one line. Without an end, the whole input is read as
// the head.

#include <algorithm>
#include <optional>
#include <string>

#include "backends/loopback/LocalHttpServer.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace arbook;
    using namespace arbook::fuzz;
    constexpr std::size_t kHeaders = 8;
    const std::string_view bytes = Bytes(data, size);

    const std::optional<HeadEnd> end = FindHeadEnd(bytes);
    const std::size_t piece = size == 0 ? 1 : data[0] % 7 + 1;
    std::optional<HeadEnd> pieceByPiece;
    for (std::size_t searched = 0; searched < size && !pieceByPiece; searched += piece) {
        const std::size_t from = searched - std::min<std::size_t>(searched, 2);
        pieceByPiece = FindHeadEnd(bytes.substr(0, searched + piece), from);
    }
    Require(end.has_value() == pieceByPiece.has_value() &&
                (!end || (end->text == pieceByPiece->text && end->bodyAt == pieceByPiece->bodyAt)),
            "the head's end differs when its bytes come piece by piece");
    if (end) {
        const std::string_view blank = bytes.substr(end->text, end->bodyAt - end->text);
        Require(blank == "\n\n" || blank == "\n\r\n", "a head ends without an empty line",
                std::string(blank));
    }

    RequestHead head;
    const auto refusal = ReadRequestHead(end ? bytes.substr(0, end->text) : bytes, kHeaders, head);
    if (refusal) {
        Require(refusal->status == 400 || refusal->status == 431 || refusal->status == 501 ||
                    refusal->status == 505,
                "a head was refused with an unexpected status", std::to_string(refusal->status));
        Require(!refusal->body.empty() && refusal->body.find('\n') == refusal->body.size() - 1,
                "a refusal's answer is not one line");
        return 0;
    }
    Require(!head.request.method.empty(), "a head was taken without a method");
    Require(head.request.headers.size() <= kHeaders, "a head was taken with too many headers");
    for (const auto& [name, value] : head.request.headers) {
        Require(!name.empty(), "a header was taken without a name", value);
        Require(name.find_first_of(" \t:") == std::string::npos,
                "a header's name holds whitespace or a colon", name);
        Require(value.find_first_of(std::string_view("\r\n\0", 3)) == std::string::npos,
                "a header's value holds a CR, LF or NUL", value);
    }
    return 0;
}
