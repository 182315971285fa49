/*
 * Listens on a loopback port that the system picks and runs one thread that polls the listener
 * together with its open connections, discarding what it reads and writing nothing back. The
 * constructor finishes the socket before it starts the thread; from then on the list of
 * connections belongs to that thread, and other threads share only the atomic counts and the stop
 * flag with it.
 */
#pragma once
// A server on 127.0.0.1 that accepts every connection and never answers: what a hung or hostile
// host looks like to a client. It counts the connections it took and the most open at once.

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace arbook::test {

class BlackHole {
  public:
    BlackHole() {
        listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        // The steps run in this order and stop at the first failure; `getsockname` comes last
        // because the port is known only after binding. On failure no thread starts and the port
        // stays -1.
        if (listener_ < 0 ||
            ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(listener_, 128) != 0 ||
            ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0)
            return;
        port_ = ntohs(address.sin_port);
        thread_ = std::thread([this] { Serve(); });
    }
    ~BlackHole() {
        stopping_ = true;
        // Joined before the listener is closed, so the thread does not poll a closed descriptor.
        if (thread_.joinable()) thread_.join();
        if (listener_ >= 0) ::close(listener_);
    }
    BlackHole(const BlackHole&) = delete;
    BlackHole& operator=(const BlackHole&) = delete;

    int Port() const { return port_; }
    std::string Url(const std::string& path) const {
        return "http://127.0.0.1:" + std::to_string(port_) + path;
    }
    int Accepted() const { return accepted_; }
    int MostOpenAtOnce() const { return mostOpen_; }

  private:
    // Reads and drops what clients send; a client that closes is counted out.
    void Serve() {
        std::vector<pollfd> watched{{listener_, POLLIN, 0}};
        char sink[4096];
        while (!stopping_) {
            // The 20 ms limit is what lets the loop notice the stop flag when nothing happens.
            if (::poll(watched.data(), watched.size(), 20) <= 0) continue;
            // Goes backwards so that erasing an entry moves only those already seen, and stops
            // before index 0, the listener.
            for (std::size_t i = watched.size(); i-- > 1;) {
                if (watched[i].revents == 0) continue;
                if (::read(watched[i].fd, sink, sizeof sink) > 0) continue;
                ::close(watched[i].fd);
                watched.erase(watched.begin() + static_cast<std::ptrdiff_t>(i));
            }
            if ((watched[0].revents & POLLIN) != 0) {
                const int client = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
                if (client >= 0) {
                    watched.push_back({client, POLLIN, 0});
                    ++accepted_;
                }
            }
            // Less one for the listener. Only this thread writes the value, so loading and storing
            // separately loses nothing.
            mostOpen_ = std::max(mostOpen_.load(), static_cast<int>(watched.size()) - 1);
        }
        for (std::size_t i = 1; i < watched.size(); ++i) ::close(watched[i].fd);
    }

    int listener_ = -1;
    int port_ = -1;
    std::atomic<bool> stopping_ = false;
    std::atomic<int> accepted_ = 0;
    std::atomic<int> mostOpen_ = 0;
    std::thread thread_;
};

}  // namespace arbook::test
