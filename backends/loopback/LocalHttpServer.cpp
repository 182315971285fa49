#include "backends/loopback/LocalHttpServer.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <optional>

namespace arbook {
namespace {

using Clock = std::chrono::steady_clock;

// What a stop leaves an answer already being written.
constexpr std::chrono::milliseconds kStopGrace{500};
// How long accepting pauses when no descriptor is left for a new connection.
constexpr std::chrono::milliseconds kNoDescriptorPause{100};

bool SameLetters(std::string_view a, std::string_view b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
        return lower(x) == lower(y);
    });
}

std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// %XX undone; a broken escape is kept as it was sent.
std::string DecodedPath(std::string_view path) {
    std::string out;
    for (std::size_t i = 0; i < path.size(); ++i) {
        const int high = path[i] == '%' && i + 2 < path.size() ? HexDigit(path[i + 1]) : -1;
        const int low = high >= 0 ? HexDigit(path[i + 2]) : -1;
        if (low < 0) {
            out.push_back(path[i]);
            continue;
        }
        out.push_back(static_cast<char>(high * 16 + low));
        i += 2;
    }
    return out;
}

const char* Reason(int status) {
    switch (status) {
        case 100:
            return "Continue";
        case 200:
            return "OK";
        case 400:
            return "Bad Request";
        case 403:
            return "Forbidden";
        case 404:
            return "Not Found";
        case 405:
            return "Method Not Allowed";
        case 413:
            return "Payload Too Large";
        case 415:
            return "Unsupported Media Type";
        case 431:
            return "Request Header Fields Too Large";
        case 500:
            return "Internal Server Error";
        case 501:
            return "Not Implemented";
        default:
            return "";
    }
}

LocalResponse Plain(int status, std::string text) {
    return {status, {{"Content-Type", "text/plain; charset=utf-8"}}, std::move(text) + "\n"};
}

std::string Serialized(const LocalResponse& response) {
    std::string out =
        "HTTP/1.1 " + std::to_string(response.status) + " " + Reason(response.status) + "\r\n";
    for (const auto& [name, value] : response.headers) out += name + ": " + value + "\r\n";
    out += "Content-Length: " + std::to_string(response.body.size()) + "\r\n";
    out += "Connection: close\r\n\r\n";
    return out + response.body;
}

std::string PeerOf(const sockaddr_storage& address) {
    char text[INET6_ADDRSTRLEN] = "";
    if (address.ss_family == AF_INET)
        ::inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in&>(address).sin_addr, text,
                    sizeof(text));
    else if (address.ss_family == AF_INET6)
        ::inet_ntop(AF_INET6, &reinterpret_cast<const sockaddr_in6&>(address).sin6_addr, text,
                    sizeof(text));
    return text;
}

}  // namespace

std::optional<LocalResponse> ReadRequestHead(std::string_view text, std::size_t headerCount,
                                             RequestHead& head) {
    const auto nextLine = [&text]() {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        return line;
    };
    const std::string_view requestLine = nextLine();
    const std::size_t space = requestLine.find(' ');
    const std::size_t last = requestLine.rfind(' ');
    // A method, a target and a version, each of them there.
    if (space == std::string_view::npos || space == 0 || last <= space + 1 ||
        !requestLine.substr(last + 1).starts_with("HTTP/1."))
        return Plain(400, "malformed request line");
    LocalRequest& request = head.request;
    request.method = requestLine.substr(0, space);
    request.target = requestLine.substr(space + 1, last - space - 1);
    request.path = DecodedPath(request.target.substr(0, request.target.find('?')));
    for (std::string_view line = nextLine(); !line.empty(); line = nextLine()) {
        const std::size_t colon = line.find(':');
        if (colon == std::string_view::npos || colon == 0 || line.front() == ' ' ||
            line.front() == '\t')
            return Plain(400, "malformed header");
        if (request.headers.size() == headerCount)
            return Plain(431, "more than " + std::to_string(headerCount) + " headers");
        request.headers.emplace_back(line.substr(0, colon), Trimmed(line.substr(colon + 1)));
    }
    if (!request.Header("Transfer-Encoding").empty())
        return Plain(501, "only a body with a Content-Length is taken");
    const auto lengths = request.Header("Content-Length");
    if (lengths.size() > 1) return Plain(400, "more than one Content-Length");
    if (lengths.size() == 1) {
        const std::string_view length = lengths.front();
        const auto [end, error] =
            std::from_chars(length.data(), length.data() + length.size(), head.contentLength);
        if (length.empty() || error != std::errc{} || end != length.data() + length.size())
            return Plain(400, "malformed Content-Length");
    }
    for (const std::string_view expect : request.Header("Expect"))
        head.expectsContinue = head.expectsContinue || SameLetters(expect, "100-continue");
    return std::nullopt;
}

