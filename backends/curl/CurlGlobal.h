#pragma once
// libcurl's process-wide set-up, which is not safe to run twice at once: every client of curl in
// the engine calls this one function before its first handle.

#include <curl/curl.h>

#include <chrono>
#include <cstddef>
#include <string>

#include "core/Services.h"
#include "engine/base/ConfigTable.h"

namespace arbook {

void InitCurlOnce();

// How long a transfer may take, and how many of them go on at once: a server that accepts and
// never answers, or answers a byte a minute, ends a request instead of holding it (and a
// descriptor) for ever.
struct TransferLimits {
    std::chrono::milliseconds connect{std::chrono::seconds(10)};
    std::chrono::milliseconds total{std::chrono::seconds(60)};
    // A transfer slower than lowSpeedBytes a second for lowSpeedTime is ended.
    long lowSpeedBytes = 100;
    std::chrono::seconds lowSpeedTime{20};
    // Connections of one client at once; its other requests wait for their turn.
    std::size_t connections = 6;

    // From the http-* settings. A value that is not of its setting's kind is one error line, and
    // the default.
    static TransferLimits From(const ConfigTable& config, Logger& log);
};

// What every transfer of ours sets: the address, http and https only, where the body and curl's
// error text go, the limits of its time and speed, and no signals: they would reach whichever
// thread happens to run, and a stop must not wait for a name lookup still in progress.
void SetTransferOptions(CURL* easy, const std::string& url, curl_write_callback write, void* user,
                        char* error, const TransferLimits& limits);

// A POST of `body`, which must outlive the transfer, under these headers.
void SetPostOptions(CURL* easy, const std::string& body, curl_slist* headers);

}  // namespace arbook
