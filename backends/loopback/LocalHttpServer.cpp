#include "backends/loopback/LocalHttpServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <optional>
#include <utility>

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

// RFC 9110's tchar: what a method and a header's name are made of.
bool IsTokenChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
           std::string_view("!#$%&'*+-.^_`|~").find(c) != std::string_view::npos;
}

bool IsToken(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), IsTokenChar);
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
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
        case 206:
            return "Partial Content";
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
        case 416:
            return "Range Not Satisfiable";
        case 431:
            return "Request Header Fields Too Large";
        case 500:
            return "Internal Server Error";
        case 501:
            return "Not Implemented";
        case 503:
            return "Service Unavailable";
        case 505:
            return "HTTP Version Not Supported";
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

// Bytes in pages mapped for them alone, so that they go back to the system the moment they are
// released: memory freed to the allocator mostly stays with the process (hundreds of MiB once a
// crowd of large posts has gone), pages unmapped do not.
class PageBuffer {
  public:
    PageBuffer() = default;
    PageBuffer(PageBuffer&& other) noexcept
        : data_(std::exchange(other.data_, nullptr)),
          size_(std::exchange(other.size_, 0)),
          capacity_(std::exchange(other.capacity_, 0)) {}
    PageBuffer& operator=(PageBuffer&& other) noexcept {
        if (this != &other) {
            Release();
            data_ = std::exchange(other.data_, nullptr);
            size_ = std::exchange(other.size_, 0);
            capacity_ = std::exchange(other.capacity_, 0);
        }
        return *this;
    }
    PageBuffer(const PageBuffer&) = delete;
    PageBuffer& operator=(const PageBuffer&) = delete;
    ~PageBuffer() { Release(); }

    // Room for `capacity` bytes, in place of what it held; false when no memory is left for it.
    // Pages are only touched, and so only take memory, as bytes come.
    bool Map(std::size_t capacity) {
        Release();
        if (capacity == 0) return true;
        void* pages =
            ::mmap(nullptr, capacity, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (pages == MAP_FAILED) return false;
        data_ = static_cast<char*>(pages);
        capacity_ = capacity;
        return true;
    }
    void Release() {
        if (data_ != nullptr) ::munmap(data_, capacity_);
        data_ = nullptr;
        size_ = capacity_ = 0;
    }

    std::string_view View() const { return {data_, size_}; }
    std::size_t Capacity() const { return capacity_; }
    std::size_t Room() const { return capacity_ - size_; }
    // Where the next bytes go, Room() of them, and how many came there.
    char* End() { return data_ + size_; }
    void Took(std::size_t bytes) { size_ += bytes; }

  private:
    char* data_ = nullptr;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
};

// What a client hears when the process has no descriptor left and no connection to give up.
const std::string& NoDescriptorAnswer() {
    static const std::string answer =
        Serialized(Plain(503, "the server has no descriptor left for another connection"));
    return answer;
}

}  // namespace

std::optional<HeadEnd> FindHeadEnd(std::string_view received, std::size_t from) {
    for (std::size_t lf = received.find('\n', from); lf != std::string_view::npos;
         lf = received.find('\n', lf + 1)) {
        const std::string_view after = received.substr(lf + 1);
        if (after.starts_with('\n')) return HeadEnd{lf, lf + 2};
        if (after.starts_with("\r\n")) return HeadEnd{lf, lf + 3};
    }
    return std::nullopt;
}

