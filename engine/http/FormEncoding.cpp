// The form body, as a browser writes it for an HTML form, and the reading of it.
#include "engine/http/FormEncoding.h"

#include "core/Http.h"
#include "core/Text.h"

namespace arbook {
namespace {

bool Unreserved(unsigned char byte) {
    return (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
           (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' || byte == '_' || byte == '*';
}

// Works on the UTF-8 bytes, so a character outside ASCII becomes several escapes: "é" is the bytes
// C3 A9 and goes out as "%C3%A9".
void AppendEscaped(std::string& body, const Text& text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    const std::string utf8 = ToUtf8(text);
    // At most three bytes out for each byte in: grow once, then write in place.
    const std::size_t start = body.size();
    body.resize(start + 3 * utf8.size());
    char* out = body.data() + start;
    for (const char c : utf8) {
        const auto byte = static_cast<unsigned char>(c);
        if (Unreserved(byte)) {
            *out++ = c;
        } else if (byte == ' ') {
            *out++ = '+';
        } else {
            *out++ = '%';
            *out++ = kHex[byte >> 4];
            *out++ = kHex[byte & 0x0F];
        }
    }
    // Cuts off the room that wasn't needed: "a b" grows the body by 9 bytes and keeps 3, "a+b".
    body.resize(static_cast<std::size_t>(out - body.data()));
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

}  // namespace

Result<std::string> UnescapeFormText(std::string_view escaped) {
    std::string out;
    out.reserve(escaped.size());
    for (std::size_t i = 0; i < escaped.size(); ++i) {
        const char c = escaped[i];
        if (c == '+') {
            out.push_back(' ');
        } else if (c != '%') {
            out.push_back(c);
        } else {
            const int high = i + 1 < escaped.size() ? HexDigit(escaped[i + 1]) : -1;
            const int low = i + 2 < escaped.size() ? HexDigit(escaped[i + 2]) : -1;
            if (high < 0 || low < 0)
                return Failure("broken escape " + Quoted(escaped.substr(i, 3)));
            out.push_back(static_cast<char>(high * 16 + low));
            i += 2;
        }
    }
    return out;
}

std::string EncodeForm(const FormFields& fields) {
    std::string body;
    for (const auto& [key, value] : fields) {
        // The body is empty only before the first field: even an empty key with an empty value
        // leaves a "=", so the next field still gets its "&".
        if (!body.empty()) body.push_back('&');
        AppendEscaped(body, key);
        body.push_back('=');
        AppendEscaped(body, value);
    }
    return body;
}

}  // namespace arbook
