#pragma once
// A small HTTP/1.1 server for the app's own listeners on this machine (the sign-in's redirect
// listener, the form inbox), which any local process or web page can reach. One thread serves
// every connection, so a client that stalls holds nobody else up, and every connection has a
// total deadline from its accept to its answer's last byte, not a wait renewed by each byte. The
// request line and headers, their count and the body are capped, and so are the bodies of all
// connections together, so that no crowd of clients makes it hold more than some 20 MiB. One
// request per connection, answered with "Connection: close".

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
    // The body, valid during the handler's call.
    std::string_view body;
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

// Where the head ends in the bytes that have come: after the request line and the header lines
// (each ended by CRLF or by a bare LF, which RFC 9112 lets a recipient take), the empty line, with
// or without its CR. `text` is the head up to that empty line; the body starts at `bodyAt`. None
// until the empty line has come. The search for a line's end begins at `from`, so that a head read
// piece by piece is not searched again from its start each time.
struct HeadEnd {
    std::size_t text = 0;
    std::size_t bodyAt = 0;
};
std::optional<HeadEnd> FindHeadEnd(std::string_view received, std::size_t from = 0);

// The request's line and headers as the server reads them (the text up to the empty line), or
// the answer that refuses them: 400 for anything RFC 9112 does not allow (a version other than
// HTTP/1.0 and HTTP/1.1, whitespace before a header's colon, a CR or NUL within a line), 505 for
// another major version, 431 past `headerCount` headers, 501 for a Transfer-Encoding.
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
    // The bodies of all connections together, as their Content-Lengths claim them: a body past
    // what is left closes the oldest connections still reading theirs. A larger body than this
    // is refused like one past `bodyBytes`.
    std::size_t allBodiesBytes = 16 << 20;
    // Connections open at once; a new one past this closes the oldest one not being answered.
    // So does a new one that finds the process out of descriptors.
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
    // Takes the connections waiting; false when accepting must pause for want of descriptors.
    bool Accept(std::vector<Connection>& connections);
    // With no descriptor left and no connection to give up, the reserve is spent on the next
    // client, which hears at once that it cannot be served; false when there is none to do it.
    bool RefuseOne();
    // Reads what came; false when the connection is done with.
    bool Read(Connection& connection, std::vector<Connection>& connections);
    void TakeHead(Connection& connection, std::vector<Connection>& connections);
    void Answer(Connection& connection, const LocalResponse& response);
    bool Write(Connection& connection);

    const LocalServerLimits limits_;
    const Handler handler_;
    int listener_ = -1;
    int wake_ = -1;  // an eventfd, readable once Stop() came
    // Held for the moment the process is out of descriptors and no connection can give its up:
    // closed, it lets the server accept the next client and tell it so at once.
    int reserve_ = -1;
    std::atomic<bool> stopped_ = false;
};

}  // namespace arbook
