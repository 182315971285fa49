// Form posts kept in the outbox until a server on 127.0.0.1 takes them: sent again after failures,
// kept over a quit and sent at the next launch, given a grace at quit, and a broken outbox file
// set aside without holding up the rest.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "backends/curl/CurlHttp.h"
#include "backends/posix/PosixFiles.h"
#include "engine/http/OfflineHttp.h"
#include "engine/http/Outbox.h"
#include "tests/backends/LoopbackServer.h"
#include "tests/backends/RunFrames.h"
#include "tests/support/RecordingLogger.h"
#include "tests/support/TempFolder.h"

namespace arbook {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const FormFields kAnswer = {{u"entry.849756448", u"Very good"}};
constexpr std::string_view kBody = "entry.849756448=Very+good";

// Retries at once, so that a test waits for nothing but the network.
constexpr PostTiming kQuick{1ms, 10ms, 2s};
// Nothing comes back by itself while a test runs.
constexpr PostTiming kNever{1h, 1h, 1h};

std::vector<WaitingPost> Kept(const fs::path& folder) {
    auto posts = Outbox(folder, SystemFiles()).Load(true);
    EXPECT_TRUE(posts.Errors().empty()) << posts.Error();
    return posts ? *std::move(posts) : std::vector<WaitingPost>{};
}

std::vector<std::string> Names(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::string Content(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::size_t LinesOf(const std::ostringstream& lines) {
    const std::string text = lines.str();
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

class OutboxTest : public ::testing::Test {
  protected:
    test::TempFolder data;
    fs::path folder = data.Path() / "outbox";
    Outbox outbox{folder, SystemFiles()};
    test::RecordingLogger log;
    std::ostringstream lines;
    Transcript transcript{&lines};

    void TearDown() override { EXPECT_TRUE(log.errors.empty()) << log.errors.front(); }
};

TEST_F(OutboxTest, APostIsSentUntilAServerAnswers2xxAndThenRemoved) {
    struct Case {
        const char* name;
        int taken;       // the status that finally comes
        int failures;    // answers before it
        int failStatus;  // what they are
    };
    const Case cases[] = {
        {"200 at once", 200, 0, 0},
        {"201 at once", 201, 0, 0},
        {"204 at once", 204, 0, 0},
        {"500 twice, then 200", 200, 2, 500},
        {"503 three times, then 200", 200, 3, 503},
        {"404 once, then 200", 200, 1, 404},
        {"a redirect once, then 200", 200, 1, 302},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        lines.str("");
        test::LoopbackServer server(c.taken);
        server.FailFirst(c.failures, c.failStatus);
        CurlHttp http(transcript, outbox, log, kQuick);
        const auto request = http.PostForm(server.Url(), kAnswer);
        const std::size_t attempts = static_cast<std::size_t>(c.failures) + 1;
        ASSERT_GT(test::RunFramesUntil([&] { http.DeliverCompleted(); },
                                       [&] { return LinesOf(lines) == 1 + attempts; }),
                  0)
            << lines.str();

        // The component saw its one request end with the first answer.
        EXPECT_EQ(request->Status(), c.failures > 0 ? c.failStatus : c.taken);
        std::string expected = "0 http post " + server.Url() + " " + std::string(kBody) +
                               "\n0 http done " + server.Url() + " " +
                               std::to_string(request->Status()) + "\n";
        for (int retry = 1; retry <= c.failures; ++retry) {
            expected += "0 http retry " + server.Url() + " " +
                        std::to_string(retry < c.failures ? c.failStatus : c.taken) + "\n";
        }
        EXPECT_EQ(lines.str(), expected);
        const auto received = server.Requests();
        ASSERT_EQ(received.size(), attempts);
        for (const auto& each : received) EXPECT_EQ(each.body, kBody);
        EXPECT_TRUE(Names(folder).empty());
    }
}

TEST_F(OutboxTest, APostTheServerIsDownForAtQuitGoesOutAtTheNextLaunch) {
    int port = 0;
    std::string url;
    {
        test::LoopbackServer gone;
        port = gone.Port();
        url = gone.Url();
    }
    {
        CurlHttp first(transcript, outbox, log, kNever);
        const auto request = first.PostForm(url, kAnswer);
        ASSERT_GT(test::RunFramesUntil([&] { first.DeliverCompleted(); },
                                       [&] { return request->Done(); }),
                  0);
        EXPECT_EQ(request->Status(), 0);
        // Waiting for its next attempt, the post is not on its way: the hour's grace goes unused.
        first.Finish();
    }
    const auto kept = Kept(folder);
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].url, url);
    EXPECT_EQ(kept[0].body, kBody);
    EXPECT_EQ(kept[0].attempts, 1);

    test::LoopbackServer back(200, {}, port);
    ASSERT_EQ(back.Port(), port);
    std::ostringstream nextLines;
    Transcript next(&nextLines);
    CurlHttp second(next, outbox, log, kNever);
    ASSERT_GT(test::RunFramesUntil([&] { second.DeliverCompleted(); },
                                   [&] { return LinesOf(nextLines) == 1; }),
              0);
    EXPECT_EQ(nextLines.str(), "0 http retry " + url + " 200\n");
    ASSERT_EQ(back.Count(), 1u);
    EXPECT_EQ(back.Requests()[0].body, kBody);
    EXPECT_TRUE(Names(folder).empty());
}

TEST_F(OutboxTest, AQuitRightAfterAPostGivesItTheGraceToArrive) {
    test::LoopbackServer slow(200, 300ms);
    CurlHttp http(transcript, outbox, log);
    const auto request = http.PostForm(slow.Url(), kAnswer);
    http.Finish();
    EXPECT_EQ(slow.Count(), 1u);
    EXPECT_TRUE(request->Done());
    EXPECT_EQ(lines.str(), "0 http post " + slow.Url() + " " + std::string(kBody) +
                               "\n0 http done " + slow.Url() + " 200\n");
    EXPECT_TRUE(Names(folder).empty());
}

TEST_F(OutboxTest, APostUnansweredAfterTheGraceIsKeptAndMayArriveTwice) {
    test::LoopbackServer server;
    server.Hold();
    {
        CurlHttp http(transcript, outbox, log, {1h, 1h, 50ms});
        const auto request = http.PostForm(server.Url(), kAnswer);
        ASSERT_GT(test::RunFramesUntil([&] { http.DeliverCompleted(); },
                                       [&] { return server.Count() == 1; }),
                  0);
        http.Finish();
        EXPECT_FALSE(request->Done());
    }
    ASSERT_EQ(Kept(folder).size(), 1u);
    server.Release();

    // The server took the first copy after all; the outbox could not know.
    CurlHttp next(transcript, outbox, log, kNever);
    ASSERT_GT(test::RunFramesUntil([&] { next.DeliverCompleted(); },
                                   [&] { return Names(folder).empty(); }),
              0);
    const auto received = server.Requests();
    ASSERT_EQ(received.size(), 2u);
    EXPECT_EQ(received[0].body, received[1].body);
}

TEST_F(OutboxTest, AClientGoneWithoutFinishKeepsEveryPostNotYetAnswered) {
    test::LoopbackServer server;
    server.Hold();
    {
        CurlHttp http(transcript, outbox, log, kNever);
        // Gone before the worker may even have taken them.
        for (int i = 0; i < 3; ++i) http.PostForm(server.Url(), kAnswer);
    }
    const auto kept = Kept(folder);
    ASSERT_EQ(kept.size(), 3u);
    for (const WaitingPost& post : kept) {
        EXPECT_EQ(post.body, kBody);
        EXPECT_LE(post.attempts, 1);
    }
}

TEST_F(OutboxTest, ABrokenOutboxFileIsSetAsideWithOneLineAndTheOthersGoOut) {
    test::LoopbackServer server;
    WaitingPost good{{}, server.Url(), std::string(kBody), 1700000000, 1};
    ASSERT_EQ(outbox.Add(good).Errors(), std::vector<std::string>{});
    const std::string broken = WritePost(good).substr(0, 30);
    const fs::path brokenFile = folder / "20200101-000000-1-1.post";
    std::ofstream(brokenFile, std::ios::binary) << broken;
    std::ofstream(folder / "20200101-000000-1-2.post.tmp") << "{";

    test::RecordingLogger startLog;
    CurlHttp http(transcript, outbox, startLog, kNever);
    ASSERT_EQ(startLog.errors.size(), 1u);
    const std::string& line = startLog.errors[0];
    EXPECT_EQ(
        line.rfind("outbox: " + brokenFile.string() + " is not a waiting post (parse error", 0), 0u)
        << line;
    EXPECT_NE(line.find("; set aside as " + brokenFile.string() + ".broken-"), std::string::npos)
        << line;

    ASSERT_GT(test::RunFramesUntil([&] { http.DeliverCompleted(); },
                                   [&] { return server.Count() == 1 && LinesOf(lines) == 1; }),
              0);
    EXPECT_EQ(lines.str(), "0 http retry " + server.Url() + " 200\n");
    const auto left = Names(folder);
    ASSERT_EQ(left.size(), 1u);
    EXPECT_TRUE(left[0].starts_with("20200101-000000-1-1.post.broken-")) << left[0];
    EXPECT_EQ(Content(folder / left[0]), broken);
}

TEST_F(OutboxTest, OfflinePostsWaitUnsentUntilARunWithTheNetwork) {
    test::LoopbackServer server;
    {
        OfflineHttp offline(transcript, outbox, log);
        const auto request = offline.PostForm(server.Url(), kAnswer);
        transcript.SetFrame(1);
        offline.DeliverCompleted();
        EXPECT_TRUE(request->Done());
        EXPECT_EQ(lines.str(), "0 http post " + server.Url() + " " + std::string(kBody) +
                                   "\n1 http done " + server.Url() + " failed\n");
    }
    const auto kept = Kept(folder);
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].attempts, 0);
    EXPECT_EQ(server.Count(), 0u);

