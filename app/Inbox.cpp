#include "app/Inbox.h"

#include <fcntl.h>
#include <httplib.h>
#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <optional>
#include <thread>

#include "engine/http/FormEncoding.h"

namespace arbook {
namespace {

constexpr std::size_t kLargestBody = 1 << 20;

// Undoes the escapes of one key or value, or says which escape is broken.
Result<std::string> Unescape(std::string_view escaped) {
    std::size_t brokenAt = 0;
    std::optional<std::string> text = UnescapeFormText(escaped, &brokenAt);
    if (!text) return Failure("broken escape " + Quoted(escaped.substr(brokenAt, 3)));
    return *std::move(text);
}

// FromUtf8 replaces what is not UTF-8, so only well-formed bytes survive the round trip.
bool IsUtf8(const std::string& bytes) {
    return ToUtf8(FromUtf8(bytes)) == bytes;
}

std::string Printable(std::string_view utf8) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(utf8.size());
    for (const char c : utf8) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '\\') {
            out += "\\\\";
        } else if (c == '\n') {
            out += "\\n";
        } else if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (byte < 0x20 || byte == 0x7F) {
            out += "\\x";
            out.push_back(kHex[byte >> 4]);
            out.push_back(kHex[byte & 0x0F]);
        } else {
            out.push_back(c);
        }
    }
    return out;
}

// The media type alone, without parameters such as "; charset=UTF-8".
std::string_view MediaType(std::string_view contentType) {
    contentType = contentType.substr(0, contentType.find(';'));
    while (!contentType.empty() && contentType.back() == ' ') contentType.remove_suffix(1);
    return contentType;
}

bool SameLetters(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

// An address and port as the kernel reports a socket's, for comparing.
using Endpoint = std::string;

Endpoint EndpointOf(const sockaddr_storage& address) {
    if (address.ss_family == AF_INET) {
        const auto& ip = reinterpret_cast<const sockaddr_in&>(address);
        return std::string(reinterpret_cast<const char*>(&ip.sin_addr), sizeof(ip.sin_addr)) +
               std::to_string(ntohs(ip.sin_port));
    }
    if (address.ss_family == AF_INET6) {
        const auto& ip = reinterpret_cast<const sockaddr_in6&>(address);
        return std::string(reinterpret_cast<const char*>(&ip.sin6_addr), sizeof(ip.sin6_addr)) +
               std::to_string(ntohs(ip.sin6_port));
    }
    return {};
}

// Where a server bound to host:port listens, as httplib resolves it: the first address found.
Endpoint ListeningEndpoint(const std::string& host, int port) {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
    addrinfo* found = nullptr;
    if (::getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0) return {};
    sockaddr_storage address{};
    std::memcpy(&address, found->ai_addr,
                std::min<std::size_t>(found->ai_addrlen, sizeof(address)));
    ::freeaddrinfo(found);
    return EndpointOf(address);
}

// The local end of a socket that is connected to a peer; empty for any other descriptor.
Endpoint ConnectedEndpoint(int descriptor) {
    sockaddr_storage local{};
    socklen_t length = sizeof(local);
    if (::getsockname(descriptor, reinterpret_cast<sockaddr*>(&local), &length) != 0) return {};
    sockaddr_storage peer{};
    length = sizeof(peer);
    if (::getpeername(descriptor, reinterpret_cast<sockaddr*>(&peer), &length) != 0) return {};
    return EndpointOf(local);
}

// Ends the connections that the server accepted at `listening`, so that its workers return now
// and not after httplib's waits for an idle or slow client (five seconds, renewed by every byte).
// Each descriptor is looked at through a duplicate of our own: one that is closed and reused
// meanwhile is then seen for what it has become, and shutdown() never reaches the wrong socket.
void EndConnections(const Endpoint& listening) {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", error)) {
        const std::string name = entry.path().filename().string();
        int descriptor = -1;
        if (std::from_chars(name.data(), name.data() + name.size(), descriptor).ec != std::errc{})
            continue;
        const int mine = ::fcntl(descriptor, F_DUPFD_CLOEXEC, 0);
        if (mine < 0) continue;
        if (ConnectedEndpoint(mine) == listening) ::shutdown(mine, SHUT_RDWR);
        ::close(mine);
    }
}

}  // namespace

Result<FormFields> DecodeForm(std::string_view body) {
    FormFields fields;
    std::size_t number = 0;
    std::size_t begin = 0;
    while (begin <= body.size() && !body.empty()) {
        const std::size_t end = std::min(body.find('&', begin), body.size());
        const std::string_view pair = body.substr(begin, end - begin);
        const std::string which = "pair " + std::to_string(++number);
        const std::size_t equals = pair.find('=');
        if (pair.empty()) return Failure(which + " is empty");
        if (equals == std::string_view::npos) return Failure(which + " has no \"=\"");
        const auto key = Unescape(pair.substr(0, equals));
        if (!key) return Failure(which + ": " + key.Errors().front());
        const auto value = Unescape(pair.substr(equals + 1));
        if (!value) return Failure(which + ": " + value.Errors().front());
        if (!IsUtf8(*key) || !IsUtf8(*value)) return Failure(which + " is not UTF-8 text");
        fields.emplace_back(FromUtf8(*key), FromUtf8(*value));
        begin = end + 1;
    }
    return fields;
}

