#pragma once
// Web requests over libcurl. One worker thread drives every transfer with the multi interface and
// decodes downloaded pictures; the main thread starts requests and takes back the finished ones in
// step 2 of each frame. The two threads share nothing but the queues under mutex_, so the frame
// loop never waits on the network.

#include <curl/curl.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "engine/runtime/Transcript.h"
#include "engine/http/HttpBackend.h"

namespace arbook {

class CurlHttp final : public HttpBackend {
  public:
    explicit CurlHttp(Transcript& transcript);
    // Stops the worker without waiting for the network: requests still in flight are dropped and
    // never complete.
    ~CurlHttp() override;
    CurlHttp(const CurlHttp&) = delete;
    CurlHttp& operator=(const CurlHttp&) = delete;

    std::shared_ptr<const WebRequest> PostForm(const std::string& url,
                                               const FormFields& fields) override;
    std::shared_ptr<const ImageDownload> DownloadImage(const std::string& url) override;
    // Completes the requests in the order in which they finished.
    void DeliverCompleted() override;
    std::size_t InFlight() const override { return requests_.size(); }

    // A request as the worker hands it back.
    struct Finished {
        std::uint64_t id;
        int status;           // 0 when no response arrived
        std::string failure;  // empty after a response, unless a download's picture was refused
        std::shared_ptr<const Texture> picture = nullptr;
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

    void Start(std::uint64_t id, std::string url, std::string body, bool download);
    void Work();

    Transcript& transcript_;
    CURLM* multi_;

    // The main thread's own.
    std::uint64_t nextId_ = 0;
    std::unordered_map<std::uint64_t, Started> requests_;
    std::vector<Finished> delivering_;

    // Shared with the worker.
    std::mutex mutex_;
    std::vector<Job> queued_;
    std::vector<Finished> finished_;
    bool stopping_ = false;

    // Last, so that it starts after everything it uses exists.
    std::thread worker_;
};

}  // namespace arbook