std::vector<std::string_view> LocalRequest::Header(std::string_view name) const {
    std::vector<std::string_view> values;
    for (const auto& [key, value] : headers)
        if (SameLetters(key, name)) values.emplace_back(value);
    return values;
}

std::string_view LocalRequest::Query() const {
    const std::size_t mark = target.find('?');
    return mark == std::string::npos ? std::string_view{}
                                     : std::string_view(target).substr(mark + 1);
}

struct LocalHttpServer::Connection {
    enum class Phase { Head, Body, Writing, Draining };
    int socket = -1;
    std::string peer;
    Clock::time_point deadline;
    Phase phase = Phase::Head;
    std::string received;
    RequestHead head;
    std::size_t bodyAt = 0;  // where the body starts in `received`
    std::string answer;
    std::size_t written = 0;
};

LocalHttpServer::LocalHttpServer(LocalServerLimits limits, Handler handler)
    : limits_(limits), handler_(std::move(handler)), wake_(::eventfd(0, EFD_CLOEXEC)) {}

LocalHttpServer::~LocalHttpServer() {
    if (listener_ >= 0) ::close(listener_);
    if (wake_ >= 0) ::close(wake_);
}

Result<int> LocalHttpServer::Bind(const std::string& host, int port, bool reuseAddress) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
    addrinfo* found = nullptr;
    if (::getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0)
        return Failure("the address does not resolve");
    const int sock = ::socket(found->ai_family, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    int yes = 1;
    const bool bound =
        sock >= 0 &&
        (!reuseAddress || ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes)) == 0) &&
        ::bind(sock, found->ai_addr, found->ai_addrlen) == 0 && ::listen(sock, SOMAXCONN) == 0;
    ::freeaddrinfo(found);
    if (!bound) {
        Failure why(std::strerror(errno));
        if (sock >= 0) ::close(sock);
        return why;
    }
    sockaddr_storage local{};
    socklen_t length = sizeof(local);
    ::getsockname(sock, reinterpret_cast<sockaddr*>(&local), &length);
    listener_ = sock;
    return ntohs(local.ss_family == AF_INET6 ? reinterpret_cast<sockaddr_in6&>(local).sin6_port
                                             : reinterpret_cast<sockaddr_in&>(local).sin_port);
}

void LocalHttpServer::Stop() {
    stopped_ = true;
    const std::uint64_t one = 1;
    if (wake_ >= 0 && ::write(wake_, &one, sizeof(one)) < 0) {
        // The counter is full only after 2^64 stops; `stopped_` says it all the same.
    }
}