struct Inbox::Server {
    httplib::Server http;
    std::ostream& out;
    std::mutex outMutex;
    std::atomic<bool> serving = false;
    std::atomic<bool> stopRequested = false;
    Endpoint listening;  // empty until bound
    std::string bindError;

    explicit Server(std::ostream& stream) : out(stream) {}

    void Print(const std::string& block) {
        const std::lock_guard lock(outMutex);
        out << block << std::flush;
    }

    void Answer(const httplib::Request& request, httplib::Response& response,
                const httplib::ContentReader& reader) {
        const std::string path = Printable(request.path);
        const std::string contentType = request.get_header_value("Content-Type");
        const std::string_view type = MediaType(contentType);
        if (!SameLetters(type, "application/x-www-form-urlencoded")) {
            const std::string why = "Content-Type is \"" + Printable(type) +
                                    "\", not application/x-www-form-urlencoded";
            Print("POST " + path + " refused: " + why + "\n");
            response.status = 415;
            response.set_content(why + "\n", "text/plain; charset=utf-8");
            return;
        }
        std::string body;
        const bool whole = reader([&body](const char* data, std::size_t length) {
            body.append(data, length);
            return true;
        });
        if (!whole) {
            Print("POST " + path + " refused: the body is larger than " +
                  std::to_string(kLargestBody) + " bytes or was cut short\n");
            response.status = 413;
            return;
        }
        const auto fields = DecodeForm(body);
        if (!fields) {
            const std::string& error = fields.Errors().front();
            Print("POST " + path + " refused: " + error + "\n");
            response.status = 400;
            response.set_content("malformed form: " + error + "\n", "text/plain; charset=utf-8");
            return;
        }
        std::string block = "POST " + path + "\n";
        for (const auto& [key, value] : *fields) {
            block += "  " + Printable(ToUtf8(key)) + " = " + Printable(ToUtf8(value)) + "\n";
        }
        Print(block);
        response.status = 200;
        response.set_content("received " + std::to_string(fields->size()) + " answers\n",
                             "text/plain; charset=utf-8");
    }
};

Inbox::Inbox(std::ostream& out) : server_(std::make_unique<Server>(out)) {
    Server& server = *server_;
    // One request per connection: a stop then never waits on a client's idle connection.
    server.http.set_keep_alive_max_count(1);
    server.http.set_payload_max_length(kLargestBody);
    // httplib's default SO_REUSEPORT would let a second inbox share the port and take half the
    // posts; SO_REUSEADDR alone still allows a restart right after a stop.
    server.http.set_socket_options([](socket_t sock) {
        int yes = 1;
        ::setsockopt(sock, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof(yes));
    });
    // Reading the body ourselves also lifts httplib's 8 KiB limit on form bodies.
    server.http.Post(".*", [&server](const httplib::Request& request, httplib::Response& response,
                                     const httplib::ContentReader& reader) {
        server.Answer(request, response, reader);
    });
}

Inbox::~Inbox() {
    Stop();
}

int Inbox::Bind(const std::string& host, int port) {
    Server& server = *server_;
    errno = 0;
    const int bound = port == 0 ? server.http.bind_to_any_port(host)
                                : (server.http.bind_to_port(host, port) ? port : -1);
    // httplib keeps the errno of the bind() that failed; none when the host did not resolve.
    server.bindError = bound >= 0   ? std::string{}
                       : errno != 0 ? std::strerror(errno)
                                    : "the address does not resolve";
    if (bound >= 0) server.listening = ListeningEndpoint(host, bound);
    return bound;
}

const std::string& Inbox::BindError() const {
    return server_->bindError;
}

void Inbox::Serve() {
    Server& server = *server_;
    server.serving = true;
    if (!server.stopRequested) server.http.listen_after_bind();
    server.serving = false;
}

void Inbox::Stop() {
    Server& server = *server_;
    server.stopRequested = true;
    // httplib forgets a stop that comes before its loop runs: wait for the loop, which Serve()
    // enters at once after setting `serving`, or for Serve() to have returned.
    while (server.serving && !server.http.is_running()) std::this_thread::yield();
    server.http.stop();
    if (!server.listening.empty()) EndConnections(server.listening);
}

int RunInbox(const std::string& host, int port, std::ostream& out, std::atomic<bool>* stop) {
    Inbox inbox(out);
    const int bound = inbox.Bind(host, port);
    if (bound < 0) {
        out << "inbox: cannot listen on " << host << ":" << port << ": " << inbox.BindError()
            << " (choose another port with --port N, and point registration-endpoint and "
               "feedback-endpoint at it)\n"
            << std::flush;
        return 1;
    }
    out << "inbox: listening on http://" << host << ":" << bound << "/\n" << std::flush;
    if (stop == nullptr) {
        inbox.Serve();
        return 0;
    }
    std::thread server([&inbox] { inbox.Serve(); });
    while (!*stop) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    inbox.Stop();
    server.join();
    return 0;
}

}  // namespace arbook
