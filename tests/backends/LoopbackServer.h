#pragma once
// A form endpoint on 127.0.0.1 at a free port (or a given one), serving from its own thread: it
// keeps every request it receives and answers each with a chosen status, optionally after a hold,
// and the first few with another.

#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/LoopbackHttp.h"

namespace arbook::test {

struct ReceivedRequest {
    std::string path;
    std::string body;
    httplib::Headers headers;  // with httplib's own REMOTE_ADDR, LOCAL_ADDR and the like
    httplib::Params params;    // the body as httplib decodes it, for a second opinion
};

class LoopbackServer {
  public:
    explicit LoopbackServer(int status = 200, std::chrono::milliseconds delay = {}, int port = 0)
        : status_(status), delay_(delay) {
        httplib::Server& server = http_.Server();
        server.set_keep_alive_max_count(1);
        // Enough threads for the delayed answers of many requests at once.
        server.new_task_queue = [] { return new httplib::ThreadPool(64); };
        server.set_expect_100_continue_handler([this](const httplib::Request&, httplib::Response&) {
            ++expects_;
            return 100;
        });
        server.Post(".*", [this](const httplib::Request& request, httplib::Response& response) {
            Answer(request, response);
        });
        // Hundreds of simultaneous connections.
        EXPECT_GT(http_.Start(1024, port), 0);
    }
    ~LoopbackServer() { Stop(); }
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    int Port() const { return http_.Port(); }
    std::string Url(const std::string& path = "/formResponse") const {
        return http_.Origin() + path;
    }

    // The next `count` requests are answered with `status` instead.
    void FailFirst(int count, int status) {
        const std::lock_guard lock(mutex_);
        failures_ = count;
        failStatus_ = status;
    }

    // Answers wait until Release().
    void Hold() {
        const std::lock_guard lock(mutex_);
        held_ = true;
    }
    void Release() {
        {
            const std::lock_guard lock(mutex_);
            held_ = false;
        }
        released_.notify_all();
    }

    void Stop() {
        Release();
        http_.Stop();
    }

    std::vector<ReceivedRequest> Requests() const {
        const std::lock_guard lock(mutex_);
        return received_;
    }
    // Requests that arrived with an Expect header.
    int Expects() const { return expects_; }
    std::size_t Count() const {
        const std::lock_guard lock(mutex_);
        return received_.size();
    }

  private:
    void Answer(const httplib::Request& request, httplib::Response& response) {
        std::unique_lock lock(mutex_);
        received_.push_back({request.path, request.body, request.headers, request.params});
        released_.wait(lock, [this] { return !held_; });
        const bool failing = failures_ > 0;
        if (failing) --failures_;
        lock.unlock();
        if (delay_.count() > 0) std::this_thread::sleep_for(delay_);
        response.status = failing ? failStatus_ : status_;
        response.set_content("thanks", "text/plain");
    }

    const int status_;
    const std::chrono::milliseconds delay_;
    std::atomic<int> expects_ = 0;
    mutable std::mutex mutex_;
    std::condition_variable released_;
    bool held_ = false;
    int failures_ = 0;
    int failStatus_ = 0;
    std::vector<ReceivedRequest> received_;
    // Last: its handlers use everything above.
    LoopbackHttp http_;
};

}  // namespace arbook::test
