// `arbook serve` on loopback: the site at "/" and the books at "/books/" with the types browsers
// insist on, ranges for media, and no byte of any other file of the machine, however the path is
// written.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <thread>

#include "app/WebServer.h"
#include "tests/support/HostileClients.h"
#include "tests/support/TempFolder.h"

namespace arbook {
namespace {

namespace fs = std::filesystem;

// Makes the missing parent folders first, since a stream does not. The stream is a temporary, so
// the file is written out and closed when the statement ends.
void Write(const fs::path& file, const std::string& bytes) {
    fs::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << bytes;
}

// A reply taken apart by `Parse`. A status of 0 means that what came back was not a complete HTTP
// head.
struct Answer {
    int status = 0;
    std::string head;
    std::string body;
    bool Has(const std::string& header) const {
        // Matches a whole header line, with the case and spacing as given: "Allow: GET" is not
        // found in "Allow: GET, HEAD". The first line of the head is the status line, so every
        // header has a line break before it.
        return head.find("\r\n" + header + "\r\n") != std::string::npos;
    }
};

Answer Parse(const std::string& raw) {
    Answer answer;
    const std::size_t end = raw.find("\r\n\r\n");
    // "HTTP/1.1 " takes 9 characters and the status the next 3, so anything under 12 has no status
    // to read.
    if (raw.size() < 12 || end == std::string::npos) return answer;
    answer.status = std::stoi(raw.substr(9, 3));
    // Keeps the line break that ends the last header, which `Has` needs to find that header too.
    answer.head = raw.substr(0, end + 2);
    answer.body = raw.substr(end + 4);
    return answer;
}

// Runs a real server on a free port for each test, over two small folders made for it, and talks
// to it in raw bytes.
class WebServerTest : public testing::Test {
  protected:
    void SetUp() override {
        Write(site() / "index.html", "<p>home</p>");
        // The length is given because the literal starts with a zero byte; without it the string
        // would come out empty.
        Write(site() / "arbook.wasm", std::string("\0asm\1\0\0\0", 8));
        Write(site() / "app.js", "export {}");
        Write(site() / "manifest.webmanifest", "{}");
        Write(site() / "help" / "index.html", "<p>help</p>");
        Write(site() / "notes.unknown", "?");
        Write(site() / "SHOUT.WASM", "!");
        Write(books() / "files.json", "{\"version\":\"1\"}");
        Write(books() / "audio" / "x.ogg", "0123456789");
        // Lies beside the two served folders, so a path that climbs one level out of either would
        // reach a file that exists. A refusal is then not just a file that was not found.
        Write(folder_.Path() / "secret.txt", "the secret");
        // Both links have names inside a served folder and targets outside it: one leads to a
        // file, the other to the whole parent folder.
        fs::create_symlink(folder_.Path() / "secret.txt", books() / "link-out.txt");
        fs::create_symlink(folder_.Path(), site() / "up");
        // Port 0 lets the system choose a free one. If binding fails, the assertion leaves before
        // the thread is started, and `TearDown` still runs; hence its `joinable` check.
        const auto bound = server_.Bind("127.0.0.1", 0, false);
        ASSERT_TRUE(bound) << bound.Error();
        port_ = *bound;
        serving_ = std::thread([this] { server_.Serve(); });
    }
    void TearDown() override {
        // The order matters: `join` waits for `Serve` to return, which it does once the server is
        // stopped.
        server_.Stop();
        if (serving_.joinable()) serving_.join();
    }

    fs::path site() const { return folder_.Path() / "site"; }
    fs::path books() const { return folder_.Path() / "books"; }

    // Writes the request by hand so that the target goes out exactly as given; an HTTP client
    // might tidy away the `..` that the tests are about. Each line in `headers` must bring its own
    // line break, as the blank line that ends the head is added right after.
    Answer Get(const std::string& target, const std::string& headers = "",
               const std::string& method = "GET") {
        return Parse(test::Exchange(
            port_, method + " " + target + " HTTP/1.1\r\nHost: x\r\n" + headers + "\r\n"));
    }

