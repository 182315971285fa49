#pragma once
// Web requests through the page's fetch. A request starts at once and completes in a later
// engine frame (step 3), as the desktop's do: the page hands each answer back between frames.
//
// Form posts follow the post queue's policy (engine/http/PostQueue.h) as on the desktop: kept in
// the outbox (WebFiles, in IndexedDB) before they go out, removed only on a 2xx answer, sent again
// after a wait that doubles, and at once when the browser says it is online again. The page starts
// a post only once the records written before it are committed. A post to a server that sends no
// CORS headers gets an answer the page cannot read (status 0 for the page); the page reports such
// an answer as delivered (docs/configuration.md says why and what a publisher's server sends).

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/Services.h"
#include "engine/base/Transcript.h"
#include "engine/http/HttpBackend.h"
#include "engine/http/Outbox.h"
#include "engine/http/PostQueue.h"

namespace arbook {

class WebHttp final : public HttpBackend {
  public:
    // Without an outbox every post goes out once and nothing is kept.
    WebHttp(Transcript& transcript, Outbox* outbox, Logger& log);
    WebHttp(const WebHttp&) = delete;
    WebHttp& operator=(const WebHttp&) = delete;

    std::shared_ptr<const WebRequest> PostForm(const std::string& url,
                                               const FormFields& fields) override;
    std::shared_ptr<const ImageDownload> DownloadImage(const std::string& url) override;
    void DeliverCompleted() override;
    std::size_t InFlight() const override { return requests_.size(); }
    // The page goes: what is on its way is dropped, and kept posts wait for the next visit.
    void Finish() override;

    // The page's answers, between frames. `status` 0: no answer (`failure` says why).
    void Answered(std::uint32_t id, int status, std::string failure);
    void PictureArrived(std::uint32_t id, int status, std::shared_ptr<const Texture> picture,
                        std::string failure);
    // The browser is online again: the kept posts go out now.
    void Online() { queue_.Reconnected(); }

  private:
    // At most this many kept posts go out again at once.
    static constexpr std::size_t kRetries = 2;
    struct Started {
        std::shared_ptr<WebRequest> request;  // none: a later attempt that no request waits for
        ImageDownload* download = nullptr;
        bool post = false;
        PostQueue::Attempt attempt{};
    };
    struct Finished {
        std::uint32_t id;
        int status;
        std::string failure;
        std::shared_ptr<const Texture> picture;
    };
    void Send(std::uint32_t id, const WaitingPost& post);

    Transcript& transcript_;
    Logger& log_;
    PostQueue queue_;
    std::uint32_t nextId_ = 1;
    std::unordered_map<std::uint32_t, Started> requests_;
    std::vector<Finished> finished_;
    std::size_t retrying_ = 0;
    bool closing_ = false;
};

}  // namespace arbook
