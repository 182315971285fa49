/*
 * Sets up libcurl for the process and turns the http-* settings into options on single handles.
 * TransferLimits::From reads the settings once into a struct, which SetTransferOptions then
 * applies to each handle; SetPostOptions adds what a form post needs on top. Neither setter starts
 * a transfer or takes ownership of what it is given.
 */
#include "backends/curl/CurlGlobal.h"

namespace arbook {

void InitCurlOnce() {
    // The function-local static makes it happen once per process, whichever thread comes first.
    static const CURLcode init = curl_global_init(CURL_GLOBAL_DEFAULT);
    (void)init;
}

TransferLimits TransferLimits::From(const ConfigTable& config, Logger& log) {
    TransferLimits limits;
    // On a value that is no whole number the field is left untouched, so it keeps the default from
    // its declaration.
    const auto read = [&](std::string_view key, auto& value, auto make) {
        if (const auto number = config.GetWholeNumber(key)) {
            value = make(*number);
            return;
        }
        log.Error("configuration: " + std::string(key) + " is \"" + config.Get(key) +
                  "\", expected " + DescribeKind(config.Kind(key)) + "; taking the default");
    };
    const auto seconds = [](long long n) { return std::chrono::seconds(n); };
    read("http-connect-timeout-seconds", limits.connect, seconds);
    read("http-timeout-seconds", limits.total, seconds);
    // The braces refuse to compile where long is narrower than long long, instead of cutting the
    // value.
    read("http-low-speed-bytes", limits.lowSpeedBytes, [](long long n) { return long{n}; });
    read("http-low-speed-seconds", limits.lowSpeedTime, seconds);
    read("http-connections", limits.connections,
         [](long long n) { return static_cast<std::size_t>(n); });
    return limits;
}

void SetTransferOptions(CURL* easy, const std::string& url, curl_write_callback write, void* user,
                        char* error, const TransferLimits& limits) {
    curl_easy_setopt(easy, CURLOPT_URL, url.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, write);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, user);
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, error);
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_QUICK_EXIT, 1L);
    // curl_easy_setopt is variadic and reads a long here, hence the casts. This limit and the
    // total are in milliseconds (10 s is passed as 10000), the low-speed time in seconds.
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(limits.connect.count()));
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, static_cast<long>(limits.total.count()));
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_LIMIT, limits.lowSpeedBytes);
    curl_easy_setopt(easy, CURLOPT_LOW_SPEED_TIME, static_cast<long>(limits.lowSpeedTime.count()));
}

void SetPostOptions(CURL* easy, const std::string& body, curl_slist* headers) {
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, headers);
    // With the size given, curl does not look for a terminating zero. It copies neither the body
    // nor the header list, so both must outlive the transfer.
    curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    curl_easy_setopt(easy, CURLOPT_POSTFIELDS, body.data());
}

}  // namespace arbook
