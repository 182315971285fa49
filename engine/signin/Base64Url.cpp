/*
 * Converts between bytes and URL-safe text through a small bit accumulator: 8-bit or 6-bit groups
 * go in, the other width comes out, and `held` counts the bits still waiting.
 */
#include "engine/signin/Base64Url.h"

#include <cstdint>

namespace arbook {
namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

int SextetOf(char c) {
    if (c >= 'A' && c <= 'Z') return c - 'A';
    if (c >= 'a' && c <= 'z') return c - 'a' + 26;
    if (c >= '0' && c <= '9') return c - '0' + 52;
    if (c == '-') return 62;
    if (c == '_') return 63;
    return -1;
}

}  // namespace

std::string Base64UrlEncode(std::string_view bytes) {
    std::string text;
    text.reserve((bytes.size() * 4 + 2) / 3);
    std::uint32_t bits = 0;
    int held = 0;
    for (const char c : bytes) {
        // At most 4 bits wait when a byte arrives, so the mask drops only bits already written.
        bits = ((bits << 8) | static_cast<unsigned char>(c)) & 0xFFFF;
        held += 8;
        while (held >= 6) {
            held -= 6;
            text.push_back(kAlphabet[(bits >> held) & 0x3F]);
        }
    }
    // Zeros fill the last character: the byte 0xFF gives '_' (63), then its last two bits shifted
    // left by 4 give 48, 'w'.
    if (held > 0) text.push_back(kAlphabet[(bits << (6 - held)) & 0x3F]);
    return text;
}

std::optional<std::string> Base64UrlDecode(std::string_view text) {
    // Four characters carry three bytes; one left over carries less than a byte.
    if (text.size() % 4 == 1) return std::nullopt;
    std::string bytes;
    bytes.reserve(text.size() * 3 / 4);
    std::uint32_t bits = 0;
    int held = 0;
    for (const char c : text) {
        const int sextet = SextetOf(c);
        if (sextet < 0) return std::nullopt;
        bits = ((bits << 6) | static_cast<std::uint32_t>(sextet)) & 0xFFFFFF;
        held += 6;
        // At most 6 bits wait beforehand, so a character completes no more than one byte.
        if (held >= 8) {
            held -= 8;
            bytes.push_back(static_cast<char>((bits >> held) & 0xFF));
        }
    }
    return bytes;
}

}  // namespace arbook
