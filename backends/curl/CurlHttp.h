#pragma once
// Web requests over libcurl. One worker thread drives every transfer with the multi interface and
// decodes downloaded pictures; the main thread starts requests and takes back the finished ones in
// step 3 of each frame. The two threads share nothing but the queues under mutex_, so the frame
// loop never waits on the network.
//
// This is the transport alone: which form posts are kept, when a kept post goes out again and how
// long a quit waits are the post queue's to say (engine/http/PostQueue.h), which the worker owns.
// With an outbox, every form post is kept there until a server answers it with a 2xx status, and
// a post that failed goes out again after a wait that doubles from one failed round to the next.
// The component's request completes with the first attempt, as without an outbox; later attempts
// are the worker's alone.
//
// Every transfer ends within its limits of time and speed (one that runs out fails like any
// other, and a post stays in the outbox for its next attempt), and at most `connections` of them
// go on at once, so that no server can take more descriptors from the app than that. New requests
// (the app's posts and downloads) come first: beyond the bound they wait in the worker's queue, in
// the order they came. Later attempts of kept posts take at most half the connections (one at
// least), and only what no new request waits for; the queue hands them out as they start, the
// endpoints taking turns, so neither a backlog of kept posts nor one dead endpoint holds back a
// new post, a download or another endpoint's posts.

#include <curl/curl.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "backends/curl/CurlGlobal.h"
#include "core/Services.h"
#include "engine/base/Transcript.h"
#include "engine/http/HttpBackend.h"
#include "engine/http/Outbox.h"
#include "engine/http/PostQueue.h"

namespace arbook {

class CurlHttp final : public HttpBackend {
  public:
    // Every request goes out once, and nothing is kept.
    explicit CurlHttp(Transcript& transcript, PostTiming timing = {}, TransferLimits limits = {});
    // Form posts are kept in `outbox` and sent until a server takes them, beginning with those
    // that wait there from earlier runs. Each problem with the outbox is one line in `log`.
    CurlHttp(Transcript& transcript, Outbox& outbox, Logger& log, PostTiming timing = {},
             TransferLimits limits = {});
    // Stops the worker without waiting for the network: requests in flight are dropped and never
    // complete (a kept post stays in the outbox, and so does one not yet sent); the outbox's
    // problems, and the posts lost for want of a copy, are still lines in the log.
    ~CurlHttp() override;
    CurlHttp(const CurlHttp&) = delete;
    CurlHttp& operator=(const CurlHttp&) = delete;

    std::shared_ptr<const WebRequest> PostForm(const std::string& url,
                                               const FormFields& fields) override;
    std::shared_ptr<const ImageDownload> DownloadImage(const std::string& url) override;
    // Completes the requests in the order in which they finished.
    void DeliverCompleted() override;
    std::size_t InFlight() const override { return requests_.size(); }
    // Waits for the posts on their way, up to the grace, and no longer than the last of them
    // takes; posts waiting for their next attempt are not sent. Then stops the worker and hands
    // back what finished, with one line in the log for the posts lost because no copy of them
    // could be written. Nothing goes out afterwards.
    void Finish() override;

    // A request as the worker hands it back.
    struct Finished {
        std::uint64_t id;
        int status;           // 0 when no response arrived
        std::string failure;  // empty after a response, unless a download's picture was refused
        std::shared_ptr<const Texture> picture = nullptr;
        std::string retried = {};  // a later attempt's address: no request waits for it
    };

  private:
    struct Job {
        std::uint64_t id;
        std::string url;
        std::string body;
        bool download;  // a GET whose body is decoded as a picture; else a form POST
    };
    struct Started {
        std::shared_ptr<WebRequest> request;
        ImageDownload* download;  // the same request, when it is a download
    };
    // The worker thread's side: every transfer, and the post queue.
    class Worker;

    CurlHttp(Transcript& transcript, Outbox* outbox, Logger* log, PostTiming timing,
             TransferLimits limits);
    void Start(std::uint64_t id, std::string url, std::string body, bool download);
    void Deliver(std::vector<Finished>& finished, std::vector<std::string>& notes);
    void Wake() { curl_multi_wakeup(multi_); }

    Transcript& transcript_;
    Logger* log_;
    const TransferLimits limits_;
    CURLM* multi_;

    // The main thread's own.
    std::uint64_t nextId_ = 0;
    std::unordered_map<std::uint64_t, Started> requests_;
    std::vector<Finished> delivering_;
    std::vector<std::string> noting_;

    // Shared with the worker.
    std::mutex mutex_;
    std::vector<Job> queued_;
    std::vector<Finished> finished_;
    std::vector<std::string> notes_;  // lines for the log
    bool stopping_ = false;           // the client goes: stop at once
    bool finishing_ = false;          // the app quits: the post queue's grace, then stop

    // The worker's own once it runs; the constructor makes it.
    std::unique_ptr<Worker> worker_;
    // Last, so that it starts after everything it uses exists.
    std::thread thread_;
};

}  // namespace arbook
