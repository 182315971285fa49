// The loopback servers' HTTP/1.1 server over real sockets: heads read as RFC 9112 allows and
// refused at once where it does not, the bodies of all connections held within one bound, and
// real clients still served when the process is out of descriptors (in a child process, whose
// limit the test lowers).

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <thread>
#include <vector>

#include "backends/loopback/LocalHttpServer.h"
#include "tests/support/HostileClients.h"

namespace arbook {
namespace {

// Answers every request with its method, path and body; 413 for a body it was not given.
LocalResponse Echo(const LocalRequest& request) {
    if (request.bodyTooLarge) return {413, {}, "too large\n"};
    return {200, {}, request.method + " " + request.path + " " + std::string(request.body)};
}

// Long enough that a request left unanswered shows as no answer within the clients' 20 s.
LocalServerLimits Patient() {
    LocalServerLimits limits;
    limits.deadline = std::chrono::milliseconds(60'000);
    limits.bodyBytes = 64 * 1024;
    return limits;
}

// A server on a free port of 127.0.0.1, serving from a thread of its own until the end of scope.
struct Serving {
    explicit Serving(LocalServerLimits limits) : server(limits, Echo) {
        const Result<int> bound = server.Bind("127.0.0.1", 0, false);
        EXPECT_TRUE(bound) << bound.Error();
        port = bound ? *bound : 0;
        thread = std::thread([this] { server.Serve(); });
    }
    ~Serving() {
        server.Stop();
        thread.join();
    }
    LocalHttpServer server;
    int port = -1;
    std::thread thread;
};

int Status(const std::string& answer) {
    return answer.starts_with("HTTP/1.1 ") ? std::stoi(answer.substr(9, 3)) : 0;
}

std::string Body(const std::string& answer) {
    const std::size_t end = answer.find("\r\n\r\n");
    return end == std::string::npos ? std::string{} : answer.substr(end + 4);
}

TEST(LocalHttpServerTest, ReadsHeadsAsRfc9112AllowsAndRefusesTheRestAtOnce) {
    Serving serving(Patient());
    const struct {
        const char* name;
        std::string request;
        int status;
        std::string echoed;  // for a 200
    } cases[] = {
        {"CRLF throughout", "GET /a HTTP/1.1\r\nHost: x\r\n\r\n", 200, "GET /a "},
        {"HTTP/1.0", "GET /a HTTP/1.0\r\n\r\n", 200, "GET /a "},
        {"bare LF throughout", "POST /a HTTP/1.1\nContent-Length: 3\n\nabc", 200, "POST /a abc"},
        {"LF lines, then a CRLF empty line", "POST /a HTTP/1.1\nContent-Length: 3\n\r\nabc", 200,
         "POST /a abc"},
        {"CRLF lines, then a bare LF empty line", "POST /a HTTP/1.1\r\nContent-Length: 3\r\n\nabc",
         200, "POST /a abc"},
        {"a LF request line and nothing else", "GET /a HTTP/1.1\n\r\n", 200, "GET /a "},
        {"a later 1.x", "GET /a HTTP/1.9\r\n\r\n", 400, ""},
        {"HTTP/1.2", "GET /a HTTP/1.2\r\n\r\n", 400, ""},
        {"two digits of minor", "GET /a HTTP/1.10\r\n\r\n", 400, ""},
        {"no minor", "GET /a HTTP/1.\r\n\r\n", 400, ""},
        {"lower case", "GET /a http/1.1\r\n\r\n", 400, ""},
        {"another major", "GET /a HTTP/2.0\r\n\r\n", 505, ""},
        {"HTTP/0.9", "GET /a HTTP/0.9\r\n\r\n", 505, ""},
        {"a space after the version", "GET /a HTTP/1.1 \r\n\r\n", 400, ""},
        {"two spaces after the method", "GET  /a HTTP/1.1\r\n\r\n", 400, ""},
        {"a space in the target", "GET /a b HTTP/1.1\r\n\r\n", 400, ""},
        {"a method that is no token", "G(T /a HTTP/1.1\r\n\r\n", 400, ""},
        {"a space before a colon", "GET /a HTTP/1.1\r\nHost : x\r\n\r\n", 400, ""},
        {"a tab before a colon", "GET /a HTTP/1.1\r\nHost\t: x\r\n\r\n", 400, ""},
        {"Content-Length with a space before its colon",
         "POST /a HTTP/1.1\r\nContent-Length : 3\r\n\r\nabc", 400, ""},
        {"a name that is no token", "GET /a HTTP/1.1\r\nX A: 1\r\n\r\n", 400, ""},
        {"no name", "GET /a HTTP/1.1\r\n: 1\r\n\r\n", 400, ""},
        {"no colon", "GET /a HTTP/1.1\r\nHost\r\n\r\n", 400, ""},
        {"a folded line", "GET /a HTTP/1.1\r\nX-A: 1\r\n 2\r\n\r\n", 400, ""},
        {"a bare CR in a value", "GET /a HTTP/1.1\r\nX-A: 1\r2\r\n\r\n", 400, ""},
        {"a NUL in a value", std::string("GET /a HTTP/1.1\r\nX-A: 1") + '\0' + "2\r\n\r\n", 400,
         ""},
        {"a chunked body", "POST /a HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n", 501, ""},
        {"two lengths", "POST /a HTTP/1.1\r\nContent-Length: 1\r\nContent-Length: 1\r\n\r\na", 400,
         ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string answer = test::Exchange(serving.port, c.request);
        EXPECT_EQ(Status(answer), c.status) << answer;
        if (c.status == 200) {
            EXPECT_EQ(Body(answer), c.echoed);
        } else {
            // A refusal says why in one line.
            EXPECT_EQ(Body(answer).find('\n'), Body(answer).size() - 1) << answer;
        }
    }
}

// A connection that has sent a head claiming `length` bytes of body and waited for the server's
// 100 Continue, so that the server has taken its head (and made room for its body) when this
// returns; -1 when no 100 Continue came.
int Claiming(int port, std::size_t length) {
    const int sock = test::ConnectLoopback(port);
    const std::string head =
        "POST /f HTTP/1.1\r\nExpect: 100-continue\r\nContent-Length: " + std::to_string(length) +
        "\r\n\r\n";
    ::send(sock, head.data(), head.size(), MSG_NOSIGNAL);
    const timeval bound{20, 0};
    ::setsockopt(sock, SOL_SOCKET, SO_RCVTIMEO, &bound, sizeof(bound));
    const std::string expected = "HTTP/1.1 100 Continue\r\n\r\n";
    std::string got(expected.size(), '\0');
    if (::recv(sock, got.data(), got.size(), MSG_WAITALL) != static_cast<ssize_t>(got.size()) ||
        got != expected) {
        ::close(sock);
        return -1;
    }
    return sock;
}

// The rest of the exchange on a connection: the body sent, then what comes back up to the close.
std::string Finish(int sock, const std::string& body) {
    ::send(sock, body.data(), body.size(), MSG_NOSIGNAL);
    return test::ReadToClose(sock);
}

// Whether the server closed the connection without a word, waiting up to 5 s for it.
bool ClosedUnanswered(int sock) {
    pollfd ready{sock, POLLIN | POLLRDHUP, 0};
    char byte = 0;
    return ::poll(&ready, 1, 5000) == 1 && ::recv(sock, &byte, 1, MSG_DONTWAIT) <= 0;
}

TEST(LocalHttpServerTest, TheBodiesOfAllConnectionsTogetherStayWithinTheirBound) {
    LocalServerLimits limits = Patient();
    constexpr std::size_t kBody = 64 * 1024;
    limits.bodyBytes = 4 * kBody;
    limits.allBodiesBytes = 4 * kBody;
    Serving serving(limits);
    const std::string body(kBody, 'b');

    // Eight bodies claimed at once, room for four: each past the fourth closes the oldest.
    std::vector<int> claims;
    for (std::size_t i = 0; i < 8; ++i) claims.push_back(Claiming(serving.port, kBody));
    for (std::size_t i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        ASSERT_GE(claims[i], 0);
        if (i < 4) {
            EXPECT_TRUE(ClosedUnanswered(claims[i]));
            ::close(claims[i]);
        } else {
            EXPECT_EQ(Body(Finish(claims[i], body)), "POST /f " + body);
        }
    }
    // Answered, they give their room back: one body as large as all of it together goes through,
    // and one larger still is refused unread, whatever the cap of a single body.
    const std::string whole(4 * kBody, 'w');
    const int large = Claiming(serving.port, whole.size());
    ASSERT_GE(large, 0);
    EXPECT_EQ(Body(Finish(large, whole)), "POST /f " + whole);
    const std::string larger =
        "POST /f HTTP/1.1\r\nContent-Length: " + std::to_string(4 * kBody + 1) + "\r\n\r\n";
    EXPECT_EQ(Status(test::Exchange(serving.port, larger)), 413);
}

// `server`, bound in this process, serving in a child whose descriptors are limited to
// `descriptors` (and all used up, if `useUp`), until the returned child is killed.
pid_t ServeInChild(LocalHttpServer& server, rlim_t descriptors, bool useUp) {
    const pid_t child = ::fork();
    if (child != 0) return child;
    rlimit limit{};
    ::getrlimit(RLIMIT_NOFILE, &limit);
    limit.rlim_cur = descriptors;
    ::setrlimit(RLIMIT_NOFILE, &limit);
    while (useUp && ::open("/dev/null", O_RDONLY) >= 0) {
    }
    server.Serve();
    ::_exit(0);
}

void EndChild(pid_t child) {
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
}

const std::string kPost = "POST /f HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 3\r\n\r\na=1";

TEST(LocalHttpServerTest, OutOfDescriptorsTheOldestIdleConnectionsMakeWayForARealPost) {
    LocalHttpServer server(Patient(), Echo);
    const Result<int> bound = server.Bind("127.0.0.1", 0, false);
    ASSERT_TRUE(bound) << bound.Error();
    const int port = *bound;
    const pid_t child = ServeInChild(server, 32, false);
    ASSERT_GT(child, 0);
    // More idle connections than the child has descriptors; they never send a byte.
    std::vector<int> idle;
    for (int i = 0; i < 48; ++i) idle.push_back(test::ConnectLoopback(port));
    const std::string answer = test::Exchange(port, kPost);
    EXPECT_EQ(Status(answer), 200) << "a post waited behind idle connections";
    EXPECT_EQ(Body(answer), "POST /f a=1");
    // The oldest went for it; the newest are still held.
    EXPECT_TRUE(ClosedUnanswered(idle.front()));
    EXPECT_FALSE(test::Ended(idle.back()));
    for (const int sock : idle) ::close(sock);
    EndChild(child);
}

TEST(LocalHttpServerTest, OutOfDescriptorsWithNoConnectionToGiveUpAClientHearsSoAtOnce) {
    LocalHttpServer server(Patient(), Echo);
    const Result<int> bound = server.Bind("127.0.0.1", 0, false);
    ASSERT_TRUE(bound) << bound.Error();
    const int port = *bound;
    const pid_t child = ServeInChild(server, 64, true);
    ASSERT_GT(child, 0);
    // Each time, not only the first.
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        const std::string answer = test::Exchange(port, kPost);
        EXPECT_EQ(Status(answer), 503) << answer;
        EXPECT_EQ(Body(answer), "the server has no descriptor left for another connection\n");
    }
    EndChild(child);
}

}  // namespace
}  // namespace arbook