std::optional<LocalResponse> ReadRequestHead(std::string_view text, std::size_t headerCount,
                                             RequestHead& head) {
    const auto nextLine = [&text]() {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view{} : text.substr(end + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        return line;
    };
    // A CR anywhere but before a line's LF, or a NUL, is what RFC 9112 tells a recipient to
    // reject or replace: it would be taken apart differently by another reader.
    if (text.find('\0') != std::string_view::npos) return Plain(400, "a NUL in the request's head");
    for (std::size_t cr = text.find('\r'); cr != std::string_view::npos;
         cr = text.find('\r', cr + 1))
        if (cr + 1 < text.size() && text[cr + 1] != '\n')
            return Plain(400, "a CR that does not end a line");

    // method SP request-target SP HTTP-version, nothing more.
    const std::string_view requestLine = nextLine();
    const std::size_t space = requestLine.find(' ');
    const std::size_t last =
        requestLine.find(' ', space == std::string_view::npos ? space : space + 1);
    if (last == std::string_view::npos || requestLine.find(' ', last + 1) != std::string_view::npos)
        return Plain(400, "malformed request line");
    const std::string_view method = requestLine.substr(0, space);
    const std::string_view target = requestLine.substr(space + 1, last - space - 1);
    const std::string_view version = requestLine.substr(last + 1);
    const bool targetIsVisible = std::all_of(target.begin(), target.end(), [](char c) {
        return static_cast<unsigned char>(c) > ' ' && c != '\x7f';
    });
    if (!IsToken(method) || target.empty() || !targetIsVisible)
        return Plain(400, "malformed request line");
    if (version.size() != 8 || !version.starts_with("HTTP/") || !IsDigit(version[5]) ||
        version[6] != '.' || !IsDigit(version[7]))
        return Plain(400, "malformed HTTP version");
    // HTTP/1.0 and HTTP/1.1 are all the 1.x there is; a later minor is a probe, not a client.
    if (version[5] != '1') return Plain(505, "only HTTP/1.0 and HTTP/1.1 are served");
    if (version[7] != '0' && version[7] != '1')
        return Plain(400, std::string(version) + " is neither HTTP/1.0 nor HTTP/1.1");

    LocalRequest& request = head.request;
    request.method = method;
    request.target = target;
    request.path = DecodedPath(request.target.substr(0, request.target.find('?')));
    for (std::string_view line = nextLine(); !line.empty(); line = nextLine()) {
        // A line that goes on the one before it (obsolete folding) starts with whitespace.
        if (line.front() == ' ' || line.front() == '\t')
            return Plain(400, "a header line starts with whitespace");
        const std::size_t colon = line.find(':');
        if (colon == std::string_view::npos) return Plain(400, "a header line without a colon");
        const std::string_view name = line.substr(0, colon);
        if (!name.empty() && (name.back() == ' ' || name.back() == '\t'))
            return Plain(400, "whitespace between a header's name and its colon");
        if (!IsToken(name)) return Plain(400, "a header's name is not a token");
        if (request.headers.size() == headerCount)
            return Plain(431, "more than " + std::to_string(headerCount) + " headers");
        request.headers.emplace_back(name, Trimmed(line.substr(colon + 1)));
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
    // Dropped: closed without an answer at the end of the round (given up for another's body,
    // or its client gone).
    enum class Phase { Head, Body, Writing, Draining, Dropped };
    int socket = -1;
    std::string peer;
    Clock::time_point deadline;
    Phase phase = Phase::Head;
    PageBuffer received;           // the head as it comes, mapped at its first byte
    std::size_t headSearched = 0;  // how much of it has been searched for its end
    RequestHead head;
    PageBuffer body;  // mapped at the length the request claims
    std::string answer;
    std::size_t written = 0;
};

LocalHttpServer::LocalHttpServer(LocalServerLimits limits, Handler handler)
    : limits_(limits),
      handler_(std::move(handler)),
      wake_(::eventfd(0, EFD_CLOEXEC)),
      reserve_(::open("/dev/null", O_RDONLY | O_CLOEXEC)) {}

LocalHttpServer::~LocalHttpServer() {
    if (listener_ >= 0) ::close(listener_);
    if (wake_ >= 0) ::close(wake_);
    if (reserve_ >= 0) ::close(reserve_);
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
            // Dropped earlier in this round: closed below, never read.
            if (each.phase == Connection::Phase::Dropped)
                done[i] = true;
            else if (events != 0 && each.phase == Connection::Phase::Writing)
                done[i] = !Write(each);
            else if (events != 0)
                done[i] = stopped_ || !Read(each, connections);
            if (now >= each.deadline) done[i] = true;
        }
        for (std::size_t i = count; i-- > 0;) {
            if (!done[i] && connections[i].phase != Connection::Phase::Dropped) continue;
            ::close(connections[i].socket);
            connections.erase(connections.begin() + static_cast<std::ptrdiff_t>(i));
        }
        if (accepting && (polled[1].revents & POLLIN) != 0 && !stopped_ && !Accept(connections))
            acceptPaused = now + kNoDescriptorPause;
    }
    for (const Connection& each : connections) ::close(each.socket);
}

