/*
 * Splits an absolute address into a lower-case scheme and host, and judges from those two parts
 * what the address may be used for. ReadAddress narrows a view of the text step by step, from the
 * scheme to the authority and then to host and port, and returns nothing at the first piece that
 * fails its check. The two predicates at the end compare exact lower-case strings, so they rely on
 * parts that ReadAddress made.
 */
#include "engine/base/WebAddress.h"

#include <algorithm>
#include <cctype>
#include <string_view>

namespace arbook {
namespace {

bool IsAlpha(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}
bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// The cast is needed because tolower is undefined for a negative char, which a byte above 0x7F can
// be.
char Lower(char c) {
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

std::string Lowered(std::string_view text) {
    std::string lowered(text);
    std::transform(lowered.begin(), lowered.end(), lowered.begin(), Lower);
    return lowered;
}

// ALPHA *( ALPHA / DIGIT / "+" / "-" / "." )
bool IsScheme(std::string_view scheme) {
    if (scheme.empty() || !IsAlpha(scheme.front())) return false;
    return std::all_of(scheme.begin(), scheme.end(), [](char c) {
        return IsAlpha(c) || IsDigit(c) || c == '+' || c == '-' || c == '.';
    });
}

// A registered name or an IPv4 address: unreserved, percent-encoded and sub-delimiter characters.
bool IsRegisteredName(std::string_view host) {
    constexpr std::string_view kAllowed = "-._~%!$&'()*+,;=";
    return !host.empty() && std::all_of(host.begin(), host.end(), [&](char c) {
        return IsAlpha(c) || IsDigit(c) || kAllowed.find(c) != std::string_view::npos;
    });
}

// "[" hex digits, colons and dots "]"; the zone and IPvFuture forms are not taken.
bool IsIpLiteral(std::string_view host) {
    // Four characters is the shortest form that fits: "[::]".
    if (host.size() < 4 || host.front() != '[' || host.back() != ']') return false;
    const std::string_view inside = host.substr(1, host.size() - 2);
    return inside.find(':') != std::string_view::npos &&
           std::all_of(inside.begin(), inside.end(), [](char c) {
               return std::isxdigit(static_cast<unsigned char>(c)) != 0 || c == ':' || c == '.';
           });
}

// Empty, as RFC 3986 allows, or a number up to 65535.
bool IsPort(std::string_view port) {
    if (port.empty()) return true;
    // At most five digits reach stoi, so it cannot overflow: 99999 converts and then fails the
    // limit.
    if (port.size() > 5) return false;
    if (!std::all_of(port.begin(), port.end(), IsDigit)) return false;
    return std::stoi(std::string(port)) <= 65535;
}

}  // namespace

std::optional<AddressParts> ReadAddress(const std::string& address) {
    const std::string_view text = address;
    // Compared as unsigned, bytes from 0x80 up pass here; as signed chars they would count as
    // below the space.
    if (std::any_of(text.begin(), text.end(),
                    [](char c) { return static_cast<unsigned char>(c) <= ' ' || c == 0x7f; }))
        return std::nullopt;
    const std::size_t colon = text.find(':');
    if (colon == std::string_view::npos || !IsScheme(text.substr(0, colon))) return std::nullopt;
    // With nothing after the colon, substr gives an empty view rather than throwing, and the
    // comparison fails.
    if (text.substr(colon + 1, 2) != "//") return std::nullopt;
    std::string_view authority = text.substr(colon + 3);
    authority = authority.substr(0, authority.find_first_of("/?#"));
    // The user information ends at the last "@": a host never holds one.
    if (const std::size_t at = authority.rfind('@'); at != std::string_view::npos)
        authority.remove_prefix(at + 1);
    std::string_view host = authority;
    std::string_view port;
    // A bracketed host has colons of its own, so its port starts after "]:": "[::1]:80" gives host
    // "[::1]" and port "80". A bare "::1" splits into ":" and "1", and that host is refused below.
    const std::size_t portColon =
        authority.starts_with('[') ? authority.find("]:") : authority.rfind(':');
    if (portColon != std::string_view::npos) {
        const std::size_t hostEnd = authority.starts_with('[') ? portColon + 1 : portColon;
        host = authority.substr(0, hostEnd);
        port = authority.substr(hostEnd + 1);
        if (!IsPort(port)) return std::nullopt;
    }
    if (!IsRegisteredName(host) && !IsIpLiteral(host)) return std::nullopt;
    return AddressParts{Lowered(text.substr(0, colon)), Lowered(host)};
}

bool IsWebAddress(const AddressParts& parts) {
    return parts.scheme == "http" || parts.scheme == "https";
}

bool IsSecureOrLoopback(const AddressParts& parts) {
    if (parts.scheme == "https") return true;
    return parts.scheme == "http" &&
           (parts.host == "127.0.0.1" || parts.host == "[::1]" || parts.host == "localhost");
}

}  // namespace arbook