void LocalHttpServer::Serve() {
    std::vector<Connection> connections;
    Clock::time_point acceptPaused{};
    std::optional<Clock::time_point> stopBy;
    std::vector<pollfd> polled;
    while (true) {
        Clock::time_point now = Clock::now();
        if (stopped_ && !stopBy) {
            // The port goes first; only answers on their way out stay, and not for long.
            stopBy = now + kStopGrace;
            if (listener_ >= 0) ::close(listener_);
            listener_ = -1;
            for (std::size_t i = connections.size(); i-- > 0;) {
                Connection& each = connections[i];
                each.deadline = std::min(each.deadline, *stopBy);
                if (each.phase == Connection::Phase::Writing) continue;
                ::close(each.socket);
                connections.erase(connections.begin() + static_cast<std::ptrdiff_t>(i));
            }
        }
        if (stopBy && connections.empty()) break;

        polled.clear();
        polled.push_back({wake_, stopBy ? short{0} : short{POLLIN}, 0});
        const bool accepting = listener_ >= 0 && now >= acceptPaused;
        polled.push_back({accepting ? listener_ : -1, POLLIN, 0});
        Clock::time_point wakeAt = accepting ? Clock::time_point::max() : acceptPaused;
        for (const Connection& each : connections) {
            const bool writing = each.phase == Connection::Phase::Writing;
            polled.push_back({each.socket, writing ? short{POLLOUT} : short{POLLIN}, 0});
            wakeAt = std::min(wakeAt, each.deadline);
        }
        int timeout = -1;
        if (wakeAt != Clock::time_point::max()) {
            const auto left = std::chrono::ceil<std::chrono::milliseconds>(wakeAt - now);
            timeout = static_cast<int>(std::clamp<std::int64_t>(left.count(), 0, 60'000));
        }
        if (::poll(polled.data(), polled.size(), timeout) < 0 && errno != EINTR) break;
        now = Clock::now();

        // The connections polled are the first ones: those accepted below wait for the next
        // round.
        const std::size_t count = polled.size() - 2;
        std::vector<bool> done(count, false);
        for (std::size_t i = 0; i < count; ++i) {
            Connection& each = connections[i];
            const short events = polled[i + 2].revents;
            if (events != 0 && each.phase == Connection::Phase::Writing)
                done[i] = !Write(each);
            else if (events != 0)
                done[i] = stopped_ || !Read(each);
            if (now >= each.deadline) done[i] = true;
        }
        for (std::size_t i = count; i-- > 0;) {
            if (!done[i]) continue;
            ::close(connections[i].socket);
            connections.erase(connections.begin() + static_cast<std::ptrdiff_t>(i));
        }
        if (accepting && (polled[1].revents & POLLIN) != 0 && !stopped_) {
            Accept(connections);
            if (errno == EMFILE || errno == ENFILE) acceptPaused = now + kNoDescriptorPause;
        }
    }
    for (const Connection& each : connections) ::close(each.socket);
}

void LocalHttpServer::Accept(std::vector<Connection>& connections) {
    while (true) {
        sockaddr_storage peer{};
        socklen_t length = sizeof(peer);
        errno = 0;
        const int sock = ::accept4(listener_, reinterpret_cast<sockaddr*>(&peer), &length,
                                   SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (sock < 0) return;
        // Full: the oldest goes, so that the newest (a browser's, likely) is served.
        if (connections.size() >= limits_.connections) {
            ::close(connections.front().socket);
            connections.erase(connections.begin());
        }
        Connection& connection = connections.emplace_back();
        connection.socket = sock;
        connection.peer = PeerOf(peer);
        connection.deadline = Clock::now() + limits_.deadline;
    }
}

bool LocalHttpServer::Read(Connection& connection) {
    char buffer[16 * 1024];
    const ssize_t got = ::recv(connection.socket, buffer, sizeof(buffer), 0);
    if (got < 0) return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
    if (got == 0) return false;
    // Past its request, a client's bytes are read only to see its end.
    if (connection.phase == Connection::Phase::Draining) return true;
    connection.received.append(buffer, static_cast<std::size_t>(got));

    if (connection.phase == Connection::Phase::Head) {
        std::size_t end = connection.received.find("\r\n\r\n");
        std::size_t separator = 4;
        if (const std::size_t bare = connection.received.find("\n\n"); bare < end)
            end = bare, separator = 2;
        if (end == std::string::npos) {
            if (connection.received.size() <= limits_.headerBytes) return true;
            Answer(connection, Plain(431, "the request's headers are larger than " +
                                              std::to_string(limits_.headerBytes) + " bytes"));
            return true;
        }
        if (end > limits_.headerBytes) {
            Answer(connection, Plain(431, "the request's headers are larger than " +
                                              std::to_string(limits_.headerBytes) + " bytes"));
            return true;
        }
        if (auto refusal = ReadRequestHead(std::string_view(connection.received).substr(0, end),
                                           limits_.headerCount, connection.head)) {
            Answer(connection, *refusal);
            return true;
        }
        connection.head.request.peer = connection.peer;
        connection.bodyAt = end + separator;
        connection.phase = Connection::Phase::Body;
        if (connection.head.contentLength > limits_.bodyBytes) {
            connection.head.request.bodyTooLarge = true;
            connection.head.contentLength = 0;
        } else if (connection.head.expectsContinue && connection.head.contentLength > 0) {
            // Tiny, on a fresh connection: it fits the socket's buffer or the client is gone.
            static constexpr std::string_view kContinue = "HTTP/1.1 100 Continue\r\n\r\n";
            if (::send(connection.socket, kContinue.data(), kContinue.size(), MSG_NOSIGNAL) !=
                static_cast<ssize_t>(kContinue.size()))
                return false;
        }
    }
    const std::size_t wanted = connection.bodyAt + connection.head.contentLength;
    if (connection.received.size() < wanted) return true;
    LocalRequest& request = connection.head.request;
    request.body = connection.received.substr(connection.bodyAt, connection.head.contentLength);
    connection.received.clear();
    LocalResponse response;
    try {
        response = handler_(request);
    } catch (const std::exception& error) {
        response = Plain(500, error.what());
    }
    Answer(connection, response);
    return true;
}

void LocalHttpServer::Answer(Connection& connection, const LocalResponse& response) {
    connection.received.clear();
    connection.received.shrink_to_fit();
    connection.answer = Serialized(response);
    connection.phase = Connection::Phase::Writing;
    // The port closes before the client sees an answer given with a stop.
    if (stopped_ && listener_ >= 0) {
        ::close(listener_);
        listener_ = -1;
    }
    Write(connection);
}

bool LocalHttpServer::Write(Connection& connection) {
    while (connection.written < connection.answer.size()) {
        const ssize_t sent =
            ::send(connection.socket, connection.answer.data() + connection.written,
                   connection.answer.size() - connection.written, MSG_NOSIGNAL);
        if (sent < 0) return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
        connection.written += static_cast<std::size_t>(sent);
    }
    // Answered: what the client still sends is read until it closes, so that closing with its
    // bytes unread (a reset) does not destroy the answer on its way.
    ::shutdown(connection.socket, SHUT_WR);
    connection.phase = Connection::Phase::Draining;
    return !stopped_;
}

}  // namespace arbook
