// The form body, as a browser writes it for an HTML form.
#include "platform/Http.h"

namespace arbook {
namespace {

bool Unreserved(unsigned char byte) {
    return (byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
           (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' || byte == '_' || byte == '*';
}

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
    body.resize(static_cast<std::size_t>(out - body.data()));
}

}  // namespace

std::string EncodeForm(const FormFields& fields) {
    std::string body;
    for (const auto& [key, value] : fields) {
        if (!body.empty()) body.push_back('&');
        AppendEscaped(body, key);
        body.push_back('=');
        AppendEscaped(body, value);
    }
    return body;
}

}  // namespace arbook
