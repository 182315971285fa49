#pragma once
// The redirect listener of a native app's sign-in (RFC 8252, 7.3): an HTTP server on 127.0.0.1
// only, at a free port, that takes the browser's visit to the redirect address and then closes.
// It keeps listening past other paths (a browser asks for /favicon.ico: 404) and past a redirect
// without the sign-in's state (an error page), which any local process or web page could send.
// Requests that do not name 127.0.0.1 and the port as their Host are refused (403). It serves
// from a thread of its own, with a deadline and caps on every connection.

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "backends/loopback/LocalHttpServer.h"

namespace arbook {

// What the browser shows after the redirect; plain text, escaped into the page.
struct RedirectPage {
    std::string title;
    std::string message;
};

class LoopbackRedirect {
  public:
    // Called once, on the listener's thread, with the query (without the "?") of the redirect
    // that carries the state; it may block, and the browser waits for the page it returns.
    using Answer = std::function<RedirectPage(std::string_view query)>;
    static constexpr std::string_view kPath = "/oauth2/callback";

    // Binds and starts listening for the redirect that carries `state`; throws
    // std::runtime_error when no port can be had.
    LoopbackRedirect(std::string state, Answer answer, LocalServerLimits limits = {});
    // Stops and waits for the listener's thread: at once, whatever clients do, but for an answer
    // on its way out, which gets half a second.
    ~LoopbackRedirect();
    LoopbackRedirect(const LoopbackRedirect&) = delete;
    LoopbackRedirect& operator=(const LoopbackRedirect&) = delete;

    // http://127.0.0.1:PORT/oauth2/callback
    std::string RedirectUri() const;
    // From any thread: the port accepts no more connections, and those open end. The listener
    // closes it by itself before it answers the redirect.
    void Stop();

  private:
    struct Server;
    std::unique_ptr<Server> server_;
};

}  // namespace arbook
