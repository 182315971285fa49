// Requests to a server that accepts and never answers: each ends within its limits, a post that
// ran out stays in the outbox for its next attempt, no more connections are open at once than the
// bound allows, and a backlog of kept posts to it holds back no new request and no other endpoint.

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "backends/curl/CurlHttp.h"
#include "backends/posix/PosixFiles.h"
#include "composition/ConfigDefaults.h"
#include "tests/backends/BlackHole.h"
#include "tests/backends/LoopbackServer.h"
#include "tests/backends/PictureServer.h"
#include "tests/backends/RunFrames.h"
#include "tests/support/CountingFiles.h"
#include "tests/support/Pictures.h"
#include "tests/support/RecordingLogger.h"
#include "tests/support/TempFolder.h"

namespace arbook {
namespace {

using namespace std::chrono_literals;
using test::DeliverAll;
using test::Requests;

const FormFields kAnswer = {{u"entry.849756448", u"Very good"}};

// Short limits, so that each test waits for little; the cap of RunFramesUntil is far beyond them.
TransferLimits Limits(std::chrono::milliseconds total, std::size_t connections = 6) {
    TransferLimits limits;
    limits.connect = 2s;
    limits.total = total;
    limits.connections = connections;
    return limits;
}

TEST(RequestLimits, EveryKindOfRequestToAServerThatNeverAnswersEnds) {
    // `download` picks the kind of request, and `failure` is searched for in its reason, so the
    // rest of the wording may change.
    struct Case {
        const char* name;
        bool download;
        TransferLimits limits;
        const char* failure;  // a part of it
    };
    // With 60 s in total and 1 s at low speed, the low-speed limit runs out first, so the failure
    // reads "too slow" and not "timed out".
    TransferLimits slow = Limits(60s);
    slow.lowSpeedTime = 1s;
    const Case cases[] = {
        {"a post past its total time", false, Limits(300ms), "timed out"},
        {"a download past its total time", true, Limits(300ms), "timed out"},
        {"a post below the low speed", false, slow, "too slow"},
        {"a download below the low speed", true, slow, "too slow"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh server for each case, so that the count of accepted connections below belongs to
        // this one request.
        test::BlackHole server;
        ASSERT_GT(server.Port(), 0);
        std::ostringstream lines;
        Transcript transcript{&lines};
        CurlHttp http(transcript, PostTiming{}, c.limits);
        // `request` serves both kinds for delivery and status; `download` is set only for a
        // picture, whose reason is read from Error() instead of Failure().
        std::shared_ptr<const ImageDownload> download;
        std::shared_ptr<const WebRequest> request;
        if (c.download)
            request = download = http.DownloadImage(server.Url("/a.png"));
        else
            request = http.PostForm(server.Url("/form"), kAnswer);
        ASSERT_TRUE(DeliverAll(http, {request}));
        EXPECT_EQ(request->Status(), 0);
        const std::string& failure = download ? download->Error() : request->Failure();
        EXPECT_NE(failure.find(c.failure), std::string::npos) << failure;
        EXPECT_EQ(server.Accepted(), 1);
    }
}

TEST(RequestLimits, RequestsBeyondTheBoundWaitTheirTurnAndAllGoOut) {
    test::BlackHole server;
    ASSERT_GT(server.Port(), 0);
    std::ostringstream lines;
    Transcript transcript{&lines};
    // Eight requests of up to 200 ms share two connections, so they go out in about four rounds.
    CurlHttp http(transcript, PostTiming{}, Limits(200ms, 2));
    Requests requests;
    for (int i = 0; i < 4; ++i) {
        requests.push_back(http.PostForm(server.Url("/form"), kAnswer));
        requests.push_back(http.DownloadImage(server.Url("/a.png")));
    }
    ASSERT_TRUE(DeliverAll(http, requests));
    for (const auto& request : requests) EXPECT_EQ(request->Status(), 0) << request->Url();
    // Had a request used up its time while waiting for its turn, it would have ended without
    // connecting and this would be below 8.
    EXPECT_EQ(server.Accepted(), 8);
    EXPECT_LE(server.MostOpenAtOnce(), 2);
}

TEST(RequestLimits, APostThatTimedOutStaysInTheOutboxAndGoesOutAgain) {
    test::TempFolder data;
    Outbox outbox(data.Path() / "outbox", SystemFiles());
    test::RecordingLogger log;
    test::BlackHole server;
    ASSERT_GT(server.Port(), 0);
    std::ostringstream lines;
    Transcript transcript{&lines};
    {
        CurlHttp http(transcript, outbox, log, PostTiming{1ms, 10ms, 2s}, Limits(200ms));
        const auto request = http.PostForm(server.Url("/form"), kAnswer);
        ASSERT_TRUE(DeliverAll(http, {request}));
        EXPECT_NE(request->Failure().find("timed out"), std::string::npos) << request->Failure();
        // The request has already ended for its caller; frames go on until the server sees a
        // second connection, which is the kept post going out again.
        EXPECT_GT(test::RunFramesUntil([&] { http.DeliverCompleted(); },
                                       [&] { return server.Accepted() >= 2; }),
                  0);
    }
    // A second Outbox on the same folder reads what is on disk, after CurlHttp is gone.
    const auto kept = Outbox(data.Path() / "outbox", SystemFiles()).Load(true);
    EXPECT_EQ(kept.Errors(), std::vector<std::string>{});
    ASSERT_TRUE(kept);
    ASSERT_EQ(kept->size(), 1u);
    EXPECT_EQ((*kept)[0].body, "entry.849756448=Very+good");
    EXPECT_GE((*kept)[0].attempts, 2);
    EXPECT_TRUE(log.errors.empty());
}

TEST(RequestLimits, ABacklogToADeadEndpointHoldsBackNoNewRequestAndNoOtherEndpoint) {
    test::TempFolder data;
    test::CountingFiles files;
    Outbox outbox(data.Path() / "outbox", files);
    test::BlackHole dead;
    ASSERT_GT(dead.Port(), 0);
    test::LoopbackServer working;
    test::PictureServer pictures;
    pictures.Serve("/a.png", test::EncodePng(4, 4));
    // Earlier runs left thirty posts to the dead endpoint, older than one to the working endpoint.
    for (int i = 0; i < 30; ++i) {
        // Times run from 1700000000 to 1700000029, all before the 1700000100 of the other post, so
        // sending strictly from the oldest would put that one behind all thirty. Each counts one
        // attempt already.
        WaitingPost post{{}, dead.Url("/form"), "entry.1=" + std::to_string(i), 1700000000 + i, 1};
        ASSERT_EQ(outbox.Add(post).Errors(), std::vector<std::string>{});
    }
    WaitingPost other{{}, working.Url(), "entry.1=other", 1700000100, 1};
    ASSERT_EQ(outbox.Add(other).Errors(), std::vector<std::string>{});
    // Forgets the writes of the 31 posts added above, so that Creates() below counts what CurlHttp
    // causes.
    files.Reset();

    std::ostringstream lines;
    Transcript transcript{&lines};
    test::RecordingLogger log;
    // Nothing the dead endpoint holds ends while the test runs, and the quit gives it no grace.
    CurlHttp http(transcript, outbox, log, PostTiming{1h, 1h, 0ms}, Limits(1h));
    ASSERT_GT(test::RunFramesUntil([&] { http.DeliverCompleted(); },
                                   [&] { return working.Count() == 1; }),
              0);
    // Any connection the dead endpoint has taken is still held here, as its limit is an hour, so
    // these two must get by on the rest.
    const auto request = http.PostForm(working.Url(), kAnswer);
    const auto download = http.DownloadImage(pictures.Url("/a.png"));
    ASSERT_TRUE(DeliverAll(http, {request, download}));
    EXPECT_EQ(request->Status(), 200);
    EXPECT_EQ(download->Status(), 200);
    EXPECT_EQ(download->Error(), "");
    // Kept posts take half the six connections, and only the posts that went out were written:
    // each of their attempts, and the new post.
    EXPECT_LE(dead.MostOpenAtOnce(), 3);
    // Three attempts to the dead endpoint, one to deliver the older post to the working one, and
    // one for the new post; the download adds none.
    EXPECT_LE(files.Creates(), 3 + 1 + 1);
    const auto kept = Outbox(data.Path() / "outbox", SystemFiles()).Load(true);
    ASSERT_TRUE(kept);
    // Both posts to the working endpoint have left the outbox; the thirty to the dead one remain.
    ASSERT_EQ(kept->size(), 30u);
    // At most three of the thirty went out again, so at least 30 - 3 = 27 still count the one
    // attempt they came with.
    EXPECT_GE(std::count_if(kept->begin(), kept->end(),
                            [](const WaitingPost& post) { return post.attempts == 1; }),
              27);
    http.Finish();
    EXPECT_TRUE(log.errors.empty()) << log.errors.front();
}

TEST(RequestLimits, ComeFromTheSettingsAndAValueOfAnotherKindKeepsTheDefault) {
    ConfigTable config(kConfigDefaults);
    for (const char* setting :
         {"http-connect-timeout-seconds=3", "http-timeout-seconds=0", "http-low-speed-bytes=50",
          "http-low-speed-seconds=abc", "http-connections=2"}) {
        // Set takes even "abc"; the values are judged only when From reads them.
        const auto set = config.Set(setting);
        ASSERT_TRUE(set) << set.Error();
    }
    test::RecordingLogger log;
    const TransferLimits limits = TransferLimits::From(config, log);
    EXPECT_EQ(limits.connect, 3s);
    // 0 is refused as a total time although it is a number, and the limit falls back to that of a
    // default-built TransferLimits.
    EXPECT_EQ(limits.total, TransferLimits{}.total);
    EXPECT_EQ(limits.lowSpeedBytes, 50);
    EXPECT_EQ(limits.lowSpeedTime, TransferLimits{}.lowSpeedTime);
    EXPECT_EQ(limits.connections, 2u);
    // One error for each refused value, in this order: the total time, then the low-speed time.
    ASSERT_EQ(log.errors.size(), 2u);
    EXPECT_NE(log.errors[0].find("http-timeout-seconds is \"0\""), std::string::npos)
        << log.errors[0];
    EXPECT_NE(log.errors[1].find("http-low-speed-seconds is \"abc\""), std::string::npos)
        << log.errors[1];
}

}  // namespace
}  // namespace arbook
