/*
 * Receives form posts over HTTP and prints each accepted one as a block on a stream. Inbox passes
 * its calls to Server, which owns the HTTP server and gives it Answer as the handler. Answer
 * checks the method, the sender's site, the content type, the size and the form in that order, and
 * the first failure picks the status. RunInbox binds, then serves: on the calling thread without a
 * stop flag, on a second thread with one.
 */
#include "app/Inbox.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <algorithm>
#include <chrono>
#include <mutex>
#include <thread>

#include "backends/loopback/LocalHttpServer.h"
#include "engine/http/FormEncoding.h"

namespace arbook {
namespace {

constexpr std::size_t kLargestBody = 1 << 20;

// FromUtf8 replaces what is not UTF-8, so only well-formed bytes survive the round trip.
bool IsUtf8(const std::string& bytes) {
    return ToUtf8(FromUtf8(bytes)) == bytes;
}

// The media type alone, without parameters such as "; charset=UTF-8".
std::string_view MediaType(std::string_view contentType) {
    // Without a ";" find gives npos and substr keeps the whole text. "text/plain ; charset=UTF-8"
    // is cut to "text/plain " and then loses its last space.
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

// Whether an Origin names this machine: http or https, and 127.x.x.x, [::1] or localhost, with
// any port. "null" (a page from a file or a sandbox) does not.
bool LoopbackOrigin(std::string_view origin) {
    for (const std::string_view scheme : {"http://", "https://"}) {
        if (!origin.starts_with(scheme)) continue;
        std::string_view host = origin.substr(scheme.size());
        // The bracketed form is settled before the port is cut, since its own colons would end the
        // host at "[". What follows the bracket must be nothing or a port, so "[::1].example" is
        // refused.
        if (host.starts_with("[::1]")) return host == "[::1]" || host.starts_with("[::1]:");
        host = host.substr(0, host.find(':'));
        if (SameLetters(host, "localhost")) return true;
        in_addr ip{};
        return ::inet_pton(AF_INET, std::string(host).c_str(), &ip) == 1 &&
               (ntohl(ip.s_addr) >> 24) == 127;
    }
    return false;
}

// Refuses a post from a page of another site, which a browser says in Origin and Sec-Fetch-Site,
// with the header that says so; a post from this machine or from a program, which sends neither,
// passes.
Result<void> CheckSameSite(const LocalRequest& request) {
    for (const std::string_view site : request.Header("Sec-Fetch-Site"))
        if (SameLetters(site, "cross-site")) return Failure("Sec-Fetch-Site is cross-site");
    for (const std::string_view origin : request.Header("Origin"))
        if (!LoopbackOrigin(origin))
            return Failure("Origin " + Quoted(origin) + " is not this machine");
    return {};
}

LocalResponse Plain(int status, std::string text) {
    return {status, {{"Content-Type", "text/plain; charset=utf-8"}}, std::move(text) + "\n"};
}

}  // namespace

Result<FormFields> DecodeForm(std::string_view body) {
    FormFields fields;
    std::size_t number = 0;
    std::size_t begin = 0;
    // The "<=" lets one more turn run after a final "&": "a=1&" ends its first pair at 3, begins
    // again at 4, which is the size, and is refused with "pair 2 is empty". For "a=1" begin
    // becomes 4, past the size of 3, and the loop ends.
    while (begin <= body.size() && !body.empty()) {
        const std::size_t end = std::min(body.find('&', begin), body.size());
        const std::string_view pair = body.substr(begin, end - begin);
        const std::string which = "pair " + std::to_string(++number);
        const std::size_t equals = pair.find('=');
        if (pair.empty()) return Failure(which + " is empty");
        if (equals == std::string_view::npos) return Failure(which + " has no \"=\"");
        // Splitting comes before unescaping, so an escaped %26 or %3D stays part of the text. Only
        // the first "=" divides: "a=b=c" is the key "a" with the value "b=c".
        const auto key = UnescapeFormText(pair.substr(0, equals));
        if (!key) return Failure(which + ": " + key.Error());
        const auto value = UnescapeFormText(pair.substr(equals + 1));
        if (!value) return Failure(which + ": " + value.Error());
        if (!IsUtf8(*key) || !IsUtf8(*value)) return Failure(which + " is not UTF-8 text");
        fields.emplace_back(FromUtf8(*key), FromUtf8(*value));
        begin = end + 1;
    }
    return fields;
}

struct Inbox::Server {
    Server(std::ostream& stream, LocalServerLimits limits)
        : out(stream),
          http(limits, [this](const LocalRequest& request) { return Answer(request); }) {}

