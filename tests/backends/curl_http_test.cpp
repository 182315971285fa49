// CurlHttp against a real endpoint on 127.0.0.1: the bytes that arrive, failures that end the
// wait as a response does, many requests at once, and frames that never wait on the network.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <sstream>

#include "backends/curl/CurlHttp.h"
#include "tests/backends/LoopbackServer.h"
#include "tests/backends/RunFrames.h"

namespace arbook {
namespace {

using test::DeliverAll;
using test::Requests;

// "नमस्ते दुनिया", escaped.
constexpr std::string_view kHindiEscaped =
    "%E0%A4%A8%E0%A4%AE%E0%A4%B8%E0%A5%8D%E0%A4%A4%E0%A5%87+%E0%A4%A6%E0%A5%81%E0%A4%A8%E0%A4%BF"
    "%E0%A4%AF%E0%A4%BE";

// All sixteen share one key, so a client that kept its fields in a map by key would lose fifteen
// of them.
FormFields SixteenAnswers() {
    FormFields fields;
    for (int i = 1; i <= 16; ++i)
        fields.emplace_back(u"entry.849756448", FromUtf8("answer " + std::to_string(i)));
    return fields;
}

// The expected body is spelled out by hand, with `+` for the space, so that it does not rest on
// the encoder under test.
std::string SixteenAnswersBody() {
    std::string body;
    // Appended piece by piece: GCC 12 at -O3 takes "text" + std::string&& for an overlapping
    // copy and warns falsely (-Wrestrict).
    for (int i = 1; i <= 16; ++i) {
        if (i > 1) body += '&';
        body += "entry.849756448=answer+";
        body += std::to_string(i);
    }
    return body;
}

std::string Repeated(std::string_view part, int times) {
    std::string whole;
    for (int i = 0; i < times; ++i) whole += part;
    return whole;
}

// The pairs as the server's own decoder sees them.
httplib::Params AsParams(const FormFields& fields) {
    // A multimap, so repeated keys are kept. Pairs with equal keys stay in the order they were
    // added, and comparing two such maps therefore checks that order too.
    httplib::Params params;
    for (const auto& [key, value] : fields) params.emplace(ToUtf8(key), ToUtf8(value));
    return params;
}

// Declared in order of use: the client writes to the transcript and the transcript to the stream,
// so the client is destroyed first.
class CurlHttpTest : public ::testing::Test {
  protected:
    std::ostringstream lines;
    Transcript transcript{&lines};
    CurlHttp http{transcript};
};

TEST_F(CurlHttpTest, TheBodyArrivesByteForByteUnderTheFormsContentTypeAlone) {
    struct Case {
        const char* name;
        FormFields fields;
        std::string body;
    };
    // In the reserved characters case the space becomes `+`, and so a real `+` has to become
    // `%2B`; `&`, `=` and `%` become `%26`, `%3D` and `%25`, or the server would split the value
    // or decode it wrongly. Empty fields are still sent, as a key with nothing after the `=`.
    const Case cases[] = {
        {"Hindi", {{u"entry.1", u"नमस्ते दुनिया"}}, "entry.1=" + std::string(kHindiEscaped)},
        {"sixteen answers under one key", SixteenAnswers(), SixteenAnswersBody()},
        {"every field empty",
         {{u"entry.1", u""}, {u"entry.2", u""}, {u"entry.3", u""}},
         "entry.1=&entry.2=&entry.3="},
        {"reserved characters", {{u"entry.7", u"a b+c&d=e%f"}}, "entry.7=a+b%2Bc%26d%3De%25f"},
        {"a long Hindi answer",
         {{u"entry.2", FromUtf8(Repeated("नमस्ते दुनिया", 20))}},
         "entry.2=" + Repeated(kHindiEscaped, 20)},
    };
    // Host, Content-Length and curl's Accept, and what httplib adds of its own; nothing else.
    const std::set<std::string> allowed = {"Host",           "Accept",      "Content-Type",
                                           "Content-Length", "REMOTE_ADDR", "REMOTE_PORT",
                                           "LOCAL_ADDR",     "LOCAL_PORT"};
    test::LoopbackServer server;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Empties the transcript of the previous case, as the comparison below is with the whole
        // text.
        lines.str("");
        const auto request = http.PostForm(server.Url(), c.fields);
        ASSERT_TRUE(DeliverAll(http, {request}));
        EXPECT_EQ(request->Status(), 200);
        EXPECT_EQ(request->Failure(), "");

        const auto received = server.Requests();
        ASSERT_FALSE(received.empty());
        // The server is shared by all cases and keeps every request, so this case's own is the
        // last.
        const test::ReceivedRequest& last = received.back();
        EXPECT_EQ(last.path, "/formResponse");
        EXPECT_EQ(last.body, c.body);
        // A second check on the bytes: httplib's decoder must get back the very fields that were
        // posted.
        EXPECT_EQ(last.params, AsParams(c.fields));
        ASSERT_EQ(last.headers.count("Content-Type"), 1u);
        EXPECT_EQ(last.headers.find("Content-Type")->second, "application/x-www-form-urlencoded");
        EXPECT_EQ(last.headers.count("Expect"), 0u);
        for (const auto& [name, value] : last.headers)
            EXPECT_TRUE(allowed.contains(name)) << name << ": " << value;
        EXPECT_EQ(lines.str(), "0 http post " + server.Url() + " " + c.body + "\n0 http done " +
                                   server.Url() + " 200\n");
    }
    // One request for each case, so none was sent twice.
    EXPECT_EQ(server.Count(), std::size(cases));
}

TEST_F(CurlHttpTest, NoExpectHeaderGoesOutEvenForABodyPastCurlsThreshold) {
    test::LoopbackServer server;
    // Past a mebibyte, where curl would ask for "100 Continue" first (httplib then refuses a
    // form that large, which does not matter here).
    const auto request =
        http.PostForm(server.Url(), {{u"entry.1", FromUtf8(Repeated("नमस्ते दुनिया", 12000))}});
    ASSERT_TRUE(DeliverAll(http, {request}));
    // Any status will do, since it shows that the server answered; 0 would mean that no response
    // came.
    EXPECT_NE(request->Status(), 0) << request->Failure();
    EXPECT_EQ(server.Expects(), 0);
}

// Equal posts are neither merged nor dropped, and the empty second answer goes out under the same
// key.
TEST_F(CurlHttpTest, TwoPostsOfOneFormSendTwoIdenticalRequests) {
    test::LoopbackServer server;
    const FormFields fields = {{u"entry.1", u"Very good"}, {u"entry.1", u""}};
    const Requests requests = {http.PostForm(server.Url(), fields),
                               http.PostForm(server.Url(), fields)};
    ASSERT_TRUE(DeliverAll(http, requests));
    const auto received = server.Requests();
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[0].body, "entry.1=Very+good&entry.1=");
    EXPECT_EQ(received[1].body, received[0].body);
    EXPECT_EQ(received[1].headers.count("Content-Length"), 1u);
}

