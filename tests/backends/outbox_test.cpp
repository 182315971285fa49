// Form posts kept in the outbox until a server on 127.0.0.1 takes them: sent again after failures,
// kept over a quit and sent at the next launch, given a grace at quit, a broken outbox file set
// aside without holding up the rest, and on a real full disk kept in memory until there is room.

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
#include "tests/support/SmallDisk.h"
#include "tests/support/TempFolder.h"

namespace arbook {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Plays whole runs of the app's form posting: a client is built over an outbox folder, posts,
// retries while frames deliver its results, and is finished or simply destroyed, and often a
// second client then starts on the same folder. What happened is read from four places: the
// transcript, the logger, the requests the server received and the files left in the folder. The
// timing given to a client decides whether a test sees retries within the run or leaves them to
// the next launch.
const FormFields kAnswer = {{u"entry.849756448", u"Very good"}};
// kAnswer as it goes over the wire, form-encoded: the space in its value becomes a plus sign.
// Change the two together.
constexpr std::string_view kBody = "entry.849756448=Very+good";

// Retries at once, so that a test waits for nothing but the network.
constexpr PostTiming kQuick{1ms, 10ms, 2s};
// Nothing comes back by itself while a test runs.
constexpr PostTiming kNever{1h, 1h, 1h};

// Loads through a new Outbox, so the result is what the disk holds and not what a running client
// remembers. A failed load fails the test and gives an empty list, so callers can check the size
// without dereferencing an error.
std::vector<WaitingPost> Kept(const fs::path& folder) {
    auto posts = Outbox(folder, SystemFiles()).Load(true);
    EXPECT_TRUE(posts.Errors().empty()) << posts.Error();
    return posts ? *std::move(posts) : std::vector<WaitingPost>{};
}

// Lists whatever is in the folder, including temporary and set-aside files. The names are sorted
// because directory_iterator gives no order, and the folder must exist, since the iterator throws
// otherwise.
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

// The search resumes one character after each hit, so overlapping hits count: "aa" is found twice
// in "aaa".
std::size_t Count(const std::string& text, std::string_view part) {
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

// Counts newlines, so a line still being written is not counted until it is complete.
std::size_t LinesOf(const std::ostringstream& lines) {
    const std::string text = lines.str();
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
}

// The order of the members matters: the folder path is built from data, the outbox from that path
// and the transcript from lines. The outbox folder itself is not made here; one test relies on
// that to put a file in its place.
class OutboxTest : public ::testing::Test {
  protected:
    test::TempFolder data;
    fs::path folder = data.Path() / "outbox";
    Outbox outbox{folder, SystemFiles()};
    test::RecordingLogger log;
    std::ostringstream lines;
    Transcript transcript{&lines};

    // Every test using the shared logger thereby also checks that nothing was reported. Tests that
    // expect errors pass a logger of their own. The message after << is evaluated only on failure,
    // so front() is not called on an empty list.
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
        // The transcript is shared by all cases, so it is emptied for the line count to start at
        // zero.
        lines.str("");
        test::LoopbackServer server(c.taken);
        server.FailFirst(c.failures, c.failStatus);
        CurlHttp http(transcript, outbox, log, kQuick);
        const auto request = http.PostForm(server.Url(), kAnswer);
        // With two failures there are three attempts and four lines: the post, its end with the
        // first answer, and two retries. Waiting for the line count covers retries that the
        // request object no longer shows.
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
        // The last retry carries the status that finally comes, the earlier ones the failure: for
        // two times 500 and then 200, retry 1 logs 500 and retry 2 logs 200.
        for (int retry = 1; retry <= c.failures; ++retry) {
            expected += "0 http retry " + server.Url() + " " +
                        std::to_string(retry < c.failures ? c.failStatus : c.taken) + "\n";
        }
        EXPECT_EQ(lines.str(), expected);
        const auto received = server.Requests();
        ASSERT_EQ(received.size(), attempts);
        for (const auto& each : received) EXPECT_EQ(each.body, kBody);
        // Checked without more waiting: the file must already be gone once the last line is in the
        // transcript.
        EXPECT_TRUE(Names(folder).empty());
    }
}

TEST_F(OutboxTest, APostTheServerIsDownForAtQuitGoesOutAtTheNextLaunch) {
    int port = 0;
    std::string url;
    {
        // This server lives just long enough to yield a port; once it is gone, a connection there
        // is refused and the post fails without any HTTP status.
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
    // The failed attempt is recorded in the file, not only in the memory of the client that made
    // it.
    EXPECT_EQ(kept[0].attempts, 1);

    test::LoopbackServer back(200, {}, port);
    // The kept post names the old port, so the server has to come back on exactly that one.
    ASSERT_EQ(back.Port(), port);
    std::ostringstream nextLines;
    Transcript next(&nextLines);
    CurlHttp second(next, outbox, log, kNever);
    // With kNever a scheduled retry would be an hour away, so an arrival now shows that kept posts
    // are sent at launch. The line says retry because no component asked for this post in the
    // second run.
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
    // The default timing is used here, whose grace has to outlast the server's 300 ms delay. No
    // frame is run: Finish itself waits for the answer, completes the request and writes the
    // closing line.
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
        // The last duration is the grace at quit, cut to 50 ms because the held server will not
        // answer within it.
        CurlHttp http(transcript, outbox, log, {1h, 1h, 50ms});
        const auto request = http.PostForm(server.Url(), kAnswer);
        // Waits until the server has the request, so that the quit finds the post on its way and
        // not merely queued.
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
    // One copy came from each run, with equal bodies: a post is delivered at least once, not
    // exactly once.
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
    // Three equal posts to one address stay three; they are not merged.
    ASSERT_EQ(kept.size(), 3u);
    for (const WaitingPost& post : kept) {
        EXPECT_EQ(post.body, kBody);
        // How far the worker got before the client was destroyed is not fixed, so both 0 and 1
        // attempts are right.
        EXPECT_LE(post.attempts, 1);
    }
}

TEST_F(OutboxTest, ABrokenOutboxFileIsSetAsideWithOneLineAndTheOthersGoOut) {
    test::LoopbackServer server;
    WaitingPost good{{}, server.Url(), std::string(kBody), 1700000000, 1};
    ASSERT_EQ(outbox.Add(good).Errors(), std::vector<std::string>{});
    // The first 30 characters of a well-formed post stand for a file that was cut off while being
    // written.
    const std::string broken = WritePost(good).substr(0, 30);
    const fs::path brokenFile = folder / "20200101-000000-1-1.post";
    std::ofstream(brokenFile, std::ios::binary) << broken;
    // A leftover temporary file gets no error line, and the check at the end finds it gone from
    // the folder.
    std::ofstream(folder / "20200101-000000-1-2.post.tmp") << "{";

    test::RecordingLogger startLog;
    CurlHttp http(transcript, outbox, startLog, kNever);
    // Checked straight after construction, before any frame, so the folder is read while the
    // client is being built.
    ASSERT_EQ(startLog.errors.size(), 1u);
    const std::string& line = startLog.errors[0];
    EXPECT_EQ(
        line.rfind("outbox: " + brokenFile.string() + " is not a waiting post (parse error", 0), 0u)
        << line;
    EXPECT_NE(line.find("; set aside as " + brokenFile.string() + ".broken-"), std::string::npos)
        << line;

    // Both conditions are needed: the server counts the request before the client has seen the
    // answer and logged it.
    ASSERT_GT(test::RunFramesUntil([&] { http.DeliverCompleted(); },
                                   [&] { return server.Count() == 1 && LinesOf(lines) == 1; }),
              0);
    EXPECT_EQ(lines.str(), "0 http retry " + server.Url() + " 200\n");
    const auto left = Names(folder);
    ASSERT_EQ(left.size(), 1u);
    EXPECT_TRUE(left[0].starts_with("20200101-000000-1-1.post.broken-")) << left[0];
    // Setting aside renames the file but keeps its bytes, so what it held can still be recovered
    // by hand.
    EXPECT_EQ(Content(folder / left[0]), broken);
}

TEST_F(OutboxTest, OfflinePostsWaitUnsentUntilARunWithTheNetwork) {
    test::LoopbackServer server;
    {
        OfflineHttp offline(transcript, outbox, log);
        const auto request = offline.PostForm(server.Url(), kAnswer);
        // Advancing the frame between the post and the delivery shows when the request ends: the
        // post is logged in frame 0 and its failure in frame 1, so PostForm does not complete it
        // at once.
        transcript.SetFrame(1);
        offline.DeliverCompleted();
        EXPECT_TRUE(request->Done());
        EXPECT_EQ(lines.str(), "0 http post " + server.Url() + " " + std::string(kBody) +
                                   "\n1 http done " + server.Url() + " failed\n");
    }
    const auto kept = Kept(folder);
    ASSERT_EQ(kept.size(), 1u);
    // An offline run makes no attempt, so the count stays at 0 where a failed connection would
    // have made it 1.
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
    // A regular file at the folder's path makes listing it and creating anything below it fail
    // with "Not a directory", whatever the user's rights.
    std::ofstream(folder) << "a file where the outbox folder belongs";
    test::LoopbackServer server;
    test::RecordingLogger ownLog;
    CurlHttp http(transcript, outbox, ownLog, kNever);
    ASSERT_EQ(ownLog.errors.size(), 1u);
    EXPECT_EQ(ownLog.errors[0], "outbox: could not list " + folder.string() + " (Not a directory)");

    const auto request = http.PostForm(server.Url(), kAnswer);
    // The answer and the error about the missing copy may come in either order, so the wait covers
    // both.
    ASSERT_GT(test::RunFramesUntil([&] { http.DeliverCompleted(); },
                                   [&] { return request->Done() && ownLog.errors.size() > 1; }),
              0);
    EXPECT_EQ(request->Status(), 200);
    ASSERT_EQ(ownLog.errors.size(), 2u);
    const std::string& line = ownLog.errors[1];
    // The file name between the folder and .post.tmp differs from run to run, so the line is
    // matched in two parts around it.
    EXPECT_EQ(line.rfind("outbox: could not create " + folder.string() + "/", 0), 0u) << line;
    EXPECT_NE(
        line.find(".post.tmp (Not a directory); the post goes out all the same, kept in memory "
                  "until its copy can be written"),
        std::string::npos)
        << line;
}

TEST_F(OutboxTest, OnAFullDiskWithTheServerDownNoPostIsLostWithoutAWord) {
    struct Case {
        const char* name;
        bool network;
        bool room;  // space is freed before the quit
    };
    const Case cases[] = {
        {"online, room again during the run", true, true},
        {"online, full to the end", true, false},
        {"offline, room again before the quit", false, true},
        {"offline, full to the end", false, false},
    };
    const FormFields registration = {{u"entry.1727867207", u"Kamala"},
                                     {u"entry.366137117", u"9876543210"},
                                     {u"entry.1220370527", u"Pune"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempFolder disk;
        // The body of each case is a lambda, so a failed ASSERT or the early return below ends
        // that case alone and the loop goes on with the next.
        test::InSmallDisk(disk.Path(), 256 << 10, [&] {
            const fs::path box = disk.Path() / "outbox";
            Outbox small(box, SystemFiles());
            int port = 0;
            {
                test::LoopbackServer gone;
                port = gone.Port();
            }
            const std::string origin = "http://127.0.0.1:" + std::to_string(port);
            // Two addresses, so that the line about lost posts has to tell them apart.
            const std::string form = origin + "/registration/formResponse";
            const std::string feedback = origin + "/feedback/formResponse";
            test::RecordingLogger ownLog;
            std::ostringstream ownLines;
            Transcript ownTranscript(&ownLines);
            // Held through the common interface, so that the online and offline cases go through
            // the same steps.
            std::unique_ptr<HttpBackend> http;
            if (c.network)
                http = std::make_unique<CurlHttp>(ownTranscript, small, ownLog, kQuick);
            else
                http = std::make_unique<OfflineHttp>(ownTranscript, small, ownLog);
            std::uint64_t frame = 0;
            const auto nextFrame = [&] {
                ownTranscript.SetFrame(++frame);
                http->DeliverCompleted();
            };

            test::Filler filler(disk.Path());
            // One registration and five answers make the six posts that the counts below refer to.
            test::Requests requests{http->PostForm(form, registration)};
            for (int i = 0; i < 5; ++i) requests.push_back(http->PostForm(feedback, kAnswer));
            ASSERT_GT(test::RunFramesUntil(nextFrame,
                                           [&] {
                                               return std::all_of(
                                                   requests.begin(), requests.end(),
                                                   [](const auto& r) { return r->Done(); });
                                           }),
                      0);
            // One line for each post, at once.
            ASSERT_EQ(ownLog.errors.size(), 6u);
            for (const std::string& line : ownLog.errors) {
                EXPECT_NE(line.find(" (No space left on device); "), std::string::npos) << line;
                EXPECT_TRUE(line.ends_with(" kept in memory until its copy can be written"))
                    << line;
            }
            // Online, the posts go out again, still without a copy, and without another line.
            if (c.network) {
                ASSERT_GT(test::RunFramesUntil(nextFrame,
                                               [&] {
                                                   const std::string text = ownLines.str();
                                                   // Twelve retry lines for six posts mean that posts
                                                   // go round more than once while the disk is full.
                                                   // The error count, checked again at the end, must
                                                   // not have grown with them.
                                                   return Count(text, " http retry ") >= 12;
                                               }),
                          0);
                EXPECT_TRUE(Kept(box).empty());
            }
            if (c.room) {
                filler.Free();
                // The next attempts write their copies; offline, the quit does.
                if (c.network) {
                    ASSERT_GT(
                        test::RunFramesUntil(nextFrame, [&] { return Kept(box).size() == 6; }), 0);
                }
            }
            http->Finish();
            http.reset();

            if (!c.room) {
                // The six earlier lines plus one summary written at the quit. It groups the posts
                // by address, and not in the order of posting, since the registration went first.
                ASSERT_EQ(ownLog.errors.size(), 7u);
                EXPECT_EQ(ownLog.errors.back(),
                          "outbox: 6 posts have no copy on disk and are lost with this run: 5 to " +
                              feedback + ", 1 to " + form);
                EXPECT_TRUE(Names(box).empty());
                return;
            }
            // Still six: with room again every post got its copy, so the quit had no loss to
            // report.
            EXPECT_EQ(ownLog.errors.size(), 6u);
            const std::vector<WaitingPost> kept = Kept(box);
            ASSERT_EQ(kept.size(), 6u);
            // Addresses and bodies are compared as well as the number, so a post written twice in
            // place of another would be noticed.
            EXPECT_EQ(std::count_if(kept.begin(), kept.end(),
                                    [&](const WaitingPost& post) {
                                        return post.url == form &&
                                               post.body == EncodeForm(registration);
                                    }),
                      1);
            EXPECT_EQ(std::count_if(kept.begin(), kept.end(),
                                    [&](const WaitingPost& post) {
                                        return post.url == feedback && post.body == kBody;
                                    }),
                      5);

            // The next launch sends them all.
            test::LoopbackServer back(200, {}, port);
            ASSERT_EQ(back.Port(), port);
            CurlHttp next(ownTranscript, small, ownLog, kNever);
            ASSERT_GT(test::RunFramesUntil([&] { next.DeliverCompleted(); },
                                           [&] { return Names(box).empty(); }),
                      0);
            EXPECT_EQ(back.Count(), 6u);
            // Loading and sending the kept posts adds no error, so the copies written late are as
            // readable as any other.
            EXPECT_EQ(ownLog.errors.size(), 6u);
        });
    }
}

}  // namespace
}  // namespace arbook
