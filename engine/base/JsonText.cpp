#include "engine/base/JsonText.h"

#include <algorithm>
#include <optional>

#include "core/Text.h"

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

// Where the parser stops, for the errors that do not say (a number too large for a double): the
// document is read again, this time by a reader that only waits for the error.
std::size_t StopPosition(const std::string& bytes) {
    using json = nlohmann::json;
    struct Locator final : nlohmann::json_sax<json> {
        bool null() override { return true; }
        bool boolean(bool) override { return true; }
        bool number_integer(json::number_integer_t) override { return true; }
        bool number_unsigned(json::number_unsigned_t) override { return true; }
        bool number_float(json::number_float_t, const json::string_t&) override { return true; }
        bool string(json::string_t&) override { return true; }
        bool binary(json::binary_t&) override { return true; }
        bool start_object(std::size_t) override { return true; }
        bool key(json::string_t&) override { return true; }
        bool end_object() override { return true; }
        bool start_array(std::size_t) override { return true; }
        bool end_array() override { return true; }
        bool parse_error(std::size_t at, const std::string&,
                         const nlohmann::detail::exception&) override {
            position = at;
            return false;
        }
        std::size_t position = 0;
    } locator;
    json::sax_parse(bytes, &locator);
    return locator.position;
}

std::string Problem(const std::string& bytes, std::size_t bytePosition, const std::string& what,
                    Quoting quoting) {
    // "[json.exception.KIND.ID] " comes first, and a parse error's own text then repeats a
    // byte-based position; keep only what went wrong.
    const std::size_t tag = what.find("] ");
    std::string detail = tag == std::string::npos ? what : what.substr(tag + 2);
    if (detail.starts_with("parse error")) {
        const std::size_t colon = detail.find(": ");
        detail = colon == std::string::npos ? std::string() : detail.substr(colon + 2);
    }
    // nlohmann quotes what it read after "; last read:" or in single quotes.
    if (quoting == Quoting::Never) {
        detail = detail.substr(0, std::min(detail.find("; last read:"), detail.find('\'')));
        while (detail.ends_with(' ')) detail.pop_back();
    }
    std::string problem = "parse error at " + Position(bytes, bytePosition);
    if (!detail.empty()) problem += ": " + detail;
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

// The 1-based byte position of the first bracket that opens a level deeper than `limit`, in bytes
// that are valid JSON; none when there is none.
std::optional<std::size_t> TooDeep(const std::string& bytes, int limit) {
    int depth = 0;
    bool inText = false;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (inText) {
            if (c == '\\') ++i;
            if (c == '"') inText = false;
        } else if (c == '"') {
            inText = true;
        } else if (c == '[' || c == '{') {
            if (++depth > limit) return i + 1;
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return std::nullopt;
}

}  // namespace

Result<nlohmann::json> ParseJson(const std::string& bytes, Quoting quoting) {
    try {
        return nlohmann::json::parse(bytes);
    } catch (const nlohmann::json::parse_error& error) {
        return Failure(Problem(bytes, error.byte, error.what(), quoting));
    } catch (const nlohmann::json::exception& error) {
        return Failure(Problem(bytes, StopPosition(bytes), error.what(), quoting));
    }
}

Result<void> CheckDepth(const std::string& bytes, int maxDepth) {
    const auto deep = TooDeep(bytes, maxDepth);
    if (!deep) return {};
    return Failure("nested deeper than " + std::to_string(maxDepth) + " levels at " +
                   Position(bytes, *deep));
}

}  // namespace arbook
