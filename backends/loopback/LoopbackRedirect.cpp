#include "backends/loopback/LoopbackRedirect.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <stdexcept>
#include <thread>

#include "backends/loopback/LocalHttpServer.h"
#include "engine/http/FormEncoding.h"

namespace arbook {
namespace {

// Bound to 127.0.0.1, nobody else can connect; a request from elsewhere would mean the socket is
// not what it should be, and is refused all the same.
bool FromLoopback(const std::string& address) {
    in_addr ip{};
    return ::inet_pton(AF_INET, address.c_str(), &ip) == 1 && (ntohl(ip.s_addr) >> 24) == 127;
}

// Whether the query carries `state` once, and that one. A web page that found the port, or
// another local process, cannot know it.
bool CarriesState(std::string_view query, std::string_view state) {
    int found = 0;
    bool same = false;
    while (!query.empty()) {
        const std::size_t end = query.find('&');
        const std::string_view pair = query.substr(0, end);
        query = end == std::string_view::npos ? std::string_view{} : query.substr(end + 1);
        const std::size_t equals = pair.find('=');
        if (equals == std::string_view::npos) continue;
        const auto key = UnescapeFormText(pair.substr(0, equals));
        if (!key || *key != "state") continue;
        ++found;
        const auto value = UnescapeFormText(pair.substr(equals + 1));
        same = value && *value == state;
    }
    return found == 1 && same;
}

std::string Escaped(std::string_view text) {
    std::string out;
    for (const char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&#39;";
                break;
            default:
                out.push_back(c);
        }
    }
    return out;
}

LocalResponse Shown(int status, const RedirectPage& page) {
    const std::string title = Escaped(page.title);
    std::string html = "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">";
    html += "<title>arbook: " + title + "</title></head>\n";
    html += "<body><h1>" + title + "</h1><p>" + Escaped(page.message) + "</p></body></html>\n";
    // The address of the page carried the code: nothing may be fetched from it, or kept.
    return {status,
            {{"Cache-Control", "no-store"},
             {"Referrer-Policy", "no-referrer"},
             {"Content-Security-Policy", "default-src 'none'"},
             {"Content-Type", "text/html; charset=utf-8"}},
            std::move(html)};
}

LocalResponse Refused(int status, const char* why) {
    return {status, {{"Content-Type", "text/plain; charset=utf-8"}}, std::string(why) + "\n"};
}

const RedirectPage kNotThisSignIn{
    "Not this sign-in",
    "This page did not come from the sign-in that arbook is waiting for, which goes on waiting. "
    "You can close this tab."};

}  // namespace

struct LoopbackRedirect::Server {
    Server(std::string expected, Answer answerer, LocalServerLimits limits)
        : state(std::move(expected)),
          answer(std::move(answerer)),
          http(limits, [this](const LocalRequest& request) { return Handle(request); }) {}

    LocalResponse Handle(const LocalRequest& request) {
        if (!FromLoopback(request.peer)) return Refused(403, "refused: not from this machine");
        // A page elsewhere that reaches the port through a name of its own (DNS rebinding) sends
        // that name: only the address of the redirect itself is served.
        const auto hosts = request.Header("Host");
        if (hosts.size() != 1 || hosts.front() != host)
            return Refused(403, "refused: not the address of this sign-in");
        if (request.path != kPath) return Refused(404, "not found");
        // HEAD and the rest: only the browser's own visit is the answer.
        if (request.method != "GET") return Refused(405, "only GET");
        if (!CarriesState(request.Query(), state)) return Shown(400, kNotThisSignIn);
        const RedirectPage page = answer(request.Query());
        // Closed before the browser sees the page: once it does, the port is gone.
        http.Stop();
        return Shown(200, page);
    }

    const std::string state;
    const Answer answer;
    std::string host;  // 127.0.0.1:PORT
    int port = -1;
    LocalHttpServer http;
    std::thread thread;
};

LoopbackRedirect::LoopbackRedirect(std::string state, Answer answer, LocalServerLimits limits)
    : server_(std::make_unique<Server>(std::move(state), std::move(answer), limits)) {
    Server& server = *server_;
    // No SO_REUSEADDR: no other socket may share the port.
    const Result<int> bound = server.http.Bind("127.0.0.1", 0, false);
    if (!bound) throw std::runtime_error("cannot listen for the browser's answer on 127.0.0.1");
    server.port = *bound;
    server.host = "127.0.0.1:" + std::to_string(server.port);
    server.thread = std::thread([&server] { server.http.Serve(); });
}

LoopbackRedirect::~LoopbackRedirect() {
    Stop();
    server_->thread.join();
}

std::string LoopbackRedirect::RedirectUri() const {
    return "http://127.0.0.1:" + std::to_string(server_->port) + std::string(kPath);
}

void LoopbackRedirect::Stop() {
    server_->http.Stop();
}

}  // namespace arbook
