#pragma once
// A network that is never there, for scripted runs that must play the same every time: each
// request is reported and fails in the next frame, as a request without a network does.

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/runtime/Transcript.h"
#include "engine/http/HttpBackend.h"

namespace arbook {

class OfflineHttp final : public HttpBackend {
  public:
    explicit OfflineHttp(Transcript& transcript) : transcript_(transcript) {}

    std::shared_ptr<const WebRequest> PostForm(const std::string& url,
                                               const FormFields& fields) override;
    std::shared_ptr<const ImageDownload> DownloadImage(const std::string& url) override;
    void DeliverCompleted() override;
    std::size_t InFlight() const override { return pending_.size(); }

  private:
    Transcript& transcript_;
    struct Pending {
        std::shared_ptr<WebRequest> request;
        ImageDownload* download;  // the same request, when it is a download
        std::uint64_t postedInFrame;
    };
    std::vector<Pending> pending_;
};

}  // namespace arbook
