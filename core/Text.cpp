#include "core/Text.h"

#include <cstdint>

namespace arbook {
namespace {

constexpr char16_t kReplacement = 0xFFFD;

void AppendUtf16(Text& out, char32_t cp) {
    if (cp < 0x10000) {
        out.push_back(static_cast<char16_t>(cp));
        return;
    }
    cp -= 0x10000;
    out.push_back(static_cast<char16_t>(0xD800 + (cp >> 10)));
    out.push_back(static_cast<char16_t>(0xDC00 + (cp & 0x3FF)));
}

void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

// The code point whose UTF-8 sequence starts at byte i, or U+FFFD for the one byte there when
// the sequence is ill-formed.
struct Decoded {
    char32_t cp;
    std::size_t length;
};

Decoded DecodeAt(std::string_view utf8, std::size_t i) {
    const auto lead = static_cast<std::uint8_t>(utf8[i]);
    int extra = 0;
    char32_t cp = 0;
    char32_t minimum = 0;
    if (lead < 0x80) return {lead, 1};
    if ((lead & 0xE0) == 0xC0) {
        extra = 1, cp = lead & 0x1F, minimum = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        extra = 2, cp = lead & 0x0F, minimum = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        extra = 3, cp = lead & 0x07, minimum = 0x10000;
    } else {
        return {kReplacement, 1};
    }
    bool ok = i + static_cast<std::size_t>(extra) < utf8.size();
    for (int k = 1; ok && k <= extra; ++k) {
        const auto next = static_cast<std::uint8_t>(utf8[i + static_cast<std::size_t>(k)]);
        ok = (next & 0xC0) == 0x80;
        cp = (cp << 6) | (next & 0x3F);
    }
    ok = ok && cp >= minimum && cp <= 0x10FFFF && !(cp >= 0xD800 && cp <= 0xDFFF);
    if (!ok) return {kReplacement, 1};
    return {cp, static_cast<std::size_t>(extra) + 1};
}

// What a terminal or an editor would act on rather than show: C0 and C1 controls, DEL, and the
// bidirectional embeddings, overrides and isolates, which reorder the rest of a line.
bool Invisible(char32_t cp) {
    return cp < 0x20 || (cp >= 0x7F && cp <= 0x9F) || (cp >= 0x202A && cp <= 0x202E) ||
           (cp >= 0x2066 && cp <= 0x2069);
}

// Which of the quote and the backslash are escaped besides what is invisible.
enum class Escapes { Invisible, Backslash, QuoteAndBackslash };

// Appends utf8 to out, escaped for one line (and as `escapes` asks, for the inside of double
// quotes), up to `maxUnits` UTF-16 units; returns how many bytes of utf8 it took.
std::size_t AppendEscaped(std::string& out, std::string_view utf8, Escapes escapes,
                          std::size_t maxUnits) {
    static constexpr char kHex[] = "0123456789abcdef";
    const bool quotes = escapes == Escapes::QuoteAndBackslash;
    const bool backslash = escapes != Escapes::Invisible;
    std::size_t units = 0;
    std::size_t i = 0;
    while (i < utf8.size()) {
        const Decoded decoded = DecodeAt(utf8, i);
        units += decoded.cp < 0x10000 ? 1u : 2u;
        if (units > maxUnits) break;
        i += decoded.length;
        switch (decoded.cp) {
            case '"':
                out += quotes ? "\\\"" : "\"";
                break;
            case '\\':
                out += backslash ? "\\\\" : "\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (Invisible(decoded.cp)) {
                    out += "\\u";
                    for (int shift = 12; shift >= 0; shift -= 4)
                        out.push_back(kHex[(decoded.cp >> shift) & 0x0F]);
                } else {
                    AppendUtf8(out, decoded.cp);
                }
        }
    }
    return i;
}

}  // namespace

Text FromUtf8(std::string_view utf8) {
    Text out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        const Decoded decoded = DecodeAt(utf8, i);
        AppendUtf16(out, decoded.cp);
        i += decoded.length;
    }
    return out;
}

std::string ToUtf8(std::u16string_view text) {
    std::string out;
    // A unit becomes at most three bytes (a surrogate pair, two units, becomes four).
    out.reserve(text.size() * 3);
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char16_t unit = text[i];
        if (unit >= 0xD800 && unit <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
            text[i + 1] <= 0xDFFF) {
            const char32_t cp =
                0x10000 + ((char32_t{unit} - 0xD800) << 10) + (char32_t{text[i + 1]} - 0xDC00);
            AppendUtf8(out, cp);
            ++i;
        } else if (unit >= 0xD800 && unit <= 0xDFFF) {
            AppendUtf8(out, kReplacement);
        } else {
            AppendUtf8(out, unit);
        }
    }
    return out;
}

std::string Quoted(std::string_view utf8) {
    std::string out = "\"";
    const std::size_t taken = AppendEscaped(out, utf8, Escapes::QuoteAndBackslash, kQuotedUnits);
    out += '"';
    const std::size_t left = utf8.size() - taken;
    if (left > 0)
        out += "\u2026 (" + std::to_string(left) + (left == 1 ? " more byte)" : " more bytes)");
    return out;
}

std::string QuotedWhole(std::string_view utf8) {
    std::string out = "\"";
    AppendEscaped(out, utf8, Escapes::QuoteAndBackslash, std::string_view::npos);
    return out + '"';
}

std::string OnOneLine(std::string_view utf8) {
    std::string out;
    AppendEscaped(out, utf8, Escapes::Invisible, std::string_view::npos);
    return out;
}

std::string ForTerminal(std::string_view utf8) {
    std::string out;
    AppendEscaped(out, utf8, Escapes::Backslash, std::string_view::npos);
    return out;
}

}  // namespace arbook
