#pragma once
// Web requests. A request runs outside the main thread; a routine waits for it with
// `co_await WebRequestDone(request)` and is resumed on the main thread in the frame in which the
// runtime hands the completion back. The frame loop never waits on the network.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/Text.h"

namespace arbook {

// An ordered list of (key, value) pairs; keys may repeat, values may be empty.
using FormFields = std::vector<std::pair<Text, Text>>;

// The application/x-www-form-urlencoded body of the fields: UTF-8, a space as "+", every other
// byte outside A-Z a-z 0-9 - . _ * as %XX (upper-case hex), pairs in order joined by "&".
std::string EncodeForm(const FormFields& fields);

// One request as the main thread sees it. It completes exactly once, with a response (any status)
// or with a failure.
class WebRequest {
  public:
    bool Done() const { return done_; }
    // The HTTP status of the response; 0 when no response arrived.
    int Status() const { return status_; }
    // Why no response arrived (empty after a response).
    const std::string& Failure() const { return failure_; }
    const std::string& Url() const { return url_; }

    // The runtime's side.
    explicit WebRequest(std::string url) : url_(std::move(url)) {}
    void Complete(int status, std::string failure) {
        done_ = true;
        status_ = status;
        failure_ = std::move(failure);
    }

  private:
    std::string url_;
    bool done_ = false;
    int status_ = 0;
    std::string failure_;
};

class HttpClient {
  public:
    virtual ~HttpClient() = default;
    // Starts a POST of the fields, form-encoded, to the address; returns at once.
    virtual std::shared_ptr<const WebRequest> PostForm(const std::string& url,
                                                       const FormFields& fields) = 0;
};

}  // namespace arbook
