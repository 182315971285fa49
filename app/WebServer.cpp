/*
 * Serves a site folder and a books folder over HTTP, to GET requests only, whole or one byte range
 * at a time. RunWebServer checks both folders, binds the port and runs the server on a second
 * thread until the stop flag turns true. For each request AnswerWebRequest lets FileFor turn the
 * path into a file, reads that file afresh, and lets ParseRange decide which part goes out. No
 * file is kept between requests, so a changed one is served at the next.
 */
#include "app/WebServer.h"

#include <algorithm>
#include <charconv>
#include <chrono>
#include <system_error>
#include <thread>
#include <tuple>
#include <utility>

#include "engine/base/FileReading.h"

namespace arbook {
namespace {

namespace fs = std::filesystem;

// The largest file sent: whole videos and the WebAssembly module fit, a stray disk image does not.
constexpr std::uintmax_t kLargestFile = Megabytes(512);

// The extension has its dot and must be in lower case: MediaTypeOf lowers the file's extension
// before comparing, so a row with capitals would not match.
struct MediaType {
    std::string_view extension;
    std::string_view type;
};

// Browsers refuse to compile a module, run a worker or a script module, or take a manifest whose
// type is wrong, and with nosniff they guess none.
constexpr MediaType kMediaTypes[] = {
    {".html", "text/html; charset=utf-8"},
    {".js", "text/javascript; charset=utf-8"},
    {".mjs", "text/javascript; charset=utf-8"},
    {".css", "text/css; charset=utf-8"},
    {".wasm", "application/wasm"},
    {".json", "application/json; charset=utf-8"},
    {".map", "application/json; charset=utf-8"},
    {".webmanifest", "application/manifest+json; charset=utf-8"},
    {".gltf", "model/gltf+json"},
    {".glb", "model/gltf-binary"},
    {".png", "image/png"},
    {".jpg", "image/jpeg"},
    {".jpeg", "image/jpeg"},
    {".svg", "image/svg+xml"},
    {".webp", "image/webp"},
    {".ico", "image/x-icon"},
    {".wav", "audio/wav"},
    {".mp3", "audio/mpeg"},
    {".m4a", "audio/mp4"},
    {".ogg", "audio/ogg"},
    {".opus", "audio/ogg"},
    {".mp4", "video/mp4"},
    {".webm", "video/webm"},
    {".woff2", "font/woff2"},
    {".ttf", "font/ttf"},
    {".otf", "font/otf"},
    {".txt", "text/plain; charset=utf-8"},
    {".tsv", "text/tab-separated-values; charset=utf-8"},
    {".script", "text/plain; charset=utf-8"},
    {".pdf", "application/pdf"},
};

char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c;
}

LocalResponse Plain(int status, std::string text) {
    return {status,
            {{"Content-Type", "text/plain; charset=utf-8"}, {"X-Content-Type-Options", "nosniff"}},
            std::move(text) + "\n"};
}

std::optional<std::uintmax_t> Number(std::string_view text) {
    if (text.empty()) return std::nullopt;
    std::uintmax_t value = 0;
    // from_chars takes no sign or leading space for an unsigned value and reports overflow as an
    // error. The check on end refuses trailing text, so "12a" is no number rather than 12.
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// The file a request path names: "/books/..." in the bundle, anything else in the site; a folder
// gives its index.html. None for a path that leads out of its folder.
std::optional<fs::path> FileFor(const WebFolders& folders, std::string_view path) {
    if (path.empty() || path.front() != '/' || path.find('\0') != std::string_view::npos)
        return std::nullopt;
    constexpr std::string_view books = "/books";
    fs::path root = folders.site;
    std::string_view rest = path.substr(1);
    // The slash in the prefix keeps a name such as "/bookshelf" in the site.
    if (path == books || path.starts_with("/books/")) {
        root = folders.content;
        // "/books/a.png" drops 7 characters and leaves "a.png". "/books" has only 6, and substr
        // would throw for a start of 7, so min holds it at 6 and the rest is empty.
        rest = path.substr(std::min(path.size(), books.size() + 1));
    }
    std::string named(rest);
    if (named.empty() || named.back() == '/') named += "index.html";
    auto file = InBundle(root, named);
    std::error_code error;
    // Catches a folder asked for without its final slash: "docs" becomes "docs/index.html". With
    // the error code, a failed look-up counts as no folder instead of throwing.
    if (file && fs::is_directory(*file, error)) file = InBundle(root, named + "/index.html");
    return file;
}

}  // namespace

std::string MediaTypeOf(const fs::path& file) {
    std::string extension = file.extension().string();
    // Lowered so that "COVER.PNG" gets the type of ".png".
    std::transform(extension.begin(), extension.end(), extension.begin(), Lower);
    for (const MediaType& each : kMediaTypes)
        if (each.extension == extension) return std::string(each.type);
    return "application/octet-stream";
}

// Has three outcomes: no value for a header that is malformed or asks for several ranges, which
// the caller ignores and sends the whole file; a range marked unsatisfiable, which becomes 416;
// and a range with both ends inclusive and inside the file.
std::optional<ByteRange> ParseRange(std::string_view header, std::uintmax_t size) {
    constexpr std::string_view unit = "bytes=";
    if (!header.starts_with(unit) || header.find(',') != std::string_view::npos)
        return std::nullopt;
    const std::string_view wanted = header.substr(unit.size());
    const std::size_t dash = wanted.find('-');
    if (dash == std::string_view::npos) return std::nullopt;
    const auto first = Number(wanted.substr(0, dash));
    const auto last = Number(wanted.substr(dash + 1));
    // Number gives none for missing and for malformed text alike, so the dash's place tells them
    // apart: "-5" has no first number, while "x-5" has a bad one.
    if (dash > 0 && !first) return std::nullopt;
    if (!first) {
        // "-N": the last N bytes.
        if (!last) return std::nullopt;
        // Settled first, so that size - 1 below cannot wrap round for an empty file.
        if (*last == 0 || size == 0) return ByteRange{0, 0, false};
        // For 1000 bytes "-200" gives 800 to 999; "-5000" is held to the size and gives 0 to 999.
        return ByteRange{size - std::min(*last, size), size - 1, true};
    }
    if (dash + 1 < wanted.size() && !last) return std::nullopt;
    if (last && *last < *first) return std::nullopt;
    // Also catches an empty file, as any first is at least 0, so size - 1 cannot wrap below. For
    // 1000 bytes both "900-" and "900-5000" give 900 to 999.
    if (*first >= size) return ByteRange{*first, *first, false};
    return ByteRange{*first, last ? std::min(*last, size - 1) : size - 1, true};
}

LocalResponse AnswerWebRequest(const WebFolders& folders, const LocalRequest& request) {
    if (request.method != "GET") {
        LocalResponse refused = Plain(405, "only GET");
        refused.headers.emplace_back("Allow", "GET");
        return refused;
    }
    const auto file = FileFor(folders, request.path);
    if (!file) return Plain(404, "not found");
    // A file that cannot be read gets the same 404 as a path that names none.
    const auto bytes = ReadFileBytes(*file, kLargestFile);
    if (!bytes) return Plain(404, "not found");
    const std::uintmax_t size = bytes->size();

    LocalResponse response;
    response.headers = {{"Content-Type", MediaTypeOf(*file)},
                        {"X-Content-Type-Options", "nosniff"},
                        {"Cache-Control", "no-cache"},
                        {"Accept-Ranges", "bytes"}};
    // Several Range headers are treated like none, and the whole file goes out.
    const auto ranges = request.Header("Range");
    const auto range = ranges.size() == 1 ? ParseRange(ranges.front(), size) : std::nullopt;
    if (range && !range->satisfiable) {
        LocalResponse refused = Plain(416, "the range lies past the file's end");
        refused.headers.emplace_back("Content-Range", "bytes */" + std::to_string(size));
        return refused;
    }
    if (range) {
        response.status = 206;
        response.headers.emplace_back("Content-Range", "bytes " + std::to_string(range->first) +
                                                           "-" + std::to_string(range->last) + "/" +
                                                           std::to_string(size));
        // Both ends are inclusive, hence the + 1: 800 to 999 is 200 bytes.
        response.body = bytes->substr(static_cast<std::size_t>(range->first),
                                      static_cast<std::size_t>(range->last - range->first + 1));
        return response;
    }
    response.body = std::move(*bytes);
    return response;
}

int RunWebServer(const WebFolders& folders, const std::string& host, int port, std::ostream& out,
                 std::atomic<bool>* stop) {
    for (const auto& [folder, what, hint] :
         {std::tuple{folders.site, "the site", "scripts/build-web builds it"},
          std::tuple{folders.content, "the books", "the build makes build/web-books"}}) {
        std::error_code error;
        if (!fs::is_directory(folder, error)) {
            out << "serve: " << what << " folder " << folder.string() << " is missing (" << hint
                << ")\n"
                << std::flush;
            return 1;
        }
    }
    LocalServerLimits limits;
    // A whole video or module over a slow emulated link still goes out.
    limits.deadline = std::chrono::minutes(2);
    LocalHttpServer server(limits, [&folders](const LocalRequest& request) {
        return AnswerWebRequest(folders, request);
    });
    const Result<int> bound = server.Bind(host, port, true);
    if (!bound) {
        out << "serve: cannot listen on " << host << ":" << port << ": " << bound.Error()
            << " (choose another port with --port N)\n"
            << std::flush;
        return 1;
    }
    // Shows the port Bind returned, which may differ from the one asked for.
    out << "serve: http://" << host << ":" << *bound << "/ (site " << folders.site.string()
        << ", books " << folders.content.string() << ")\n"
        << std::flush;
    std::thread serving([&server] { server.Serve(); });
    while (stop == nullptr || !*stop) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // Stop lets Serve return so that the join can finish; the thread uses server, and its handler
    // folders, until then.
    server.Stop();
    serving.join();
    return 0;
}

}  // namespace arbook
