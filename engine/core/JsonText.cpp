#include "engine/core/JsonText.h"

#include <algorithm>

#include "platform/Text.h"

namespace arbook {
namespace {

// Line and column (in characters, counting from 1) of a 1-based byte position as nlohmann reports
// it; one past the end means the input ran out.
std::string Position(const std::string& bytes, std::size_t bytePosition) {
    const std::size_t at = std::min(bytePosition == 0 ? 0 : bytePosition - 1, bytes.size());
    std::size_t line = 1;
    std::size_t lineStart = 0;
    for (std::size_t i = 0; i < at; ++i) {
        if (bytes[i] == '\n') {
            ++line;
            lineStart = i + 1;
        }
    }
    auto isContinuation = [&](std::size_t i) {
        return (static_cast<unsigned char>(bytes[i]) & 0xC0) == 0x80;
    };
    std::size_t column = 1;
    for (std::size_t i = lineStart; i < at; ++i) {
        if (!isContinuation(i)) ++column;
    }
    // Inside a multibyte character: its lead byte was already counted.
    if (at < bytes.size() && isContinuation(at) && column > 1) --column;
    return "line " + std::to_string(line) + ", column " + std::to_string(column);
}

}  // namespace

std::string ParseProblem(const std::string& bytes, const nlohmann::json::parse_error& error) {
    // nlohmann's text repeats a byte-based position; keep only what it says went wrong.
    const std::string what = error.what();
    const std::size_t colon = what.find(": ");
    std::string problem = "parse error at " + Position(bytes, error.byte);
    if (colon != std::string::npos) problem += what.substr(colon);
    // The message may quote raw bytes of the file; the log takes one line of well-formed UTF-8.
    // nlohmann writes most control characters as <U+XXXX> but not all of them (DEL).
    std::string line;
    for (const char c : ToUtf8(FromUtf8(problem))) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 0x20 || byte == 0x7F) {
            static constexpr char kHex[] = "0123456789ABCDEF";
            line += "<U+00";
            line.push_back(kHex[byte >> 4]);
            line.push_back(kHex[byte & 0x0F]);
            line += '>';
        } else {
            line.push_back(c);
        }
    }
    return line;
}

}  // namespace arbook
