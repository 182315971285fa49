#pragma once
// libcurl's process-wide set-up, which is not safe to run twice at once: every client of curl in
// the engine calls this one function before its first handle.

#include <curl/curl.h>

#include <string>

namespace arbook {

void InitCurlOnce();

// What every transfer of ours sets: the address, http and https only, where the body and curl's
// error text go, and no signals: they would reach whichever thread happens to run, and a stop must
// not wait for a name lookup still in progress.
void SetTransferOptions(CURL* easy, const std::string& url, curl_write_callback write, void* user,
                        char* error);

// A POST of `body`, which must outlive the transfer, under these headers.
void SetPostOptions(CURL* easy, const std::string& body, curl_slist* headers);

}  // namespace arbook