    // The lock spans the write and the flush, so blocks from answers running at once do not mix.
    void Print(const std::string& block) {
        const std::lock_guard lock(outMutex);
        out << block << std::flush;
    }

    LocalResponse Answer(const LocalRequest& request) {
        if (request.method != "POST") return Plain(404, "only POST");
        const std::string path = ForTerminal(request.path);
        if (const auto site = CheckSameSite(request); !site) {
            Print("POST " + path + " refused: a post from another site: " + site.Error() + "\n");
            return Plain(403, "a post from another site");
        }
        // A missing Content-Type leaves an empty type, which fails the comparison and ends in 415;
        // of several, the first counts.
        const auto contentTypes = request.Header("Content-Type");
        const std::string_view type =
            contentTypes.empty() ? std::string_view{} : MediaType(contentTypes.front());
        if (!SameLetters(type, "application/x-www-form-urlencoded")) {
            const std::string why = "Content-Type is \"" + ForTerminal(type) +
                                    "\", not application/x-www-form-urlencoded";
            Print("POST " + path + " refused: " + why + "\n");
            return Plain(415, why);
        }
        if (request.bodyTooLarge) {
            Print("POST " + path + " refused: the body is larger than " +
                  std::to_string(kLargestBody) + " bytes\n");
            return Plain(413, "the body is larger than " + std::to_string(kLargestBody) + " bytes");
        }
        const auto fields = DecodeForm(request.body);
        if (!fields) {
            const std::string error = fields.Error();
            Print("POST " + path + " refused: " + error + "\n");
            return Plain(400, "malformed form: " + error);
        }
        std::string block = "POST " + path + "\n";
        for (const auto& [key, value] : *fields)
            block += "  " + ForTerminal(ToUtf8(key)) + " = " + ForTerminal(ToUtf8(value)) + "\n";
        Print(block);
        return Plain(200, "received " + std::to_string(fields->size()) + " answers");
    }

    std::ostream& out;
    std::mutex outMutex;
    // Declared last, so it is destroyed first: its handler uses this object, the stream and the
    // mutex.
    LocalHttpServer http;
};

Inbox::Inbox(std::ostream& out, LocalServerLimits limits)
    : server_(std::make_unique<Server>(out, [limits] {
          // Works on a copy, so whatever body limit the caller gave is replaced while the other
          // limits stay.
          LocalServerLimits taken = limits;
          taken.bodyBytes = kLargestBody;
          return taken;
      }())) {}

Inbox::~Inbox() {
    Stop();
}

Result<int> Inbox::Bind(const std::string& host, int port) {
    // SO_REUSEADDR allows a restart right after a stop; a second inbox still cannot share the
    // port and take half the posts.
    return server_->http.Bind(host, port, true);
}

void Inbox::Serve() {
    server_->http.Serve();
}

void Inbox::Stop() {
    server_->http.Stop();
}

int RunInbox(const std::string& host, int port, std::ostream& out, std::atomic<bool>* stop) {
    Inbox inbox(out);
    const Result<int> bound = inbox.Bind(host, port);
    if (!bound) {
        out << "inbox: cannot listen on " << host << ":" << port << ": " << bound.Error()
            << " (choose another port with --port N, and point registration-endpoint and "
               "feedback-endpoint at it)\n"
            << std::flush;
        return 1;
    }
    out << "inbox: listening on http://" << host << ":" << *bound << "/\n" << std::flush;
    if (stop == nullptr) {
        inbox.Serve();
        return 0;
    }
    // Serve blocks, so it gets its own thread while this one looks at the flag every 100 ms.
    std::thread server([&inbox] { inbox.Serve(); });
    while (!*stop) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // Stop makes Serve return, without which the join would wait for ever. The join must come
    // before inbox goes out of scope, because the thread still uses it.
    inbox.Stop();
    server.join();
    return 0;
}

}  // namespace arbook
