#pragma once
// A form endpoint on 127.0.0.1 at a free port, serving from its own thread: it keeps every
// request it receives and answers each with a chosen status, optionally after a hold.

#include <gtest/gtest.h>
#include <httplib.h>
#include <sys/socket.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace arbook::test {

struct ReceivedRequest {
    std::string path;
    std::string body;
    httplib::Headers headers;  // with httplib's own REMOTE_ADDR, LOCAL_ADDR and the like
    httplib::Params params;    // the body as httplib decodes it, for a second opinion
};

class LoopbackServer {
  public:
    explicit LoopbackServer(int status = 200, std::chrono::milliseconds delay = {})
        : status_(status), delay_(delay) {
        server_.set_keep_alive_max_count(1);
        // Enough threads for the delayed answers of many requests at once.
        server_.new_task_queue = [] { return new httplib::ThreadPool(64); };
        server_.set_socket_options([this](int sock) {
            int yes = 1;
            ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
            socket_ = sock;
        });
        server_.set_expect_100_continue_handler(
            [this](const httplib::Request&, httplib::Response&) {
                ++expects_;
                return 100;
            });
        server_.Post(".*", [this](const httplib::Request& request, httplib::Response& response) {
            Answer(request, response);
        });
        port_ = server_.bind_to_any_port("127.0.0.1");
        EXPECT_GT(port_, 0);
        // httplib listens with a backlog of 5; hundreds of simultaneous connections need more.
        ::listen(socket_, 1024);
        thread_ = std::thread([this] {
            server_.listen_after_bind();
            finished_ = true;
        });
    }
    ~LoopbackServer() { Stop(); }
    LoopbackServer(const LoopbackServer&) = delete;
    LoopbackServer& operator=(const LoopbackServer&) = delete;

    int Port() const { return port_; }
    std::string Url(const std::string& path = "/formResponse") const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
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
        if (!thread_.joinable()) return;
        Release();
        // A stop that comes before httplib's loop runs would be lost.
        while (!server_.is_running() && !finished_) std::this_thread::yield();
        server_.stop();
        thread_.join();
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
        lock.unlock();
        if (delay_.count() > 0) std::this_thread::sleep_for(delay_);
        response.status = status_;
        response.set_content("thanks", "text/plain");
    }

    httplib::Server server_;
    const int status_;
    const std::chrono::milliseconds delay_;
    int socket_ = -1;
    int port_ = -1;
    std::atomic<bool> finished_ = false;
    std::atomic<int> expects_ = 0;
    mutable std::mutex mutex_;
    std::condition_variable released_;
    bool held_ = false;
    std::vector<ReceivedRequest> received_;
    std::thread thread_;
};

}  // namespace arbook::test
