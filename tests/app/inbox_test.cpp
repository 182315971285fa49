// The local form inbox: DecodeForm undoes EncodeForm, refuses broken bodies with a reason, and the
// server prints each post it receives.

#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <sstream>
#include <thread>

#include "app/Inbox.h"
#include "backends/curl/CurlHttp.h"
#include "tests/backends/RunFrames.h"
#include "tests/support/BadInput.h"
#include "tests/support/HostileClients.h"

namespace arbook {
namespace {

// A round trip, so it holds for whatever spelling EncodeForm picks for a character; the exact
// spellings that DecodeForm must accept or refuse are in the next test.
TEST(DecodeFormTest, UndoesEncodeForm) {
    // Fields are an ordered list, not a map: entry.9 comes three times, once with a repeated
    // value, and must keep both order and number. The literal %41 must not come back as "A", nor
    // the + as a space. One field with an empty name and value has to stay distinct from no fields
    // at all.
    const FormFields cases[] = {
        {{u"entry.1", u"नमस्ते दुनिया"}},
        {{u"entry.2", u"two  spaces, a + and a & and = and %41"}},
        {{u"entry.1", u""}, {u"entry.2", u""}},
        {{u"entry.9", u"first"}, {u"entry.9", u"second"}, {u"entry.9", u"first"}},
        {{u"", u""}},
        {},
    };
    for (const FormFields& fields : cases) {
        const std::string body = EncodeForm(fields);
        SCOPED_TRACE(body);
        const auto decoded = DecodeForm(body);
        ASSERT_TRUE(decoded) << decoded.Error();
        EXPECT_EQ(*decoded, fields);
        EXPECT_TRUE(decoded.Errors().empty());
    }
}

TEST(DecodeFormTest, ReadsWhatOtherEncodersWriteAndRefusesBrokenBodiesNamingThePair) {
    struct Case {
        std::string body;
        FormFields fields;
        // Empty when the body is good; otherwise the one error expected, word for word.
        std::string error;
    };
    // Pairs are counted from 1 and split at their first "=", so "b=x=y" gives b the value "x=y". A
    // trailing "&" opens a second, empty pair. In the case with the raw byte FF, the message holds
    // the replacement character EF BF BD and a written-out \n, which keeps it valid UTF-8 on one
    // line. The long numbers come through as text, neither rounded nor overflowing.
    const Case cases[] = {
        {"a=%e0%a4%85&b=x=y&c=raw text", {{u"a", u"अ"}, {u"b", u"x=y"}, {u"c", u"raw text"}}, ""},
        {"a=1&&b=2", {}, "pair 2 is empty"},
        {"a=1&", {}, "pair 2 is empty"},
        {"entry.1", {}, "pair 1 has no \"=\""},
        {"a=%G1", {}, "pair 1: broken escape \"%G1\""},
        {"a=1&b=%4", {}, "pair 2: broken escape \"%4\""},
        {"a=%FF", {}, "pair 1 is not UTF-8 text"},
        {"a=%E0%A4", {}, "pair 1 is not UTF-8 text"},
        {"a=%\xFF\n", {}, "pair 1: broken escape \"%\xEF\xBF\xBD\\n\""},
        {std::string(3, '\0'), {}, "pair 1 has no \"=\""},
        {test::DeepOpen(), {}, "pair 1 has no \"=\""},
        {"a=1e400&b=99999999999999999999", {{u"a", u"1e400"}, {u"b", u"99999999999999999999"}}, ""},
        {"{\"a\": 1}", {}, "pair 1 has no \"=\""},
        {std::string("a=") + test::kNotUtf8, {}, "pair 1 is not UTF-8 text"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.body);
        const auto decoded = DecodeForm(c.body);
        // A refused body has no value to read, so an empty list stands in for it, and a good pair
        // before the broken one must not show up anywhere.
        EXPECT_EQ(decoded ? *decoded : FormFields{}, c.fields);
        EXPECT_EQ(decoded.Errors(),
                  c.error.empty() ? std::vector<std::string>{} : std::vector{c.error});
        EXPECT_EQ(bool(decoded), c.error.empty());
    }
}

TEST(InboxTest, PrintsEachPostAndRefusesBrokenOnes) {
    std::ostringstream out;
    Inbox inbox(out);
    // Port 0 lets the system pick a free one, which Bind returns, so tests running side by side do
    // not collide. This comes before the thread is started, so a failure here leaves nothing to
    // stop or join.
    const Result<int> bound = inbox.Bind("127.0.0.1", 0);
    ASSERT_TRUE(bound) << bound.Error();
    const int port = *bound;
    std::thread serving([&] { inbox.Serve(); });

    Transcript transcript;
    CurlHttp http(transcript);
    const std::string base = "http://127.0.0.1:" + std::to_string(port);
    // Past httplib's own 8 KiB limit for forms.
    std::string longAnswer;
    // One round is 38 bytes of UTF-8, 36 of them Devanagari. Percent-encoding makes those 108
    // characters, so a hundred rounds come to about 11000, well past 8192, while the raw 3800
    // bytes would not be.
    for (int i = 0; i < 100; ++i) longAnswer += "नमस्ते दुनिया ";
    const FormFields fields = {{u"entry.1", u"नमस्ते दुनिया"},
                               {u"entry.2", u""},
                               {u"entry.3", u"a+b&c=d%"},
                               {u"entry.3", u"line one\nline two"},
                               {u"entry.4", FromUtf8(longAnswer)}};
    const auto good = http.PostForm(base + "/formResponse", fields);
    const auto done = [&] { return good->Done(); };
    // The answer comes in only while DeliverCompleted is being called, so frames are run until it
    // says it is done; the status is read after that.
    EXPECT_GT(test::RunFramesUntil([&] { http.DeliverCompleted(); }, done), 0);
    EXPECT_EQ(good->Status(), 200);

    // What EncodeForm never writes comes from a plain client.
    httplib::Client client("127.0.0.1", port);
    const auto broken = client.Post("/other", "a=%ZZ", "application/x-www-form-urlencoded");
    ASSERT_TRUE(broken);
    EXPECT_EQ(broken->status, 400);
    // A body that is not a form is refused with 415 for its type, before its text matters: "hello"
    // would otherwise fail as a pair without "=".
    const auto text = client.Post("/other", "hello", "text/plain");
    ASSERT_TRUE(text);
    EXPECT_EQ(text->status, 415);

    // The serving thread writes to out, so the text is read only after Stop has ended Serve and
    // the thread has been joined.
    inbox.Stop();
    serving.join();
    // The line break inside entry.3 is printed as \n, so a value cannot begin a line of its own
    // that looks like another field or post. A refused post leaves one line and none of its
    // fields.
    EXPECT_EQ(out.str(),
              "POST /formResponse\n"
              "  entry.1 = नमस्ते दुनिया\n"
              "  entry.2 = \n"
              "  entry.3 = a+b&c=d%\n"
              "  entry.3 = line one\\nline two\n"
              "  entry.4 = " +
                  longAnswer +
                  "\n"
                  "POST /other refused: pair 1: broken escape \"%ZZ\"\n"
                  "POST /other refused: Content-Type is \"text/plain\", not "
                  "application/x-www-form-urlencoded\n");
}

TEST(InboxTest, RunInboxSaysWhereItListensOrThatItCannot) {
    std::ostringstream out;
    // Already set, so RunInbox binds, prints its line and returns instead of serving until
    // somebody stops it.
    std::atomic<bool> stop = true;
    EXPECT_EQ(RunInbox("127.0.0.1", 0, out, &stop), 0);
    EXPECT_TRUE(out.str().starts_with("inbox: listening on http://127.0.0.1:")) << out.str();

    // A port another inbox holds is refused, never shared.
    Inbox first(out);
    // Bound but never served: holding the port is enough to make the second inbox fail.
    const Result<int> bound = first.Bind("127.0.0.1", 0);
    ASSERT_TRUE(bound) << bound.Error();
    const int port = *bound;
    std::ostringstream second;
    // Since stop is still set, this call would return even if the bind wrongly succeeded, and the
    // test would fail instead of hanging.
    EXPECT_EQ(RunInbox("127.0.0.1", port, second, &stop), 1);
    EXPECT_EQ(second.str(), "inbox: cannot listen on 127.0.0.1:" + std::to_string(port) +
                                ": Address already in use (choose another port with --port N, "
                                "and point registration-endpoint and feedback-endpoint at it)\n");
}

TEST(InboxTest, AStopEndsTheConnectionsStillOpenRatherThanWaitingForThem) {
    std::ostringstream out;
    Inbox inbox(out);
    const Result<int> bound = inbox.Bind("127.0.0.1", 0);
    ASSERT_TRUE(bound) << bound.Error();
    const int port = *bound;
    std::thread serving([&] { inbox.Serve(); });
    // A first post answered: the server is accepting.
    httplib::Client client("127.0.0.1", port);
    // Waiting for this answer makes sure that the stop below meets a server already at work and
    // not one still starting up.
    ASSERT_TRUE(client.Post("/fast", "a=1", "application/x-www-form-urlencoded"));

    // A client that sends its request a byte at a time, each long before the server gives up
    // waiting for the next: the server would wait on it for as long as the bytes come.
    const int slow = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::connect(slow, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
    // There is no line end after the header and no blank line, so the request is never complete.
    // It is 429 bytes long; at up to 20 ms a byte the loop gives the server about 8.6 seconds to
    // let go.
    const std::string request = "POST /slow HTTP/1.1\r\nX-Slow: " + std::string(400, 'a');
    bool ended = false;
    for (std::size_t sent = 0; sent < request.size() && !ended; ++sent) {
        // Five bytes are out by now, so the stop comes with the request half read.
        if (sent == 5) inbox.Stop();
        // MSG_NOSIGNAL makes a send to a closed connection return an error; without it, SIGPIPE
        // would kill the test program.
        ended = ::send(slow, &request[sent], 1, MSG_NOSIGNAL) != 1;
        pollfd answer{slow, POLLIN, 0};
        char byte = 0;
        // The poll also sets the pace, as it waits up to 20 ms before the next byte. A recv of 0
        // is an orderly close and -1 a reset, and both count as the end; a byte of an answer does
        // not, so the loop goes on until the connection really closes.
        if (!ended && ::poll(&answer, 1, 20) == 1) ended = ::recv(slow, &byte, 1, 0) <= 0;
    }
    EXPECT_TRUE(ended) << "the server held the connection after its stop";
    serving.join();
    ::close(slow);
}

// An inbox serving on a free port of 127.0.0.1 from a thread of its own, until the end of scope.
struct ServingInbox {
    // A failed bind is reported with EXPECT because the ASSERT macros return from the function,
    // which a constructor does not allow. The port then stays -1.
    explicit ServingInbox(LocalServerLimits limits = {}) : inbox(out, limits) {
        const Result<int> bound = inbox.Bind("127.0.0.1", 0);
        EXPECT_TRUE(bound) << bound.Error();
        port = bound ? *bound : -1;
        // Started last, once the members it uses exist. The thread keeps the address of this
        // object, which must therefore stay where it is.
        serving = std::thread([this] { inbox.Serve(); });
    }
    ~ServingInbox() {
        // Stop has to come before the join, which would otherwise wait for a Serve that never
        // returns.
        inbox.Stop();
        serving.join();
    }
    // Declared before the inbox that writes to it, so it is built first and destroyed last.
    std::ostringstream out;
    Inbox inbox;
    int port = -1;
    std::thread serving;
};

TEST(InboxTest, RefusesPostsOfOtherSitesAndPrintsNothingOfTheClientsRaw) {
    ServingInbox server;
    httplib::Client client("127.0.0.1", server.port);
    const struct {
        const char* name;
        std::string path;
        httplib::Headers headers;
        // Empty stands for the ordinary form type, filled in where the post is made.
        std::string type;
        std::string body;
        int status;
        std::string printed;
    } cases[] = {
        {"a page of another site",
         "/f",
         {{"Origin", "https://evil.example"}},
         "",
         "a=1",
         403,
         "POST /f refused: a post from another site: Origin \"https://evil.example\" is not this "
         "machine\n"},
        {"a name that only starts like loopback",
         "/f",
         {{"Origin", "http://127.0.0.1.evil.example"}},
         "",
         "a=1",
         403,
         "POST /f refused: a post from another site: Origin \"http://127.0.0.1.evil.example\" is "
         "not this machine\n"},
        {"a page from a file",
         "/f",
         {{"Origin", "null"}},
         "",
         "a=1",
         403,
         "POST /f refused: a post from another site: Origin \"null\" is not this machine\n"},
        {"what the browser says of the site",
         "/f",
         {{"Sec-Fetch-Site", "cross-site"}},
         "",
         "a=1",
         403,
         "POST /f refused: a post from another site: Sec-Fetch-Site is cross-site\n"},
        {"a page of this machine",
         "/f",
         {{"Origin", "http://127.0.0.1:8080"}, {"Sec-Fetch-Site", "same-site"}},
         "",
         "a=1",
         200,
         "POST /f\n  a = 1\n"},
        {"localhost",
         "/f",
         {{"Origin", "http://localhost:3000"}},
         "",
         "a=1",
         200,
         "POST /f\n  a = 1\n"},
        {"IPv6 loopback",
         "/f",
         {{"Origin", "http://[::1]:80"}},
         "",
         "a=1",
         200,
         "POST /f\n  a = 1\n"},
        {"escape, C1 and bidi controls in values",
         "/f",
         {},
         "",
         "name=%1B%5D0%3Bowned%07&city=%C2%9B31m&file=%E2%80%AEgnp.exe&back=%5Cu001b",
         200,
         "POST /f\n  name = \\u001b]0;owned\\u0007\n  city = \\u009b31m\n"
         "  file = \\u202egnp.exe\n  back = \\\\u001b\n"},
        {"in the path",
         "/a%C2%85b%E2%81%A6%1B[2J",
         {},
         "",
         "a=1",
         200,
         "POST /a\\u0085b\\u2066\\u001b[2J\n  a = 1\n"},
        {"in the Content-Type",
         "/f",
         {},
         "text/\xC2\x9B"
         "1m\xE2\x80\xAE",
         "a=1",
         415,
         "POST /f refused: Content-Type is \"text/\\u009b1m\\u202e\", not "
         "application/x-www-form-urlencoded\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Drops the last case's text, so each case compares only what its own post printed. That
        // post has been answered by now, so nothing else is being written.
        server.out.str("");
        const auto answer =
            client.Post(c.path, c.headers, c.body,
                        c.type.empty() ? "application/x-www-form-urlencoded" : c.type.c_str());
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->status, c.status);
        // Read right after the answer, with the server still running: this holds only as long as
        // the inbox prints a post before it answers it.
        EXPECT_EQ(server.out.str(), c.printed);
    }
}

TEST(InboxTest, HeadersPastTheirCapsAreRefusedBeforeTheyAreAllSent) {
    ServingInbox server;
    constexpr std::size_t kMost = 8 << 20;
    // Ends without the blank line that would close the headers, so a server that waited for all of
    // them would keep on reading.
    const std::string head = "POST /f HTTP/1.1\r\nHost: 127.0.0.1\r\n";
    const struct {
        const char* name;
        // Three ways to pass the caps: many tiny headers, a single one whose line never ends, and
        // fewer but large ones. A cap on just one of these would miss the others.
        std::string line;
    } cases[] = {
        {"many short headers", "X-A: 1\r\n"},
        {"one header without end", std::string(1024, 'a')},
        {"large headers", "X-A: " + std::string(4000, 'a') + "\r\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const test::Flooded flooded = test::Flood(server.port, head, c.line, kMost);
        // Fewer than 8 MB went out, so the refusal came while the client was still sending, not
        // after the server had taken in everything.
        EXPECT_LT(flooded.sent, kMost);
        EXPECT_TRUE(flooded.answer.starts_with("HTTP/1.1 431 ")) << flooded.answer;
    }
    // The count of headers is capped on its own; within it a post goes through.
    httplib::Client client("127.0.0.1", server.port);
    // One count on either side of the cap. The client adds headers of its own, such as Host and
    // Content-Length, so neither number is the cap itself.
    for (const auto& [count, status] : {std::pair{40, 200}, std::pair{65, 431}}) {
        SCOPED_TRACE(count);
        httplib::Headers headers;
        for (int i = 0; i < count; ++i) headers.emplace("X-Header-" + std::to_string(i), "1");
        const auto answer = client.Post("/f", headers, "a=1", "application/x-www-form-urlencoded");
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->status, status);
    }
}

TEST(InboxTest, AClientThatTricklesItsRequestIsCutOffAtTheDeadlineAndHoldsNoOneUp) {
    LocalServerLimits limits;
    // Short enough to keep the test quick. It bounds the connection as a whole, where a wait for
    // the next byte starts afresh with each one that comes.
    limits.deadline = std::chrono::milliseconds(300);
    ServingInbox server(limits);
    // All eight connections are open before the fast post is made, so its answer shows that slow
    // clients do not use up the server.
    test::Tricklers tricklers(server.port, 8, "POST /slow HTTP/1.1\r\nX-Slow: ");
    // Meanwhile a post comes through.
    httplib::Client client("127.0.0.1", server.port);
    const auto answer = client.Post("/fast", "a=1", "application/x-www-form-urlencoded");
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, 200);
    // Each byte comes long before a wait for the next would run out, for up to 40 s.
    int held = 8;
    // With a deadline of 300 ms the loop should end after some fifteen rounds; the 2000 are only
    // there so that a failing server cannot keep the test going for good.
    for (int round = 0; round < 2000 && held > 0; ++round) {
        held = tricklers.Trickle();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_EQ(held, 0) << "connections outlived their deadline";
    // The requests that were cut off leave no line at all, not even a refusal.
    EXPECT_EQ(server.out.str(), "POST /fast\n  a = 1\n");
}

}  // namespace
}  // namespace arbook
