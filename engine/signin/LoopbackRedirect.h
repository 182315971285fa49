#pragma once
// The redirect listener of a native app's sign-in (RFC 8252, 7.3): an HTTP server on 127.0.0.1
// only, at a free port, that takes the browser's visit to the redirect address and then closes.
// Other paths (a browser asks for /favicon.ico) are answered 404 and it keeps listening. It serves
// from threads of its own.

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace arbook {

// What the browser shows after the redirect; plain text, escaped into the page.
struct RedirectPage {
    std::string title;
    std::string message;
};

class LoopbackRedirect {
  public:
    // Called once, on a listener thread, with the redirect's query (without the "?"); it may
    // block, and the browser waits for the page it returns.
    using Answer = std::function<RedirectPage(std::string_view query)>;
    static constexpr std::string_view kPath = "/oauth2/callback";

    // Binds and starts listening; throws std::runtime_error when no port can be had.
    explicit LoopbackRedirect(Answer answer);
    // Stops and waits for the listener's threads. A connection a browser opened ahead of time
    // and left idle holds that up for at most the one-second keep-alive wait.
    ~LoopbackRedirect();
    LoopbackRedirect(const LoopbackRedirect&) = delete;
    LoopbackRedirect& operator=(const LoopbackRedirect&) = delete;

    // http://127.0.0.1:PORT/oauth2/callback
    std::string RedirectUri() const;
    // From any thread: the port accepts no more connections. The listener closes it by itself
    // before it answers the redirect.
    void Stop();

  private:
    struct Server;
    std::unique_ptr<Server> server_;
};

}  // namespace arbook
