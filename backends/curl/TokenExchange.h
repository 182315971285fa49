#pragma once
// The POST of an authorization code to the token endpoint, on the calling thread, over libcurl
// with TLS verification. Another thread can abort it at once, so a client that goes away never
// waits for the network's timeouts.

#include <curl/curl.h>

#include <atomic>
#include <string>
#include <string_view>

#include "backends/curl/CurlGlobal.h"
#include "core/Result.h"

namespace arbook {

// Whether an endpoint's address may be used; else one line saying why. The code and the tokens
// travel over https only; plain http is allowed to this machine's loopback (127.0.0.1, ::1,
// localhost), where nothing crosses a network: tests and local demos. `what` names the endpoint
// in the line.
Result<void> CheckEndpoint(std::string_view what, const std::string& address);

struct HttpAnswer {
    int status = 0;
    std::string body;  // at most 1 MiB
};

class TokenExchange {
  public:
    explicit TokenExchange(TransferLimits limits = {});
    ~TokenExchange();
    TokenExchange(const TokenExchange&) = delete;
    TokenExchange& operator=(const TokenExchange&) = delete;

    // POSTs the form-encoded body and returns the answer, or one line saying why none arrived;
    // one exchange at a time. Redirects are not followed; an address that CheckEndpoint refuses
    // fails without a request.
    Result<HttpAnswer> PostForm(const std::string& address, const std::string& body);
    // From any thread: the exchange in progress, and any later one, fails at once.
    void Abort();

  private:
    const TransferLimits limits_;
    CURLM* multi_;
    std::atomic<bool> aborted_ = false;
};

}  // namespace arbook
