// The form body, as a browser writes it for an HTML form.
#include "platform/Http.h"

namespace arbook {
namespace {

void AppendEscaped(std::string& body, const Text& text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    for (const char c : ToUtf8(text)) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte >= 'A' && byte <= 'Z') || (byte >= 'a' && byte <= 'z') ||
            (byte >= '0' && byte <= '9') || byte == '-' || byte == '.' || byte == '_' ||
            byte == '*') {
            body.push_back(c);
        } else if (byte == ' ') {
            body.push_back('+');
        } else {
            body.push_back('%');
            body.push_back(kHex[byte >> 4]);
            body.push_back(kHex[byte & 0x0F]);
        }
    }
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
