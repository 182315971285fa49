#pragma once
// A small HTTP/1.1 server for the app's own listeners on this machine (the sign-in's redirect
// listener, the form inbox), which any local process or web page can reach. One thread serves
// every connection, so a client that stalls holds nobody else up, and every connection has a
// total deadline from its accept to its answer's last byte, not a wait renewed by each byte. The
// request line and headers, their count and the body are capped, so that no client makes it hold
// more than a few of them in memory. One request per connection, answered with
// "Connection: close".

#include <atomic>
#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/Result.h"

namespace arbook {

using HeaderFields = std::vector<std::pair<std::string, std::string>>;

struct LocalRequest {
    std::string method;
    std::string target;  // as sent: path and query, still escaped
    std::string path;    // the target before "?", %-escapes undone
    std::string peer;    // the client's address, as inet_ntop writes it
    HeaderFields headers;
    std::string body;
    // The body is larger than the server takes: it was not read, and `body` is empty.
    bool bodyTooLarge = false;

    // The value of every header called `name` (any case), in order.
    std::vector<std::string_view> Header(std::string_view name) const;
    // The query: the target after "?", still escaped.
    std::string_view Query() const;
};

struct LocalResponse {
    int status = 200;
    HeaderFields headers;  // besides Content-Length and Connection, which the server writes
    std::string body;
};

// The request's line and headers as the server reads them (the text up to the blank line), or
// the answer that refuses them.
struct RequestHead {
    LocalRequest request;
    std::size_t contentLength = 0;
    bool expectsContinue = false;
};
std::optional<LocalResponse> ReadRequestHead(std::string_view text, std::size_t headerCount,
                                             RequestHead& head);

struct LocalServerLimits {
    // From the accept to the last byte of the answer; past it the connection is closed.
    std::chrono::milliseconds deadline{10'000};
    std::size_t headerBytes = 16 * 1024;  // the request line and the headers together
    std::size_t headerCount = 64;
    std::size_t bodyBytes = 0;
    // Connections open at once; a new one past this closes the oldest.
    std::size_t connections = 256;
};

class LocalHttpServer {
  public:
    // Called on the serving thread for each whole request; it may block (the next connections
    // then wait in the kernel), and may call Stop(), whose answer is then still written.
    using Handler = std::function<LocalResponse(const LocalRequest&)>;

    LocalHttpServer(LocalServerLimits limits, Handler handler);
    ~LocalHttpServer();
    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;

    // Binds and listens at the first address `host` resolves to; port 0 takes a free one. Returns
    // the port, or a line saying why there is none ("Address already in use"). `reuseAddress`
    // allows a restart right after a stop; no other socket may ever share the port.
    Result<int> Bind(const std::string& host, int port, bool reuseAddress);

    // Answers requests until Stop(); returns at once when Stop() came first.
    void Serve();
    // From any thread, at any time, and for good: the port closes and every connection ends now,
    // but for answers already being written, which get half a second to go out.
    void Stop();

  private:
    struct Connection;
    void Accept(std::vector<Connection>& connections);
    // Reads what came; false when the connection is done with.
    bool Read(Connection& connection);
    void Answer(Connection& connection, const LocalResponse& response);
    bool Write(Connection& connection);

    const LocalServerLimits limits_;
    const Handler handler_;
    int listener_ = -1;
    int wake_ = -1;  // an eventfd, readable once Stop() came
    std::atomic<bool> stopped_ = false;
};

}  // namespace arbook