    test::TempFolder folder_;
    // Must come after `folder_`: members are initialised in the order of declaration, and `site()`
    // and `books()` read it.
    WebFolders folders_{site(), books()};
    LocalHttpServer server_{LocalServerLimits{}, [this](const LocalRequest& request) {
                                return AnswerWebRequest(folders_, request);
                            }};
    // Has to be joined before the fixture goes, since destroying a thread that is still joinable
    // ends the program.
    std::thread serving_;
    int port_ = 0;
};

TEST_F(WebServerTest, ServesEachFolderWithTheTypeBrowsersInsistOn) {
    struct Case {
        std::string target;
        std::string type;
        std::string body;
    };
    // Among the plain names are a query that must not become part of the file name, a folder with
    // and without its slash, an unknown ending that falls back to plain bytes, an ending in
    // capitals, and `%78`, which decodes to `x`.
    const Case cases[] = {
        {"/", "text/html; charset=utf-8", "<p>home</p>"},
        {"/index.html?v=2", "text/html; charset=utf-8", "<p>home</p>"},
        {"/arbook.wasm", "application/wasm", std::string("\0asm\1\0\0\0", 8)},
        {"/app.js", "text/javascript; charset=utf-8", "export {}"},
        {"/manifest.webmanifest", "application/manifest+json; charset=utf-8", "{}"},
        {"/help", "text/html; charset=utf-8", "<p>help</p>"},
        {"/help/", "text/html; charset=utf-8", "<p>help</p>"},
        {"/notes.unknown", "application/octet-stream", "?"},
        {"/SHOUT.WASM", "application/wasm", "!"},
        {"/books/files.json", "application/json; charset=utf-8", "{\"version\":\"1\"}"},
        {"/books/audio/x.ogg", "audio/ogg", "0123456789"},
        {"/books/audio/%78.ogg", "audio/ogg", "0123456789"},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.target);
        const Answer answer = Get(each.target);
        EXPECT_EQ(answer.status, 200);
        EXPECT_TRUE(answer.Has("Content-Type: " + each.type)) << answer.head;
        EXPECT_TRUE(answer.Has("X-Content-Type-Options: nosniff")) << answer.head;
        EXPECT_TRUE(answer.Has("Cache-Control: no-cache")) << answer.head;
        EXPECT_EQ(answer.body, each.body);
    }
}

TEST_F(WebServerTest, NoPathLeadsOutOfItsFolder) {
    // `%2e%2e` decodes to `..`. "/books/../site/index.html" would end at a page that is served
    // under another path and is refused all the same; "/books/" is a folder without an index page.
    const std::string targets[] = {
        "/../secret.txt",
        "/%2e%2e/secret.txt",
        "/books/../../secret.txt",
        "/books/%2E%2E/../secret.txt",
        "/books/link-out.txt",
        "/up/secret.txt",
        "//etc/passwd",
        "/books//etc/passwd",
        "/%00index.html",
        "/books/../site/index.html",
        "/missing.js",
        "/books/",
        "http://x/../secret.txt",
    };
    for (const std::string& target : targets) {
        SCOPED_TRACE(target);
        const Answer answer = Get(target);
        // Either status will do, as some targets may be refused as malformed and others as not
        // found.
        EXPECT_TRUE(answer.status == 404 || answer.status == 400) << answer.status;
        // The word is both in the file's content and in several of the targets, so an error page
        // that repeats the path would fail as well. "root:" is what a password file would show.
        EXPECT_EQ(answer.body.find("secret"), std::string::npos);
        EXPECT_EQ(answer.body.find("root:"), std::string::npos);
    }
}

TEST_F(WebServerTest, AnswersOneRangeAndSendsTheWholeFileForWhatItDoesNotTake) {
    struct Case {
        std::string range;
        int status;
        std::string contentRange;
        std::string body;
    };
    // The file has ten bytes, 0 to 9. "-3" asks for the last three, which start at 10 - 3 = 7;
    // "-30" asks for more than there are and gets all of them, still as 206. An end past the file
    // is cut to 9, while a start at 10 has nothing to give and is 416. Several ranges, a reversed
    // one, another unit or a non-number count as no range at all.
    const Case cases[] = {
        {"bytes=2-5", 206, "bytes 2-5/10", "2345"},
        {"bytes=7-", 206, "bytes 7-9/10", "789"},
        {"bytes=-3", 206, "bytes 7-9/10", "789"},
        {"bytes=-30", 206, "bytes 0-9/10", "0123456789"},
        {"bytes=8-100", 206, "bytes 8-9/10", "89"},
        {"bytes=0-0", 206, "bytes 0-0/10", "0"},
        {"bytes=10-", 416, "bytes */10", "the range lies past the file's end\n"},
        {"bytes=-0", 416, "bytes */10", "the range lies past the file's end\n"},
        {"bytes=0-1,4-5", 200, "", "0123456789"},
        {"bytes=5-2", 200, "", "0123456789"},
        {"items=0-1", 200, "", "0123456789"},
        {"bytes=x-1", 200, "", "0123456789"},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.range);
        const Answer answer = Get("/books/audio/x.ogg", "Range: " + each.range + "\r\n");
        EXPECT_EQ(answer.status, each.status);
        EXPECT_EQ(answer.body, each.body);
        // A whole file sent with 200 must not claim to be a part.
        if (each.contentRange.empty())
            EXPECT_EQ(answer.head.find("Content-Range"), std::string::npos) << answer.head;
        else
            EXPECT_TRUE(answer.Has("Content-Range: " + each.contentRange)) << answer.head;
    }
}

