#pragma once
// The unguessable values of a sign-in, from OpenSSL's CSPRNG, and the PKCE challenge of a code
// verifier (RFC 7636).

#include <cstddef>
#include <string>
#include <string_view>

namespace arbook {

// `bytes` random bytes, base64url-encoded: 32 bytes give 43 characters of the unreserved set,
// usable as a code verifier, a state or a nonce. Throws std::runtime_error when the generator
// fails, rather than hand out something guessable.
std::string RandomUrlSafe(std::size_t bytes);

// The S256 challenge of a code verifier: base64url(SHA-256(verifier)).
std::string S256Challenge(std::string_view verifier);

}  // namespace arbook
