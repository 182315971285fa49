/*
 * Checks an endpoint's address and posts a form to it, blocking the calling thread while it drives
 * a single libcurl transfer through a multi handle. The multi handle lives as long as the object,
 * because its wake-up is how another thread cuts a wait short; the easy handle, header list and
 * receive buffer belong to one call. The body gathers through a write callback, and a refused
 * address, a failed transfer or an abort comes back as a Failure.
 */
#include "backends/curl/TokenExchange.h"

#include <memory>
#include <new>
#include <optional>

#include "backends/curl/CurlGlobal.h"
#include "engine/base/WebAddress.h"

namespace arbook {
namespace {

constexpr std::size_t kLargestAnswer = std::size_t{1} << 20;

struct Received {
    std::string body;
    bool tooLarge = false;
};

// The limit is tested before appending, so the body never outgrows it: with 1,048,000 bytes held,
// a piece of 576 still fits and one of 577 ends the transfer.
std::size_t Receive(char* data, std::size_t size, std::size_t count, void* user) {
    auto& received = *static_cast<Received*>(user);
    const std::size_t bytes = size * count;
    if (received.body.size() + bytes > kLargestAnswer) {
        received.tooLarge = true;
        return 0;  // curl ends the transfer with a write error
    }
    received.body.append(data, bytes);
    return bytes;
}

struct EasyCleanup {
    void operator()(CURL* easy) const { curl_easy_cleanup(easy); }
};
struct ListCleanup {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

}  // namespace

Result<void> CheckEndpoint(std::string_view what, const std::string& address) {
    const std::optional<AddressParts> parts = ReadAddress(address);
    if (!parts) return Failure("the " + std::string(what) + " is not a web address: " + address);
    if (IsSecureOrLoopback(*parts)) return {};
    return Failure(
        "the " + std::string(what) +
        " must be an https address (plain http only on this machine's loopback): " + address);
}

TokenExchange::TokenExchange(TransferLimits limits) : limits_(limits) {
    InitCurlOnce();
    multi_ = curl_multi_init();
    if (multi_ == nullptr) throw std::bad_alloc();
}

TokenExchange::~TokenExchange() {
    curl_multi_cleanup(multi_);
}

// The flag is set before the wake-up so that the woken loop finds it. It is never cleared, which
// is why later exchanges fail too.
void TokenExchange::Abort() {
    aborted_ = true;
    curl_multi_wakeup(multi_);
}

Result<HttpAnswer> TokenExchange::PostForm(const std::string& address, const std::string& body) {
    if (auto endpoint = CheckEndpoint("token endpoint", address); !endpoint)
        return Failure(endpoint.Errors());
    const std::unique_ptr<CURL, EasyCleanup> easy(curl_easy_init());
    // An empty Expect stops curl from adding "Expect: 100-continue" to the body.
    curl_slist* list = nullptr;
    for (const char* header : {"Content-Type: application/x-www-form-urlencoded",
                               "Accept: application/json", "Expect:"}) {
        // A failed append returns null and leaves the old list allocated, so `list` keeps its
        // value until the new head is known.
        curl_slist* longer = curl_slist_append(list, header);
        if (longer == nullptr) {
            curl_slist_free_all(list);
            list = nullptr;
            break;
        }
        list = longer;
    }
    // curl keeps only a pointer to the list, so it has to outlive the transfer.
    const std::unique_ptr<curl_slist, ListCleanup> headers(list);
    if (easy == nullptr || headers == nullptr) return Failure("out of memory");

    Received received;
    char error[CURL_ERROR_SIZE] = {};
    CURL* handle = easy.get();
    SetTransferOptions(handle, address, Receive, &received, error, limits_);
    SetPostOptions(handle, body, headers.get());
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(handle, CURLOPT_SSL_VERIFYHOST, 2L);

    // From here on, each return first takes the handle out of `multi_`, since `easy` cleans it up
    // on leaving.
    if (const CURLMcode added = curl_multi_add_handle(multi_, handle); added != CURLM_OK)
        return Failure(curl_multi_strerror(added));
    CURLcode result = CURLE_OK;
    bool done = false;
    while (!done && !aborted_) {
        int running = 0;
        if (const CURLMcode performed = curl_multi_perform(multi_, &running);
            performed != CURLM_OK) {
            curl_multi_remove_handle(multi_, handle);
            return Failure(curl_multi_strerror(performed));
        }
        int left = 0;
        while (CURLMsg* message = curl_multi_info_read(multi_, &left)) {
            if (message->msg != CURLMSG_DONE || message->easy_handle != handle) continue;
            // Copied at once, as the message does not outlast the handle's removal.
            result = message->data.result;
            done = true;
        }
        // Returns early for curl's own timers, for network activity and for Abort's wake-up.
        if (!done) curl_multi_poll(multi_, nullptr, 0, 1000, nullptr);
    }
    curl_multi_remove_handle(multi_, handle);
    if (!done) return Failure("the exchange was stopped");
    // Asked before `result`, which would only report a general write error here.
    if (received.tooLarge) return Failure("the token endpoint's answer is larger than 1 MiB");
    if (result != CURLE_OK) return Failure(error[0] != '\0' ? error : curl_easy_strerror(result));
    long status = 0;
    curl_easy_getinfo(handle, CURLINFO_RESPONSE_CODE, &status);
    return HttpAnswer{static_cast<int>(status), std::move(received.body)};
}

}  // namespace arbook
