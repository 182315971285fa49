#pragma once
// Web requests. A request runs outside the main thread; a routine waits for it with
// `co_await WebRequestDone(request)` and is resumed on the main thread in the frame in which the
// runtime hands the completion back. The frame loop never waits on the network.

#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/Picture.h"
#include "core/Text.h"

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
    virtual ~WebRequest() = default;
    WebRequest(const WebRequest&) = delete;
    WebRequest& operator=(const WebRequest&) = delete;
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

// The download of an address as a decoded image. It succeeds with a texture, or fails with an
// error text: no response, a status other than 2xx, or a body that is no picture the decoder
// accepts (a broken file, an unknown format, too many pixels).
class ImageDownload final : public WebRequest {
  public:
    using WebRequest::WebRequest;

    bool Succeeded() const { return Done() && texture_ != nullptr; }
    // The decoded image; none unless the download succeeded.
    const std::shared_ptr<const Texture>& Picture() const { return texture_; }
    // Why the download failed; empty unless it did.
    const std::string& Error() const { return error_; }

    // The runtime's side: exactly one of these, once.
    void Succeed(int status, std::shared_ptr<const Texture> texture) {
        texture_ = std::move(texture);
        Complete(status, {});
    }
    void Refuse(int status, std::string error) {
        error_ = std::move(error);
        Complete(status, status == 0 ? error_ : std::string());
    }

  private:
    std::shared_ptr<const Texture> texture_;
    std::string error_;
};

class HttpClient {
  public:
    virtual ~HttpClient() = default;
    // Starts a POST of the fields, form-encoded, to the address; returns at once.
    virtual std::shared_ptr<const WebRequest> PostForm(const std::string& url,
                                                       const FormFields& fields) = 0;
    // Starts a GET of the address and the decoding of its body as a picture; returns at once.
    virtual std::shared_ptr<const ImageDownload> DownloadImage(const std::string& url) = 0;
};

}  // namespace arbook