TEST_F(CurlHttpTest, FailuresAndErrorStatusesEndTheWaitAsAResponseDoes) {
    test::LoopbackServer failing(500);
    std::string closedPort;
    {
        // Started only to learn a port that was free a moment ago. The server is gone at the end
        // of the block, so connecting there is refused.
        test::LoopbackServer gone;
        closedPort = gone.Url();
    }
    struct Case {
        const char* name;
        std::string url;
        int status;
    };
    // Without a response the status is 0 and `Failure` has a text. An HTTP 500 is a response, so
    // its status is kept and the text stays empty. Names under `.invalid` are reserved and do not
    // resolve.
    const Case cases[] = {
        {"closed port", closedPort, 0},
        {"unresolvable host", "http://no-such-host.invalid/formResponse", 0},
        {"HTTP 500", failing.Url(), 500},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        lines.str("");
        const auto request = http.PostForm(c.url, {{u"entry.1", u"x"}});
        ASSERT_TRUE(DeliverAll(http, {request}));
        EXPECT_EQ(request->Status(), c.status);
        // Exactly one of the two must hold: a status, or a reason why there is none.
        EXPECT_EQ(request->Failure().empty(), c.status != 0) << request->Failure();
        EXPECT_EQ(lines.str(), "0 http post " + c.url + " entry.1=x\n0 http done " + c.url +
                                   (c.status == 0 ? " failed" : " 500") + "\n");
    }
    EXPECT_EQ(http.InFlight(), 0u);
}

TEST_F(CurlHttpTest, AnUnansweredRequestHoldsUpNoFrameAndIsDroppedWithTheClient) {
    test::LoopbackServer server;
    // The server records a request before it waits for the release, so `Count` reaches 1 while the
    // answer is still held back.
    server.Hold();
    // A client of its own, not the fixture's, so that the test can destroy it in the middle of a
    // request.
    auto client = std::make_unique<CurlHttp>(transcript);
    const auto request = client->PostForm(server.Url(), {{u"entry.1", u"x"}});
    // Frames go on while the request is in the server's hands.
    ASSERT_GT(test::RunFramesUntil([&] { client->DeliverCompleted(); },
                                   [&] { return server.Count() == 1; }),
              0);
    // A frame that waited for the network would hang here, since the answer is released only at
    // the end.
    for (int frame = 0; frame < 50; ++frame) client->DeliverCompleted();
    EXPECT_FALSE(request->Done());
    EXPECT_EQ(client->InFlight(), 1u);

    client.reset();
    // The caller's pointer keeps the request alive after the client has gone. It stays unfinished,
    // so code that waits on `Done` alone would wait for good.
    EXPECT_FALSE(request->Done());
    server.Release();
}

TEST_F(CurlHttpTest, FiveHundredRequestsInFlightAllArriveAndAllComplete) {
    test::LoopbackServer server;
    Requests requests;
    // The requests may arrive in any order, so the bodies are compared as sorted collections. A
    // multiset rather than a set, so that a body that came twice would show.
    std::multiset<std::string> sent;
    for (int i = 0; i < 500; ++i) {
        requests.push_back(
            http.PostForm(server.Url(), {{u"entry.1", FromUtf8(std::to_string(i))}}));
        sent.insert("entry.1=" + std::to_string(i));
    }
    // No frame has run yet, and requests leave this count only when `DeliverCompleted` hands them
    // back, so all 500 must still be in it.
    EXPECT_EQ(http.InFlight(), 500u);
    ASSERT_TRUE(DeliverAll(http, requests));
    EXPECT_EQ(http.InFlight(), 0u);
    EXPECT_TRUE(std::all_of(requests.begin(), requests.end(),
                            [](const auto& r) { return r->Status() == 200; }));
    std::multiset<std::string> arrived;
    for (const auto& received : server.Requests()) arrived.insert(received.body);
    EXPECT_EQ(arrived, sent);
}

}  // namespace
}  // namespace arbook
