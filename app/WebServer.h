#pragma once
// `arbook serve`: the browser edition and a web bundle served from this machine for trying them,
// the site's static files at "/" and the bundle's at "/books/". Nothing but files of those two
// folders is ever sent: a request path is taken as a bundle path is (InBundle), so neither "..",
// an escape of it nor a symbolic link leads out.

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "backends/loopback/LocalHttpServer.h"
#include "core/Result.h"

namespace arbook {

// The media type a browser needs for a file of this name (by its extension, any case), with
// "; charset=utf-8" on text; application/octet-stream for an extension of no known type.
std::string MediaTypeOf(const std::filesystem::path& file);

// A "bytes=" Range header against a file of `size` bytes: the first and last byte wanted. None
// when the header asks for the whole file in effect or in a way this server does not take (more
// than one range, another unit): the whole file is then sent. `satisfiable` false when the one
// range lies past the file's end (416).
struct ByteRange {
    std::uintmax_t first = 0;
    std::uintmax_t last = 0;
    bool satisfiable = true;
};
std::optional<ByteRange> ParseRange(std::string_view header, std::uintmax_t size);

struct WebFolders {
    std::filesystem::path site;     // at "/"
    std::filesystem::path content;  // at "/books/"
};

// GET only (405 for another method). A folder's path gives its index.html. No answer is used
// from the HTTP cache unasked (Cache-Control: no-cache), so that a new build is seen at the next
// load and the service worker alone keeps what plays offline.
LocalResponse AnswerWebRequest(const WebFolders& folders, const LocalRequest& request);

// Serves `folders` on host:port (0: a free port) after one line "serve: http://HOST:PORT/ (site
// DIR, books DIR)", until *stop turns true. Exit code 0, or 1 after one line saying why when a
// folder is missing or the address cannot be bound.
int RunWebServer(const WebFolders& folders, const std::string& host, int port, std::ostream& out,
                 std::atomic<bool>* stop);

}  // namespace arbook
