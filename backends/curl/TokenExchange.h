#pragma once
// The POST of an authorization code to the token endpoint, on the calling thread, over libcurl
// with TLS verification. Another thread can abort it at once, so a client that goes away never
// waits for the network's timeouts.

#include <curl/curl.h>

#include <atomic>
#include <optional>
#include <string>
#include <string_view>

#include "backends/curl/CurlGlobal.h"

namespace arbook {

// Why an endpoint's address may not be used, or none. The code and the tokens travel over https
// only; plain http is allowed to this machine's loopback (127.0.0.1, ::1, localhost), where
// nothing crosses a network: tests and local demos. `what` names the endpoint in the reason.
std::optional<std::string> EndpointProblem(std::string_view what, const std::string& address);

struct HttpAnswer {
    int status = 0;       // 0 when no response arrived
    std::string body;     // at most 1 MiB
    std::string failure;  // why no response arrived
};

class TokenExchange {
  public:
    explicit TokenExchange(TransferLimits limits = {});
    ~TokenExchange();
    TokenExchange(const TokenExchange&) = delete;
    TokenExchange& operator=(const TokenExchange&) = delete;

    // POSTs the form-encoded body and returns the answer, one exchange at a time. Redirects are
    // not followed; an address that EndpointProblem refuses fails without a request.
    HttpAnswer PostForm(const std::string& address, const std::string& body);
    // From any thread: the exchange in progress, and any later one, fails at once.
    void Abort();

  private:
    const TransferLimits limits_;
    CURLM* multi_;
    std::atomic<bool> aborted_ = false;
};

}  // namespace arbook
