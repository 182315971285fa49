#pragma once
// Clients on loopback that misuse a server: requests sent as raw bytes, whatever they hold,
// connections that send a request a byte at a time, each byte long before a server's wait for the
// next would run out, and requests whose headers do not end. Raw sockets, so that nothing in
// between is polite on their behalf.

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace arbook::test {

inline int ConnectLoopback(int port) {
    const int sock = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::connect(sock, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) != 0) {
        ::close(sock);
        return -1;
    }
    return sock;
}

// Whether the server answered or closed the connection: something to read, or its end.
inline bool Ended(int sock) {
    pollfd ready{sock, POLLIN | POLLRDHUP, 0};
    return ::poll(&ready, 1, 0) != 0;
}

// What the server at `port` writes back to `request`, sent whole, up to its close; empty when
// it never answers within 20 s, so that a server that hangs fails a test rather than holding it.
// What comes back on a connection up to its close (or its receive timeout); the socket is closed.
inline std::string ReadToClose(int sock) {
    std::string answer;
    char buffer[4096];
    for (ssize_t got; (got = ::recv(sock, buffer, sizeof(buffer), 0)) > 0;)
        answer.append(buffer, static_cast<std::size_t>(got));
    ::close(sock);
    return answer;
}

inline std::string Exchange(int port, const std::string& request) {
    const int sock = ConnectLoopback(port);
    if (sock < 0) return {};
    ::send(sock, request.data(), request.size(), MSG_NOSIGNAL);
    const timeval bound{20, 0};
    ::setsockopt(sock, SOL_SOCKET, SO_RCVTIMEO, &bound, sizeof(bound));
    return ReadToClose(sock);
}

class Tricklers {
  public:
    // `count` connections to the port, each of which has sent `start` and then sends one byte
    // more of a header's value at each Trickle().
    Tricklers(int port, int count, const std::string& start) {
        for (int i = 0; i < count; ++i) {
            const int sock = ConnectLoopback(port);
            if (sock >= 0) ::send(sock, start.data(), start.size(), MSG_NOSIGNAL);
            sockets_.push_back(sock);
        }
    }
    ~Tricklers() {
        for (const int sock : sockets_)
            if (sock >= 0) ::close(sock);
    }
    Tricklers(const Tricklers&) = delete;
    Tricklers& operator=(const Tricklers&) = delete;

    // One byte more on each connection the server still holds; how many it holds.
    int Trickle() {
        int held = 0;
        for (int& sock : sockets_) {
            if (sock < 0) continue;
            if (Ended(sock) || ::send(sock, "a", 1, MSG_NOSIGNAL) != 1) {
                ::close(sock);
                sock = -1;
                continue;
            }
            ++held;
        }
        return held;
    }

  private:
    std::vector<int> sockets_;
};

// What a client saw that sends `head` and then header lines of `line` until the server answers
// or closes, up to `most` bytes in all.
struct Flooded {
    std::size_t sent = 0;
    std::string answer;  // what the server wrote back, up to its close
};

inline Flooded Flood(int port, const std::string& head, const std::string& line, std::size_t most) {
    Flooded flooded;
    const int sock = ConnectLoopback(port);
    if (sock < 0) return flooded;
    std::string chunk = head;
    while (flooded.sent < most && !Ended(sock)) {
        while (chunk.size() < 64 * 1024) chunk += line;
        const ssize_t sent = ::send(sock, chunk.data(), chunk.size(), MSG_NOSIGNAL);
        if (sent <= 0) break;
        flooded.sent += static_cast<std::size_t>(sent);
        chunk.erase(0, static_cast<std::size_t>(sent));
    }
    // Done sending: a server that reads on to see the client's end sees it now. A server that
    // never answers fails the test after 20 s rather than holding it.
    ::shutdown(sock, SHUT_WR);
    const timeval bound{20, 0};
    ::setsockopt(sock, SOL_SOCKET, SO_RCVTIMEO, &bound, sizeof(bound));
    char buffer[4096];
    for (ssize_t got; (got = ::recv(sock, buffer, sizeof(buffer), 0)) > 0;)
        flooded.answer.append(buffer, static_cast<std::size_t>(got));
    ::close(sock);
    return flooded;
}

}  // namespace arbook::test
