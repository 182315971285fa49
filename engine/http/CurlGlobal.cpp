/*
 * Holds the curl set-up that transfers share: the process-wide initialisation, then options for a
 * handle the caller has created. SetPostOptions adds only the form part, so a POST needs
 * SetTransferOptions as well.
 */
#include "engine/http/CurlGlobal.h"

namespace arbook {

void InitCurlOnce() {
    // The function-local static makes it happen once per process, whichever thread comes first.
    static const CURLcode init = curl_global_init(CURL_GLOBAL_DEFAULT);
    (void)init;
}

void SetTransferOptions(CURL* easy, const std::string& url, curl_write_callback write, void* user,
                        char* error) {
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, write);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, user);
    // Curl keeps this pointer and writes to it during the transfer, so the buffer must outlive
    // that.
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, error);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_QUICK_EXIT, 1L);
}

void SetPostOptions(CURL* easy, const std::string& body, curl_slist* headers) {
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
    // With the size given, curl does not look for a terminating NUL in the body.
    curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    curl_easy_setopt(easy, CURLOPT_POSTFIELDS, body.data());
}

}  // namespace arbook
