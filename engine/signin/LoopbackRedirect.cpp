#include "engine/signin/LoopbackRedirect.h"

#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>

#include <atomic>
#include <stdexcept>
#include <thread>

namespace arbook {
namespace {

// Bound to 127.0.0.1, nobody else can connect; a request from elsewhere would mean the socket is
// not what it should be, and is refused all the same.
bool FromLoopback(const std::string& address) {
    in_addr ip{};
    return ::inet_pton(AF_INET, address.c_str(), &ip) == 1 && (ntohl(ip.s_addr) >> 24) == 127;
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

void Show(const RedirectPage& page, httplib::Response& response) {
    const std::string title = Escaped(page.title);
    std::string html = "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">";
    html += "<title>arbook: " + title + "</title></head>\n";
    html += "<body><h1>" + title + "</h1><p>" + Escaped(page.message) + "</p></body></html>\n";
    response.status = 200;
    // The address of the page carried the code: nothing may be fetched from it, or kept.
    response.set_header("Cache-Control", "no-store");
    response.set_header("Referrer-Policy", "no-referrer");
    response.set_header("Content-Security-Policy", "default-src 'none'");
    response.set_content(html, "text/html; charset=utf-8");
}

// The request's query as the browser sent it, still escaped.
std::string_view QueryOf(const httplib::Request& request) {
    const std::string_view target = request.target;
    const std::size_t mark = target.find('?');
    return mark == std::string_view::npos ? std::string_view{} : target.substr(mark + 1);
}

const RedirectPage kAlreadyAnswered{
    "Sign-in over",
    "This sign-in already has its answer. You can close this tab and go back to arbook."};

}  // namespace

struct LoopbackRedirect::Server {
    httplib::Server http;
    Answer answer;
    int port = -1;
    std::atomic<bool> answered = false;
    std::atomic<bool> finished = false;
    std::thread thread;
};

LoopbackRedirect::LoopbackRedirect(Answer answer) : server_(std::make_unique<Server>()) {
    Server& server = *server_;
    server.answer = std::move(answer);
    httplib::Server& http = server.http;
    http.set_address_family(AF_INET);
    // Neither SO_REUSEADDR nor httplib's default SO_REUSEPORT: no other socket may share the port.
    http.set_socket_options([](socket_t) {});
    // A few threads are plenty for one visit and a favicon.
    http.new_task_queue = [] { return new httplib::ThreadPool(4); };
    // One request per connection, and short waits for idle ones, so a stop is never held up for
    // long by a connection the browser keeps open.
    http.set_keep_alive_max_count(1);
    http.set_keep_alive_timeout(1);
    http.set_read_timeout(2, 0);
    http.set_write_timeout(2, 0);
    http.set_pre_routing_handler([](const httplib::Request& request, httplib::Response& response) {
        if (FromLoopback(request.remote_addr)) return httplib::Server::HandlerResponse::Unhandled;
        response.status = 403;
        return httplib::Server::HandlerResponse::Handled;
    });
    http.Get(std::string(kPath), [&server](const httplib::Request& request,
                                           httplib::Response& response) {
        // httplib hands HEAD to GET's handler; only the browser's own visit is the answer.
        if (request.method != "GET") {
            response.status = 405;
            return;
        }
        const RedirectPage page =
            server.answered.exchange(true) ? kAlreadyAnswered : server.answer(QueryOf(request));
        // Closed before the browser sees the page: once it does, the port is gone.
        server.http.stop();
        Show(page, response);
    });
    server.port = http.bind_to_any_port("127.0.0.1");
    if (server.port <= 0)
        throw std::runtime_error("cannot listen for the browser's answer on 127.0.0.1");
    // Always into the loop, even when a stop came first: httplib closes a bound socket only
    // when its loop is stopped, never one that did not listen, not even when it is destroyed.
    server.thread = std::thread([&server] {
        server.http.listen_after_bind();
        server.finished = true;
    });
}

LoopbackRedirect::~LoopbackRedirect() {
    Stop();
    server_->thread.join();
}

std::string LoopbackRedirect::RedirectUri() const {
    return "http://127.0.0.1:" + std::to_string(server_->port) + std::string(kPath);
}

void LoopbackRedirect::Stop() {
    Server& server = *server_;
    // httplib forgets a stop that comes before its loop runs: wait for the loop, which starts as
    // soon as the thread does, or for the thread to be past it.
    while (!server.http.is_running() && !server.finished) std::this_thread::yield();
    server.http.stop();
}

}  // namespace arbook
