#pragma once
// base64url without padding (RFC 4648, section 5), as PKCE and JSON Web Tokens write it.

#include <optional>
#include <string>
#include <string_view>

namespace arbook {

std::string Base64UrlEncode(std::string_view bytes);

// The bytes, or none when the text holds a character outside the alphabet (padding included) or
// has a length that no encoding has.
std::optional<std::string> Base64UrlDecode(std::string_view text);

}  // namespace arbook
