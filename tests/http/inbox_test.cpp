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
#include "engine/http/CurlHttp.h"
#include "tests/http/RunFrames.h"
#include "tests/support/BadInput.h"

namespace arbook {
namespace {

// Compares the whole field list, so order, repeated names and empty values must survive the trip.
// {} and the one nameless, empty field both have to come back as they went in, so their encoded
// bodies must differ.
TEST(DecodeFormTest, UndoesEncodeForm) {
    // The text %41 must come back as three characters, not as A, which works only if EncodeForm
    // escapes the percent sign itself; likewise a + must stay distinct from an encoded space.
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
        ASSERT_TRUE(decoded) << decoded.Errors().front();
        EXPECT_EQ(*decoded, fields);
        EXPECT_TRUE(decoded.Errors().empty());
    }
}

TEST(DecodeFormTest, ReadsWhatOtherEncodersWriteAndRefusesBrokenBodiesNamingThePair) {
    struct Case {
        std::string body;
        FormFields fields;
        std::string error;
    };
    // Pairs are counted from 1 between & signs: a=1&&b=2 splits into a=1, nothing and b=2, so pair
    // 2 is the empty one. Only the first = divides a pair, hence b holds x=y. A well-formed escape
    // may still yield bytes that are not UTF-8, as %E0%A4 does, two bytes of a three-byte
    // character. In an error text the bad byte 0xFF becomes U+FFFD and a newline becomes backslash
    // and n. 1e400 stays text, since values are not read as numbers.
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
        EXPECT_EQ(decoded ? *decoded : FormFields{}, c.fields);
        EXPECT_EQ(decoded.Errors(),
                  c.error.empty() ? std::vector<std::string>{} : std::vector{c.error});
        EXPECT_EQ(bool(decoded), c.error.empty());
    }
}

TEST(InboxTest, PrintsEachPostAndRefusesBrokenOnes) {
    std::ostringstream out;
    Inbox inbox(out);
    // Port 0 lets the system pick a free port. Bind runs before the serving thread starts, so the
    // port is known when the URL is built.
    const int port = inbox.Bind("127.0.0.1", 0);
    ASSERT_GT(port, 0);
    std::thread serving([&] { inbox.Serve(); });

    Transcript transcript;
    CurlHttp http(transcript);
    const std::string base = "http://127.0.0.1:" + std::to_string(port);
    // Past httplib's own 8 KiB limit for forms.
    std::string longAnswer;
    // One round is 12 Devanagari characters of 3 bytes and 2 spaces, 38 bytes. 100 rounds are only
    // 3800 bytes raw, but percent-encoding triples the 36 non-ASCII bytes of each, so the body
    // passes 10,800 bytes.
    for (int i = 0; i < 100; ++i) longAnswer += "नमस्ते दुनिया ";
    const FormFields fields = {{u"entry.1", u"नमस्ते दुनिया"},
                               {u"entry.2", u""},
                               {u"entry.3", u"a+b&c=d%"},
                               {u"entry.3", u"line one\nline two"},
                               {u"entry.4", FromUtf8(longAnswer)}};
    const auto good = http.PostForm(base + "/formResponse", fields);
    const auto done = [&] { return good->Done(); };
    EXPECT_GT(test::RunFramesUntil([&] { http.DeliverCompleted(); }, done), 0);
    EXPECT_EQ(good->Status(), 200);

    // What EncodeForm never writes comes from a plain client.
    httplib::Client client("127.0.0.1", port);
    const auto broken = client.Post("/other", "a=%ZZ", "application/x-www-form-urlencoded");
    ASSERT_TRUE(broken);
    EXPECT_EQ(broken->status, 400);
    // This body would also fail as a form for want of an =; the 415 and the printed reason show
    // that the content type is checked first.
    const auto text = client.Post("/other", "hello", "text/plain");
    ASSERT_TRUE(text);
    EXPECT_EQ(text->status, 415);

    inbox.Stop();
    // Serve returns after Stop, and out is read only after the join, when the serving thread can
    // no longer write to it.
    serving.join();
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
    std::atomic<bool> stop = true;
    // With the flag set beforehand RunInbox still binds and prints its address, then returns 0
    // without waiting.
    EXPECT_EQ(RunInbox("127.0.0.1", 0, out, &stop), 0);
    EXPECT_TRUE(out.str().starts_with("inbox: listening on http://127.0.0.1:")) << out.str();

    // A port another inbox holds is refused, never shared.
    Inbox first(out);
    const int port = first.Bind("127.0.0.1", 0);
    std::ostringstream second;
    EXPECT_EQ(RunInbox("127.0.0.1", port, second, &stop), 1);
    EXPECT_EQ(second.str(), "inbox: cannot listen on 127.0.0.1:" + std::to_string(port) +
                                ": Address already in use (choose another port with --port N, "
                                "and point registration-endpoint and feedback-endpoint at it)\n");
}

TEST(InboxTest, AStopEndsTheConnectionsStillOpenRatherThanWaitingForThem) {
    std::ostringstream out;
    Inbox inbox(out);
    const int port = inbox.Bind("127.0.0.1", 0);
    ASSERT_GT(port, 0);
    std::thread serving([&] { inbox.Serve(); });
    // A first post answered: the server is accepting.
    httplib::Client client("127.0.0.1", port);
    ASSERT_TRUE(client.Post("/fast", "a=1", "application/x-www-form-urlencoded"));

    // A client that sends its request a byte at a time, each long before the server gives up
    // waiting for the next: the server would wait on it for as long as the bytes come.
    const int slow = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::connect(slow, reinterpret_cast<const sockaddr*>(&address), sizeof(address)), 0);
    // The header value has no line end, so the request never completes. Its 429 bytes at up to 20
    // ms each last about 8.6 seconds, which bounds the loop if the server does not hang up.
    const std::string request = "POST /slow HTTP/1.1\r\nX-Slow: " + std::string(400, 'a');
    bool ended = false;
    for (std::size_t sent = 0; sent < request.size() && !ended; ++sent) {
        if (sent == 5) inbox.Stop();
        // MSG_NOSIGNAL turns a send on a closed connection into an error return; without it
        // SIGPIPE would end the test process.
        ended = ::send(slow, &request[sent], 1, MSG_NOSIGNAL) != 1;
        pollfd answer{slow, POLLIN, 0};
        char byte = 0;
        // The poll timeout also paces the bytes. A closed connection counts as readable and recv
        // then gives 0, or -1 after a reset; a byte of an actual answer gives 1 and the loop goes
        // on.
        if (!ended && ::poll(&answer, 1, 20) == 1) ended = ::recv(slow, &byte, 1, 0) <= 0;
    }
    EXPECT_TRUE(ended) << "the server held the connection after its stop";
    serving.join();
    ::close(slow);
}

}  // namespace
}  // namespace arbook