bool LocalHttpServer::Accept(std::vector<Connection>& connections) {
    if (reserve_ < 0) reserve_ = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    // Those accepted in this pass have not been read yet, so none of them goes for the next.
    std::size_t before = connections.size();
    // Room for one more: the oldest from before this pass that is not being answered goes, or the
    // oldest of all when every one is being answered. False when those of this pass should be
    // read first, or there is nothing to close.
    const auto makeRoom = [&connections, &before]() {
        std::size_t oldest = 0;
        while (oldest < before && connections[oldest].phase == Connection::Phase::Writing) ++oldest;
        if (oldest == before && (connections.size() > before || connections.empty())) return false;
        if (oldest == before) oldest = 0;
        ::close(connections[oldest].socket);
        connections.erase(connections.begin() + static_cast<std::ptrdiff_t>(oldest));
        --before;
        return true;
    };
    while (true) {
        // Full: the oldest goes, so that the newest (a browser's, likely) is served.
        if (connections.size() >= limits_.connections && !makeRoom()) return true;
        sockaddr_storage peer{};
        socklen_t length = sizeof(peer);
        const int sock = ::accept4(listener_, reinterpret_cast<sockaddr*>(&peer), &length,
                                   SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (sock < 0 && (errno == EMFILE || errno == ENFILE)) {
            // Out of descriptors: the same, so that real clients still get through.
            if (makeRoom()) continue;
            if (!connections.empty()) return true;
            if (RefuseOne()) continue;
            return false;
        }
        if (sock < 0) return true;
        Connection& connection = connections.emplace_back();
        connection.socket = sock;
        connection.peer = PeerOf(peer);
        connection.deadline = Clock::now() + limits_.deadline;
    }
}

bool LocalHttpServer::RefuseOne() {
    if (reserve_ < 0) return false;
    ::close(reserve_);
    const int sock = ::accept4(listener_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (sock >= 0) {
        // What the client sent is read first, so that the close is no reset that destroys the
        // answer on its way; a client that sends on and on is not waited for.
        char scratch[16 * 1024];
        for (int round = 0; round < 4 && ::recv(sock, scratch, sizeof(scratch), 0) > 0; ++round) {
        }
        const std::string& answer = NoDescriptorAnswer();
        if (::send(sock, answer.data(), answer.size(), MSG_NOSIGNAL) >= 0)
            ::shutdown(sock, SHUT_WR);
        ::close(sock);
    }
    reserve_ = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
    return sock >= 0;
}

bool LocalHttpServer::Read(Connection& connection, std::vector<Connection>& connections) {
    char scratch[16 * 1024];
    char* into = scratch;
    std::size_t room = sizeof(scratch);
    if (connection.phase == Connection::Phase::Head) {
        // Mapped at the first byte, so that a connection that sends nothing costs nothing.
        if (connection.received.Capacity() == 0 && !connection.received.Map(limits_.headerBytes)) {
            Answer(connection, Plain(503, "the server has no memory left for the request"));
            return true;
        }
        into = connection.received.End();
        room = connection.received.Room();
    } else if (connection.phase == Connection::Phase::Body) {
        into = connection.body.End();
        room = connection.body.Room();
    }
    const ssize_t got = ::recv(connection.socket, into, room, 0);
    if (got < 0) return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
    if (got == 0) return false;
    // Past its request, a client's bytes are read only to see its end.
    if (connection.phase == Connection::Phase::Draining) return true;
    if (connection.phase == Connection::Phase::Head) {
        connection.received.Took(static_cast<std::size_t>(got));
        TakeHead(connection, connections);
        if (connection.phase == Connection::Phase::Dropped) return false;
        if (connection.phase != Connection::Phase::Body) return true;
    } else {
        connection.body.Took(static_cast<std::size_t>(got));
    }
    if (connection.body.Room() > 0) return true;
    LocalRequest& request = connection.head.request;
    request.body = connection.body.View();
    LocalResponse response;
    try {
        response = handler_(request);
    } catch (const std::exception& error) {
        response = Plain(500, error.what());
    }
    Answer(connection, response);
    return true;
}

void LocalHttpServer::TakeHead(Connection& connection, std::vector<Connection>& connections) {
    const std::string_view received = connection.received.View();
    // A line's end may have come in the two bytes before this read's.
    const std::size_t from =
        connection.headSearched - std::min<std::size_t>(connection.headSearched, 2);
    connection.headSearched = received.size();
    const std::optional<HeadEnd> end = FindHeadEnd(received, from);
    if (!end) {
        if (connection.received.Room() == 0)
            Answer(connection, Plain(431, "the request's headers are larger than " +
                                              std::to_string(limits_.headerBytes) + " bytes"));
        return;
    }
    if (auto refusal =
            ReadRequestHead(received.substr(0, end->text), limits_.headerCount, connection.head)) {
        Answer(connection, *refusal);
        return;
    }
    RequestHead& head = connection.head;
    head.request.peer = connection.peer;
    connection.phase = Connection::Phase::Body;
    if (head.contentLength > std::min(limits_.bodyBytes, limits_.allBodiesBytes)) {
        head.request.bodyTooLarge = true;
        head.contentLength = 0;
    }
    if (head.contentLength > 0) {
        // Within what all bodies together may claim: the oldest connections still reading
        // theirs go first, as past the cap of connections.
        std::size_t claimed = 0;
        for (const Connection& each : connections) claimed += each.body.Capacity();
        for (Connection& each : connections) {
            if (claimed + head.contentLength <= limits_.allBodiesBytes) break;
            if (each.body.Capacity() == 0) continue;
            claimed -= each.body.Capacity();
            each.received.Release();
            each.body.Release();
            each.phase = Connection::Phase::Dropped;
        }
        if (!connection.body.Map(head.contentLength)) {
            Answer(connection, Plain(503, "the server has no memory left for the request's body"));
            return;
        }
        const std::string_view early = received.substr(end->bodyAt, head.contentLength);
        std::memcpy(connection.body.End(), early.data(), early.size());
        connection.body.Took(early.size());
        if (head.expectsContinue) {
            // Tiny, on a fresh connection: it fits the socket's buffer or the client is gone.
            static constexpr std::string_view kContinue = "HTTP/1.1 100 Continue\r\n\r\n";
            if (::send(connection.socket, kContinue.data(), kContinue.size(), MSG_NOSIGNAL) !=
                static_cast<ssize_t>(kContinue.size())) {
                connection.body.Release();
                connection.phase = Connection::Phase::Dropped;
            }
        }
    }
    connection.received.Release();
}

void LocalHttpServer::Answer(Connection& connection, const LocalResponse& response) {
    connection.answer = Serialized(response);
    connection.received.Release();
    connection.body.Release();
    connection.head = {};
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
    std::string().swap(connection.answer);
    ::shutdown(connection.socket, SHUT_WR);
    connection.phase = Connection::Phase::Draining;
    return !stopped_;
}

}  // namespace arbook