TEST_F(WebServerTest, RefusesEveryMethodButGet) {
    // HEAD is refused like the rest, though many servers answer it wherever they answer GET.
    for (const std::string method : {"POST", "PUT", "DELETE", "HEAD"}) {
        SCOPED_TRACE(method);
        const Answer answer = Get("/index.html", "", method);
        EXPECT_EQ(answer.status, 405);
        EXPECT_TRUE(answer.Has("Allow: GET")) << answer.head;
    }
}

TEST(RunWebServerTest, NamesAMissingFolderAndWhatMakesIt) {
    test::TempFolder folder;
    fs::create_directories(folder.Path() / "site");
    struct Case {
        WebFolders folders;
        std::string line;
    };
    // In each case the other folder exists, so the line can only be about the one that is missing.
    const Case cases[] = {
        {{folder.Path() / "nothing", folder.Path() / "site"},
         "serve: the site folder " + (folder.Path() / "nothing").string() +
             " is missing (scripts/build-web builds it)\n"},
        {{folder.Path() / "site", folder.Path() / "none"},
         "serve: the books folder " + (folder.Path() / "none").string() +
             " is missing (the build makes build/web-books)\n"},
    };
    for (const Case& each : cases) {
        std::ostringstream out;
        std::atomic<bool> stop = true;
        // Port 0 could be bound, so the exit code 1 comes from the folder.
        EXPECT_EQ(RunWebServer(each.folders, "127.0.0.1", 0, out, &stop), 1);
        EXPECT_EQ(out.str(), each.line);
    }
}

TEST_F(WebServerTest, RunWebServerSaysWhenItsPortIsTaken) {
    std::ostringstream out;
    // Nothing sets this flag, so the call has to come back by itself when it cannot listen.
    std::atomic<bool> stop = false;
    // The fixture's own server has held this port since `SetUp`.
    EXPECT_EQ(RunWebServer(folders_, "127.0.0.1", port_, out, &stop), 1);
    EXPECT_EQ(out.str(), "serve: cannot listen on 127.0.0.1:" + std::to_string(port_) +
                             ": Address already in use (choose another port with --port N)\n");
}

}  // namespace
}  // namespace arbook