    CurlHttp online(transcript, outbox, log, kNever);
    ASSERT_GT(test::RunFramesUntil([&] { online.DeliverCompleted(); },
                                   [&] { return Names(folder).empty(); }),
              0);
    ASSERT_EQ(server.Count(), 1u);
    EXPECT_EQ(server.Requests()[0].body, kBody);
}

TEST_F(OutboxTest, AnOutboxThatCannotBeWrittenIsALineEachTimeAndThePostStillGoesOut) {
    std::ofstream(folder) << "a file where the outbox folder belongs";
    test::LoopbackServer server;
    test::RecordingLogger ownLog;
    CurlHttp http(transcript, outbox, ownLog, kNever);
    ASSERT_EQ(ownLog.errors.size(), 1u);
    EXPECT_EQ(ownLog.errors[0], "outbox: could not list " + folder.string() + " (Not a directory)");

    const auto request = http.PostForm(server.Url(), kAnswer);
    ASSERT_GT(test::RunFramesUntil([&] { http.DeliverCompleted(); },
                                   [&] { return request->Done() && ownLog.errors.size() > 1; }),
              0);
    EXPECT_EQ(request->Status(), 200);
    ASSERT_EQ(ownLog.errors.size(), 2u);
    const std::string& line = ownLog.errors[1];
    EXPECT_EQ(line.rfind("outbox: could not create " + folder.string() + "/", 0), 0u) << line;
    EXPECT_NE(line.find(".post.tmp (Not a directory); the post goes out without a copy kept"),
              std::string::npos)
        << line;
}

}  // namespace
}  // namespace arbook
