#pragma once
// What the browser's backends ask of the page, through backends/web/page-calls.js (linked with
// --js-library): IndexedDB, fetch, the decoders. Each call returns at once; answers come back
// later through the bridge's exported functions (web/bridge), on the same thread, between frames.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

extern "C" {
void arbook_page_store_put(const char* path, const char* bytes, std::size_t length);
void arbook_page_store_rename(const char* from, const char* to, const char* bytes,
                              std::size_t length);
void arbook_page_store_remove(const char* path);
void arbook_page_store_folder(const char* path);
void arbook_page_post(std::uint32_t id, const char* url, const char* body, std::size_t length);
void arbook_page_get_picture(std::uint32_t id, const char* url, std::uint32_t maxPixels);
// Sign-in: the verifier's S256 challenge wanted (arbook_sign_in_challenged answers); the
// provider's page opened in a pop-up (1 when it opened; arbook_sign_in_redirected answers); the
// code exchanged at the token endpoint (arbook_sign_in_token_answered answers).
void arbook_page_sign_in_challenge(const char* verifier);
int arbook_page_sign_in_open(const char* address);
void arbook_page_sign_in_token(const char* endpoint, const char* body, std::size_t length);
// 1 when the browser opened the address in a new tab.
int arbook_page_open(const char* url);
}

namespace arbook::page {

inline void StorePut(const std::string& path, std::string_view bytes) {
    arbook_page_store_put(path.c_str(), bytes.data(), bytes.size());
}
inline void StoreRename(const std::string& from, const std::string& to, std::string_view bytes) {
    arbook_page_store_rename(from.c_str(), to.c_str(), bytes.data(), bytes.size());
}
inline void StoreRemove(const std::string& path) {
    arbook_page_store_remove(path.c_str());
}
inline void StoreFolder(const std::string& path) {
    arbook_page_store_folder(path.c_str());
}

}  // namespace arbook::page
