// The form body the app's forms post: fields of any UTF-16 text, encoded, come back identical
// through a decoder of other hands (libcurl's percent decoding, ICU's strict UTF-8), and through
// the inbox's. Units that are not text (unpaired surrogates) are sent as U+FFFD, as ToUtf8 says.
//
// The input is a run of texts, key and value in turn: a length byte N, then N UTF-16 units, two
// bytes each, little-endian (the last text takes what is left).

#include <curl/curl.h>
#include <unicode/ustring.h>

#include "app/Inbox.h"
#include "fuzz/FuzzSupport.h"

namespace arbook::fuzz {
namespace {

bool IsHigh(char16_t unit) {
    return unit >= 0xD800 && unit <= 0xDBFF;
}
bool IsLow(char16_t unit) {
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

// The text as it is meant to arrive: each unpaired surrogate replaced by U+FFFD.
Text Paired(const Text& text) {
    Text out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (IsHigh(text[i]) && i + 1 < text.size() && IsLow(text[i + 1])) {
            out += text.substr(i, 2);
            ++i;
        } else {
            out.push_back(IsHigh(text[i]) || IsLow(text[i]) ? u'\uFFFD' : text[i]);
        }
    }
    return out;
}

FormFields Split(std::string_view bytes) {
    FormFields fields;
    std::vector<Text> texts;
    std::size_t at = 0;
    while (at < bytes.size()) {
        const std::size_t units = static_cast<unsigned char>(bytes[at++]);
        Text text;
        for (std::size_t k = 0; k < units && at + 1 < bytes.size(); ++k, at += 2)
            text.push_back(static_cast<char16_t>(static_cast<unsigned char>(bytes[at]) |
                                                 static_cast<unsigned char>(bytes[at + 1]) << 8));
        texts.push_back(std::move(text));
    }
    for (std::size_t i = 0; i < texts.size(); i += 2)
        fields.emplace_back(texts[i], i + 1 < texts.size() ? texts[i + 1] : Text{});
    return fields;
}

Text Decoded(std::string escaped) {
    for (char& c : escaped)
        if (c == '+') c = ' ';
    int length = 0;
    char* bytes =
        curl_easy_unescape(nullptr, escaped.data(), static_cast<int>(escaped.size()), &length);
    Require(bytes != nullptr, "libcurl cannot undo the escapes", escaped);
    UErrorCode status = U_ZERO_ERROR;
    int32_t units = 0;
    u_strFromUTF8(nullptr, 0, &units, bytes, length, &status);
    Require(status == U_BUFFER_OVERFLOW_ERROR || U_SUCCESS(status), "the body is not UTF-8",
            escaped);
    std::u16string text(static_cast<std::size_t>(units), u'\0');
    status = U_ZERO_ERROR;
    u_strFromUTF8(text.data(), units, nullptr, bytes, length, &status);
    curl_free(bytes);
    Require(U_SUCCESS(status), "the body is not UTF-8", escaped);
    return text;
}

// application/x-www-form-urlencoded as the URL standard reads it.
FormFields Decode(std::string_view body) {
    FormFields fields;
    if (body.empty()) return fields;
    std::size_t begin = 0;
    for (;;) {
        const std::size_t end = std::min(body.find('&', begin), body.size());
        const std::string_view pair = body.substr(begin, end - begin);
        const std::size_t equals = std::min(pair.find('='), pair.size());
        fields.emplace_back(Decoded(std::string(pair.substr(0, equals))),
                            Decoded(std::string(pair.substr(std::min(equals + 1, pair.size())))));
        if (end == body.size()) return fields;
        begin = end + 1;
    }
}

bool IsHex(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
}

// Only the characters the encoding leaves as they are, "+", "&", "=" and %XX in upper case.
bool Plain(std::string_view body) {
    for (std::size_t i = 0; i < body.size(); ++i) {
        const char c = body[i];
        if (c == '%') {
            if (i + 2 >= body.size()) return false;
            if (!IsHex(body[i + 1]) || !IsHex(body[i + 2])) return false;
            i += 2;
        } else if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                     c == '-' || c == '.' || c == '_' || c == '*' || c == '+' || c == '&' ||
                     c == '=')) {
            return false;
        }
    }
    return true;
}

}  // namespace
}  // namespace arbook::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace arbook;
    using namespace arbook::fuzz;
    const FormFields fields = Split(Bytes(data, size));
    FormFields expected;
    for (const auto& [key, value] : fields) expected.emplace_back(Paired(key), Paired(value));

    const std::string body = EncodeForm(fields);
    Require(Plain(body), "the body holds a character the encoding must escape", body);
    Require(Decode(body) == expected, "the fields do not come back identical", body);
    const auto decoded = DecodeForm(body);
    Require(decoded && *decoded == expected, "the inbox does not read the body back",
            body + " " + decoded.Error());
    return 0;
}
