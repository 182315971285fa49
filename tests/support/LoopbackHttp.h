#pragma once
// An httplib server on 127.0.0.1 at a free port, serving from a thread of its own: the owner sets
// routes and options on Server(), calls Start(), and stops it before what its handlers use goes.

#include <httplib.h>
#include <sys/socket.h>

#include <atomic>
#include <string>
#include <thread>

namespace arbook::test {

class LoopbackHttp {
  public:
    LoopbackHttp() = default;
    ~LoopbackHttp() { Stop(); }
    LoopbackHttp(const LoopbackHttp&) = delete;
    LoopbackHttp& operator=(const LoopbackHttp&) = delete;

    httplib::Server& Server() { return server_; }

    // Binds and serves; the port, or -1 when no port could be bound. httplib listens with a
    // backlog of 5: a larger `backlog` lets hundreds of connections wait at once. A `port` of 0
    // is any free one; a given one comes back up where an earlier server was.
    int Start(int backlog = 0, int port = 0) {
        if (backlog > 0) {
            server_.set_socket_options([this](int sock) {
                int yes = 1;
                ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
                socket_ = sock;
            });
        }
        port_ = port == 0 ? server_.bind_to_any_port("127.0.0.1")
                          : (server_.bind_to_port("127.0.0.1", port) ? port : -1);
        if (port_ < 0) return port_;
        if (socket_ >= 0) ::listen(socket_, backlog);
        thread_ = std::thread([this] {
            server_.listen_after_bind();
            finished_ = true;
        });
        return port_;
    }

    void Stop() {
        if (!thread_.joinable()) return;
        // A stop that comes before httplib's loop runs would be lost.
        while (!server_.is_running() && !finished_) std::this_thread::yield();
        server_.stop();
        thread_.join();
    }

    int Port() const { return port_; }
    std::string Origin() const { return "http://127.0.0.1:" + std::to_string(port_); }

  private:
    httplib::Server server_;
    int socket_ = -1;
    int port_ = -1;
    std::atomic<bool> finished_ = false;
    std::thread thread_;
};

}  // namespace arbook::test
