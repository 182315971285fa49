/*
 * Draws random bytes from OpenSSL, or hashes a code verifier with SHA-256, and returns the result
 * as base64url text. A failing OpenSSL call throws.
 */
#include "backends/openssl/Pkce.h"

#include <openssl/evp.h>
#include <openssl/rand.h>

#include <limits>
#include <stdexcept>
#include <vector>

#include "engine/signin/Base64Url.h"

namespace arbook {

std::string RandomUrlSafe(std::size_t bytes) {
    // RAND_bytes takes its count as an int, so a larger size is refused before the cast.
    if (bytes > static_cast<std::size_t>(std::numeric_limits<int>::max()))
        throw std::length_error("too many random bytes asked for");
    std::vector<unsigned char> random(bytes);
    if (RAND_bytes(random.data(), static_cast<int>(bytes)) != 1)
        throw std::runtime_error("the system's random generator failed");
    return Base64UrlEncode({reinterpret_cast<const char*>(random.data()), random.size()});
}

std::string S256Challenge(std::string_view verifier) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    if (EVP_Digest(verifier.data(), verifier.size(), digest, &length, EVP_sha256(), nullptr) != 1)
        throw std::runtime_error("SHA-256 is not available");
    // Only the digest's 32 bytes are encoded, not the whole buffer.
    return Base64UrlEncode({reinterpret_cast<const char*>(digest), length});
}

}  // namespace arbook
