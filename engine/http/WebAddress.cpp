/*
 * Splits an address with libcurl's URL parser and judges the result. ReadAddress gives nothing
 * when curl rejects the text; otherwise the two checks work on the scheme and host it returned and
 * parse nothing again.
 */
#include "engine/http/WebAddress.h"

#include <curl/curl.h>

#include <memory>
#include <new>

namespace arbook {
namespace {

struct UrlCleanup {
    void operator()(CURLU* url) const { curl_url_cleanup(url); }
};

// One part of a parsed address, or empty.
std::string Part(CURLU* url, CURLUPart part) {
    char* text = nullptr;
    if (curl_url_get(url, part, &text, 0) != CURLUE_OK || text == nullptr) return {};
    std::string copy = text;
    curl_free(text);
    return copy;
}

}  // namespace

std::optional<AddressParts> ReadAddress(const std::string& address) {
    const std::unique_ptr<CURLU, UrlCleanup> url(curl_url());
    if (url == nullptr) throw std::bad_alloc();
    if (curl_url_set(url.get(), CURLUPART_URL, address.c_str(), 0) != CURLUE_OK)
        return std::nullopt;
    return AddressParts{Part(url.get(), CURLUPART_SCHEME), Part(url.get(), CURLUPART_HOST)};
}

bool IsWebAddress(const AddressParts& parts) {
    return parts.scheme == "http" || parts.scheme == "https";
}

bool IsSecureOrLoopback(const AddressParts& parts) {
    if (parts.scheme == "https") return true;
    // curl keeps the brackets of an IPv6 host, hence "[::1]". The host must match whole, so a
    // longer name that merely begins with "localhost" does not pass.
    return parts.scheme == "http" &&
           (parts.host == "127.0.0.1" || parts.host == "[::1]" || parts.host == "localhost");
}

}  // namespace arbook
