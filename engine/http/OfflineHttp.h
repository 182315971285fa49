#pragma once
// A network that is never there, for scripted runs that must play the same every time: each
// request is reported and fails in the next frame, as a request without a network does. With an
// outbox, the post queue (PostQueue.h) keeps each form post there, never sent, for a later run with
// a network; a post whose copy could not be written is kept in memory and written when the copies
// are due (looked at each frame), and at quit, where what still has no copy is
// one line in the log.

#include <cstdint>
#include <memory>
#include <vector>

#include "core/Services.h"
#include "engine/base/Transcript.h"
#include "engine/http/HttpBackend.h"
#include "engine/http/Outbox.h"
#include "engine/http/PostQueue.h"

namespace arbook {

class OfflineHttp final : public HttpBackend {
  public:
    explicit OfflineHttp(Transcript& transcript) : transcript_(transcript), posts_(nullptr) {}
    // A problem with the outbox is one line in `log`.
    OfflineHttp(Transcript& transcript, Outbox& outbox, Logger& log)
        : transcript_(transcript), posts_(&outbox), log_(&log) {}

    std::shared_ptr<const WebRequest> PostForm(const std::string& url,
                                               const FormFields& fields) override;
    std::shared_ptr<const ImageDownload> DownloadImage(const std::string& url) override;
    void DeliverCompleted() override;
    std::size_t InFlight() const override { return pending_.size(); }
    // Nothing is ever on its way: a last try at the copies not yet written.
    void Finish() override;

  private:
    void SayProblems();

    Transcript& transcript_;
    PostQueue posts_;  // keeps, never sends
    Logger* log_ = nullptr;
    struct Pending {
        std::shared_ptr<WebRequest> request;
        ImageDownload* download;  // the same request, when it is a download
        std::uint64_t postedInFrame;
    };
    std::vector<Pending> pending_;
};

}  // namespace arbook
