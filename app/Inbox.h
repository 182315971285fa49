#pragma once
// The local form inbox: a small HTTP server that receives form posts and prints them, so that the
// bundled demo's forms post to a machine of the user's own and to no hosted form.

#include <atomic>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>

#include "backends/loopback/LocalHttpServer.h"
#include "core/Http.h"
#include "core/Result.h"

namespace arbook {

// The pairs of an application/x-www-form-urlencoded body, in order, repeated keys kept: "+" is a
// space and %XX a byte, and the bytes must be UTF-8. An empty body holds no pair. A malformed body
// gives no pairs and one line saying why.
Result<FormFields> DecodeForm(std::string_view body);

// Answers a POST of a form to any path with 200 and prints it as one block:
//   POST <path>
//     <key> = <value>        (one line per pair)
// A body that is not a form is answered with 400 (415 for another Content-Type, 413 past 1 MiB)
// and one line saying why; so is a post that a page of another site sent (403: an Origin that is
// not this machine, or Sec-Fetch-Site: cross-site). Whatever comes from the client (path, type,
// keys, values) is printed as ForTerminal escapes it (\n, \\, \u001b, \u202e), so that every
// block stays one line per pair and nothing reaches the terminal as a control. Prints are whole
// and flushed before the answer goes out. Every connection has the deadline and caps of `limits`
// (the body's cap is the inbox's own).
class Inbox {
  public:
    explicit Inbox(std::ostream& out, LocalServerLimits limits = {});
    ~Inbox();
    Inbox(const Inbox&) = delete;
    Inbox& operator=(const Inbox&) = delete;

    // Binds the address; port 0 takes any free port. Returns the port, or a line saying why the
    // address cannot be bound ("Address already in use").
    Result<int> Bind(const std::string& host, int port);
    // Answers requests until Stop(); returns at once when Stop() came first.
    void Serve();
    // Safe from any thread, before, during or after Serve(). Connections still open, idle or
    // halfway through a request, are ended, so that Serve() returns at once (within half a second
    // for an answer on its way out).
    void Stop();

  private:
    struct Server;
    std::unique_ptr<Server> server_;
};

// Runs an inbox on host:port, after a first line "inbox: listening on http://HOST:PORT/", until
// *stop turns true (looked at a few times a second) or, without `stop`, for ever. Exit code 0, or
// 1 after one line saying why when the address cannot be bound, with a hint to choose another
// port.
int RunInbox(const std::string& host, int port, std::ostream& out,
             std::atomic<bool>* stop = nullptr);

}  // namespace arbook
