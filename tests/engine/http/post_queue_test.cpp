// The post queue on a clock the tests drive: the backoff schedule (2 s, doubling, at most 5 min),
// each endpoint backing off on its own, one doubling per failed round, the endpoints taking turns,
// a quit's grace, the posts kept in and removed from a real outbox on real files, written only when
// their count of attempts changes, and kept in memory on a real full disk.

#include <gtest/gtest.h>

#include <chrono>
#include <climits>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "backends/posix/PosixFiles.h"
#include "engine/http/Outbox.h"
#include "engine/http/PostQueue.h"
#include "tests/support/CountingFiles.h"
#include "tests/support/PowerLossDisk.h"
#include "tests/support/SmallDisk.h"
#include "tests/support/TempFolder.h"

namespace arbook {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using std::chrono::milliseconds;

const std::string kForm = "https://forms.example/registration/formResponse";
const std::string kFeedback = "https://forms.example/feedback/formResponse";
constexpr std::string_view kBody = "entry.849756448=Very+good";

// The steady clock of a test: time moves when the test says.
struct TestClock {
    PostQueue::TimePoint now{};
    PostQueue::Clock Reader() {
        return [this] { return now; };
    }
};

// The posts in the outbox's folder, as a later run would find them.
std::vector<WaitingPost> Kept(const fs::path& folder) {
    auto posts = Outbox(folder, SystemFiles()).Load(true);
    EXPECT_TRUE(posts.Errors().empty()) << posts.Error();
    return posts ? *std::move(posts) : std::vector<WaitingPost>{};
}

class PostQueueTest : public ::testing::Test {
  protected:
    test::TempFolder data;
    fs::path folder = data.Path() / "outbox";
    Outbox outbox{folder, SystemFiles()};
    TestClock clock;
    PostQueue queue{&outbox, PostTiming{}, clock.Reader()};

    // Every attempt due now, each answered with `status`; how many there were.
    std::size_t AnswerDue(int status) {
        std::vector<PostQueue::Attempt> due = queue.TakeDue();
        for (PostQueue::Attempt& attempt : due) queue.Settle(std::move(attempt), status);
        return due.size();
    }

    void TearDown() override {
        const auto problems = queue.TakeProblems();
        EXPECT_TRUE(problems.empty()) << problems.front();
    }
};

TEST(RetryWait, DoublesFromTheFirstWaitUpToTheLongestAndNeverOverflows) {
    const PostTiming timing;
    EXPECT_EQ(timing.firstRetry, 2s);
    EXPECT_EQ(timing.longestRetry, 5min);
    EXPECT_EQ(timing.grace, 2s);
    EXPECT_EQ(RetryWait(timing, 1), 2s);
    EXPECT_EQ(RetryWait(timing, 8), 256s);
    EXPECT_EQ(RetryWait(timing, 9), 5min);
    EXPECT_EQ(RetryWait(timing, 1000), 5min);
    EXPECT_EQ(RetryWait(timing, INT_MAX), 5min);
    // A longest wait that is no doubling of the first is reached all the same.
    EXPECT_EQ(RetryWait({3s, 10s, 0s}, 2), 6s);
    EXPECT_EQ(RetryWait({3s, 10s, 0s}, 3), 10s);
}

TEST_F(PostQueueTest, EachFailedRoundDoublesTheWaitFromTwoSecondsUpToFiveMinutes) {
    struct Row {
        int failures;  // failed attempts so far, the first one included
        milliseconds wait;
    };
    const Row schedule[] = {
        {1, 2s},   {2, 4s},   {3, 8s},   {4, 16s},   {5, 32s},   {6, 64s},
        {7, 128s}, {8, 256s}, {9, 5min}, {10, 5min}, {11, 5min}, {30, 5min},
    };
    queue.Settle(queue.Post(kForm, std::string(kBody)), 0);
    int failures = 1;
    for (const Row& row : schedule) {
        // Rows may skip counts: the failures between them are driven without looking.
        for (; failures < row.failures; ++failures) {
            clock.now += *queue.Wait();
            ASSERT_EQ(AnswerDue(503), 1u);
        }
        SCOPED_TRACE(row.failures);
        ASSERT_EQ(queue.Waiting(), 1u);
        EXPECT_EQ(queue.Wait(), row.wait);
        // Not a millisecond early.
        clock.now += row.wait - 1ms;
        EXPECT_TRUE(queue.TakeDue().empty());
        EXPECT_EQ(queue.Wait(), 1ms);
        clock.now += 1ms;
        std::vector<PostQueue::Attempt> due = queue.TakeDue();
        ASSERT_EQ(due.size(), 1u);
        // The attempt is counted in the outbox before it goes out.
        EXPECT_EQ(due[0].post.attempts, row.failures + 1);
        EXPECT_EQ(Kept(folder).at(0).attempts, row.failures + 1);
        EXPECT_EQ(queue.Wait(), std::nullopt);
        queue.Settle(std::move(due[0]), 0);
        ++failures;
    }

    // The server takes it: the post is gone, from the queue and from the disk.
    clock.now += *queue.Wait();
    ASSERT_EQ(AnswerDue(200), 1u);
    EXPECT_EQ(queue.Waiting(), 0u);
    EXPECT_EQ(queue.OnTheirWay(), 0u);
    EXPECT_EQ(queue.Wait(), std::nullopt);
    EXPECT_TRUE(Kept(folder).empty());

    // An endpoint that answered starts over: its next failure waits the first wait again.
    queue.Settle(queue.Post(kForm, std::string(kBody)), 500);
    EXPECT_EQ(queue.Wait(), 2s);
}

TEST_F(PostQueueTest, AFailingEndpointHoldsBackNoPostToAnotherEndpoint) {
    // The registration endpoint is down for three rounds: its post waits 8 s.
    queue.Settle(queue.Post(kForm, "entry.1=Kamala"), 0);
    for (const milliseconds wait : {2s, 4s}) {
        clock.now += wait;
        ASSERT_EQ(AnswerDue(0), 1u);
    }
    ASSERT_EQ(queue.Wait(), 8s);

    // Meanwhile a feedback post fails once: it waits its own endpoint's first wait, 2 s.
    clock.now += 1s;
    queue.Settle(queue.Post(kFeedback, std::string(kBody)), 502);
    EXPECT_EQ(queue.Wait(), 2s);
    clock.now += 2s;
    std::vector<PostQueue::Attempt> due = queue.TakeDue();
    ASSERT_EQ(due.size(), 1u);
    EXPECT_EQ(due[0].post.url, kFeedback);
    // The feedback endpoint takes it; the registration endpoint's backoff is its own.
    queue.Settle(std::move(due[0]), 200);
    EXPECT_EQ(queue.Waiting(), 1u);
    EXPECT_EQ(queue.Wait(), 5s);

    // A new post to the failing endpoint goes out at once all the same (the app's request ends
    // with its first attempt). Its failure is the endpoint's fourth round: both of its posts now
    // wait 16 s.
    queue.Settle(queue.Post(kForm, "entry.1=Ravi"), 0);
    EXPECT_EQ(queue.Wait(), 16s);
    clock.now += 16s - 1ms;
    EXPECT_TRUE(queue.TakeDue().empty());
    clock.now += 1ms;
    // The failing endpoint is tried with its oldest post alone; its answer sends the other.
    due = queue.TakeDue();
    ASSERT_EQ(due.size(), 1u);
    EXPECT_EQ(due[0].post.body, "entry.1=Kamala");
    queue.Settle(std::move(due[0]), 204);
    due = queue.TakeDue();
    ASSERT_EQ(due.size(), 1u);
    EXPECT_EQ(due[0].post.body, "entry.1=Ravi");
    queue.Settle(std::move(due[0]), 204);
    EXPECT_TRUE(Kept(folder).empty());
}

TEST_F(PostQueueTest, PostsThatFailTogetherDoubleTheWaitOnceAndAFailingEndpointTakesOneAtATime) {
    std::vector<PostQueue::Attempt> sent;
    for (int i = 0; i < 3; ++i) sent.push_back(queue.Post(kForm, "entry.1=" + std::to_string(i)));
    for (PostQueue::Attempt& attempt : sent) queue.Settle(std::move(attempt), 0);
    EXPECT_EQ(queue.Wait(), 2s);
    clock.now += 2s;
    // One post tries the failing endpoint; the others wait for its answer, not for a time.
    std::vector<PostQueue::Attempt> due = queue.TakeDue();
    ASSERT_EQ(due.size(), 1u);
    EXPECT_EQ(due[0].post.body, "entry.1=0");
    EXPECT_TRUE(queue.TakeDue().empty());
    EXPECT_EQ(queue.Wait(), std::nullopt);
    queue.Settle(std::move(due[0]), 0);
    EXPECT_EQ(queue.Wait(), 4s);
    clock.now += 4s;
    // It answers: the rest are due at once, together.
    EXPECT_EQ(AnswerDue(200), 1u);
    EXPECT_EQ(AnswerDue(200), 2u);
    EXPECT_TRUE(Kept(folder).empty());
}

TEST_F(PostQueueTest, BackOnlineEveryEndpointIsDueAtOnceAndAFailingOneStillTakesOneAtATime) {
    // Offline for a while: two posts to one endpoint failed in two rounds and wait 4 s; the
    // other endpoint's post failed once and waits its first 2 s.
    queue.Settle(queue.Post(kForm, "entry.1=Kamala"), 0);
    queue.Settle(queue.Post(kForm, "entry.1=Ravi"), 0);
    queue.Settle(queue.Post(kFeedback, std::string(kBody)), 0);
    ASSERT_EQ(queue.Wait(), 2s);
    clock.now += 1s;
    ASSERT_TRUE(queue.TakeDue().empty());

    queue.Reconnected();
    std::vector<PostQueue::Attempt> due = queue.TakeDue();
    ASSERT_EQ(due.size(), 2u);
    EXPECT_EQ(due[0].post.body + " " + due[1].post.body, "entry.1=Kamala " + std::string(kBody));
    for (PostQueue::Attempt& attempt : due) queue.Settle(std::move(attempt), 200);
    // The registration endpoint answered: its other post goes at once too.
    due = queue.TakeDue();
    ASSERT_EQ(due.size(), 1u);
    EXPECT_EQ(due[0].post.body, "entry.1=Ravi");
    queue.Settle(std::move(due[0]), 200);
    EXPECT_TRUE(Kept(folder).empty());
    // Online again with nothing waiting changes nothing.
    queue.Reconnected();
    EXPECT_TRUE(queue.TakeDue().empty());
}

TEST_F(PostQueueTest, AnAnswerFromAnEndpointSendsItsOtherPostsAtOnce) {
    queue.Settle(queue.Post(kForm, "entry.1=first"), 0);
    clock.now += 2s;
    ASSERT_EQ(AnswerDue(0), 1u);
    ASSERT_EQ(queue.Wait(), 4s);
    // The server is back: a new post arrives, and the one that waited is due with it.
    queue.Settle(queue.Post(kForm, "entry.1=second"), 201);
    EXPECT_EQ(queue.Wait(), 0ms);
    std::vector<PostQueue::Attempt> due = queue.TakeDue();
    ASSERT_EQ(due.size(), 1u);
    EXPECT_EQ(due[0].post.body, "entry.1=first");
    EXPECT_EQ(due[0].post.attempts, 3);
    queue.Settle(std::move(due[0]), 200);
    EXPECT_TRUE(Kept(folder).empty());
}

TEST_F(PostQueueTest, APostStaysInTheOutboxUntilA2xxAnswerAndThenItsFileGoes) {
    struct Case {
        int status;
        bool kept;
    };
    const Case cases[] = {{0, true},   {200, false}, {201, false}, {204, false}, {299, false},
                          {199, true}, {300, true},  {302, true},  {404, true},  {500, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.status);
        PostQueue::Attempt attempt = queue.Post(kForm, std::string(kBody));
        // Written before it goes out, with the one attempt it is about to make.
        ASSERT_FALSE(attempt.post.file.empty());
        EXPECT_TRUE(fs::is_regular_file(folder / attempt.post.file));
        std::vector<WaitingPost> kept = Kept(folder);
        ASSERT_EQ(kept.size(), 1u);
        EXPECT_EQ(kept[0].file, attempt.post.file);
        EXPECT_EQ(kept[0].url, kForm);
        EXPECT_EQ(kept[0].body, kBody);
        EXPECT_EQ(kept[0].attempts, 1);
        EXPECT_EQ(queue.OnTheirWay(), 1u);

        queue.Settle(std::move(attempt), c.status);
        EXPECT_EQ(queue.OnTheirWay(), 0u);
        EXPECT_EQ(queue.Waiting(), c.kept ? 1u : 0u);
        EXPECT_EQ(Kept(folder).size(), c.kept ? 1u : 0u);
        // What was kept goes, for the next case.
        clock.now += 5min;
        AnswerDue(200);
        EXPECT_TRUE(Kept(folder).empty());
    }
}

TEST_F(PostQueueTest, ThePostsOfEarlierRunsAreDueAtOnceOldestFirst) {
    WaitingPost offline{{}, kFeedback, "entry.2=offline", 1700000100, 0};
    WaitingPost failed{{}, kForm, "entry.1=failed", 1700000000, 4};
    ASSERT_EQ(outbox.Add(offline).Errors(), std::vector<std::string>{});
    ASSERT_EQ(outbox.Add(failed).Errors(), std::vector<std::string>{});

    Outbox nextRun(folder, SystemFiles());
    PostQueue next(&nextRun, PostTiming{}, clock.Reader());
    next.Load();
    EXPECT_TRUE(next.TakeProblems().empty());
    EXPECT_EQ(next.Waiting(), 2u);
    EXPECT_EQ(next.Wait(), 0ms);
    std::vector<PostQueue::Attempt> due = next.TakeDue();
    ASSERT_EQ(due.size(), 2u);
    EXPECT_EQ(due[0].post.body, "entry.1=failed");
    EXPECT_EQ(due[0].post.attempts, 5);
    EXPECT_EQ(due[1].post.body, "entry.2=offline");
    EXPECT_EQ(due[1].post.attempts, 1);
    // The run's backoff begins anew, whatever earlier runs counted.
    next.Settle(std::move(due[0]), 0);
    EXPECT_EQ(next.Wait(), 2s);
    next.Settle(std::move(due[1]), 200);
    const std::vector<WaitingPost> kept = Kept(folder);
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].body, "entry.1=failed");
    EXPECT_EQ(kept[0].attempts, 5);
}

TEST_F(PostQueueTest, ABrokenFileOfAnEarlierRunIsSetAsideWithOneLine) {
    fs::create_directories(folder);
    std::ofstream(folder / "20200101-000000-1-1.post") << "{\"url\": ";
    queue.Load();
    const std::vector<std::string> problems = queue.TakeProblems();
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_TRUE(problems[0].starts_with(
        "outbox: " + (folder / "20200101-000000-1-1.post").string() + " is not a waiting post"))
        << problems[0];
    EXPECT_EQ(queue.Waiting(), 0u);
}

TEST_F(PostQueueTest, AnUnsentPostIsKeptForALaterRunWithNoAttemptCounted) {
    queue.KeepUnsent(kForm, std::string(kBody));
    EXPECT_EQ(queue.Waiting(), 0u);
    EXPECT_EQ(queue.OnTheirWay(), 0u);
    EXPECT_EQ(queue.Wait(), std::nullopt);
    const std::vector<WaitingPost> kept = Kept(folder);
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].url, kForm);
    EXPECT_EQ(kept[0].body, kBody);
    EXPECT_EQ(kept[0].attempts, 0);
}

TEST_F(PostQueueTest, AQuitStartsNoRetryAndGivesThePostsOnTheirWayTheGrace) {
    queue.Settle(queue.Post(kForm, "entry.1=waiting"), 0);
    PostQueue::Attempt onItsWay = queue.Post(kFeedback, std::string(kBody));
    clock.now += 2s;
    queue.Quit();
    EXPECT_TRUE(queue.TakeDue().empty());
    EXPECT_FALSE(queue.MayStop());
    EXPECT_EQ(queue.Wait(), 2s);
    clock.now += 1500ms;
    queue.Quit();  // a second call moves nothing
    EXPECT_EQ(queue.Wait(), 500ms);
    EXPECT_FALSE(queue.MayStop());
    clock.now += 500ms;
    EXPECT_TRUE(queue.MayStop());

    // A post that arrives within the grace ends it at once; what waited stays for the next run.
    PostQueue second(&outbox, PostTiming{}, clock.Reader());
    PostQueue::Attempt quick = second.Post(kFeedback, std::string(kBody));
    second.Quit();
    EXPECT_FALSE(second.MayStop());
    second.Settle(std::move(quick), 200);
    EXPECT_TRUE(second.MayStop());
    queue.Settle(std::move(onItsWay), 200);
    const std::vector<WaitingPost> kept = Kept(folder);
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].body, "entry.1=waiting");
}

TEST(PostQueue, WithoutAnOutboxEachPostGoesOutOnceAndNothingIsKept) {
    TestClock clock;
    PostQueue queue(nullptr, PostTiming{}, clock.Reader());
    queue.Load();
    queue.KeepUnsent(kForm, std::string(kBody));
    PostQueue::Attempt attempt = queue.Post(kForm, std::string(kBody));
    EXPECT_EQ(attempt.post.url, kForm);
    EXPECT_EQ(attempt.post.body, kBody);
    EXPECT_EQ(queue.OnTheirWay(), 1u);
    queue.Settle(std::move(attempt), 500);
    EXPECT_EQ(queue.OnTheirWay(), 0u);
    EXPECT_EQ(queue.Waiting(), 0u);
    EXPECT_EQ(queue.Wait(), std::nullopt);
    clock.now += 1h;
    EXPECT_TRUE(queue.TakeDue().empty());
    EXPECT_TRUE(queue.TakeProblems().empty());
    // The grace still holds for the posts on their way.
    PostQueue::Attempt last = queue.Post(kForm, std::string(kBody));
    queue.Quit();
    EXPECT_FALSE(queue.MayStop());
    queue.Settle(std::move(last), 0);
    EXPECT_TRUE(queue.MayStop());
}

TEST(PostQueue, AnOutboxThatCannotBeWrittenIsALineAndThePostIsKeptForTheRun) {
    test::TempFolder data;
    const fs::path folder = data.Path() / "outbox";
    std::ofstream(folder) << "a file where the outbox folder belongs";
    Outbox outbox(folder, SystemFiles());
    TestClock clock;
    PostQueue queue(&outbox, PostTiming{}, clock.Reader());

    PostQueue::Attempt attempt = queue.Post(kForm, std::string(kBody));
    EXPECT_TRUE(attempt.post.file.empty());
    std::vector<std::string> problems = queue.TakeProblems();
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_TRUE(problems[0].starts_with("outbox: could not create " + folder.string() + "/"))
        << problems[0];
    EXPECT_TRUE(
        problems[0].ends_with(" (Not a directory); the post goes out all the same, kept in "
                              "memory until its copy can be written"))
        << problems[0];

    // Kept in memory, it goes out again all the same, and goes when a server takes it.
    queue.Settle(std::move(attempt), 0);
    clock.now += 2s;
    std::vector<PostQueue::Attempt> due = queue.TakeDue();
    ASSERT_EQ(due.size(), 1u);
    EXPECT_EQ(due[0].post.attempts, 2);
    queue.Settle(std::move(due[0]), 200);
    EXPECT_EQ(queue.Waiting(), 0u);
    EXPECT_TRUE(queue.TakeProblems().empty());

    queue.KeepUnsent(kForm, std::string(kBody));
    problems = queue.TakeProblems();
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_TRUE(problems[0].ends_with(
        " (Not a directory); the post is kept in memory until its copy can be written"))
        << problems[0];
}

TEST(PostQueue, AFileThatCannotBeUpdatedOrRemovedIsALineAndThePostGoesOutAllTheSame) {
    test::TempFolder data;
    test::PowerLossDisk disk(data.Path());
    Outbox outbox(data.Path() / "outbox", disk);
    TestClock clock;
    PostQueue queue(&outbox, PostTiming{}, clock.Reader());
    queue.Settle(queue.Post(kForm, std::string(kBody)), 0);
    ASSERT_TRUE(queue.TakeProblems().empty());

    // The disk fails from here on.
    disk.CutPowerAfter(0);
    clock.now += 2s;
    std::vector<PostQueue::Attempt> due = queue.TakeDue();
    ASSERT_EQ(due.size(), 1u);
    std::vector<std::string> problems = queue.TakeProblems();
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_TRUE(problems[0].starts_with("outbox: could not ")) << problems[0];
    EXPECT_TRUE(problems[0].ends_with("; the post goes out all the same")) << problems[0];

    queue.Settle(std::move(due[0]), 200);
    problems = queue.TakeProblems();
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_TRUE(problems[0].starts_with("outbox: could not remove ")) << problems[0];
    EXPECT_TRUE(problems[0].ends_with(" (Input/output error); it may go out again")) << problems[0];
    // Answered, it is not sent again in this run.
    EXPECT_EQ(queue.Waiting(), 0u);
}

TEST(PostQueue, TheEndpointsTakeTurnsAndOnlyThePostsThatGoOutAreWrittenAgain) {
    test::TempFolder data;
    const fs::path folder = data.Path() / "outbox";
    test::CountingFiles files;
    Outbox outbox(folder, files);
    // Five posts to the registration endpoint, older than the two to the feedback endpoint.
    for (int i = 0; i < 7; ++i) {
        WaitingPost post{
            {}, i < 5 ? kForm : kFeedback, "entry.1=" + std::to_string(i), 1700000000 + i, 3};
        ASSERT_EQ(outbox.Add(post).Errors(), std::vector<std::string>{});
    }
    files.Reset();
    TestClock clock;
    PostQueue queue(&outbox, PostTiming{}, clock.Reader());
    queue.Load();
    EXPECT_EQ(files.Creates(), 0);
    EXPECT_EQ(files.Syncs(), 0);
    EXPECT_EQ(queue.Wait(), 0ms);
    // A transport that can start none sleeps for no post.
    EXPECT_TRUE(queue.TakeDue(0).empty());
    EXPECT_EQ(queue.Wait(0), std::nullopt);

    // Each next post is the oldest of the endpoint with the fewest attempts on their way.
    std::vector<PostQueue::Attempt> due = queue.TakeDue(3);
    ASSERT_EQ(due.size(), 3u);
    EXPECT_EQ(due[0].post.body, "entry.1=0");
    EXPECT_EQ(due[1].post.body, "entry.1=5");
    EXPECT_EQ(due[2].post.body, "entry.1=1");
    std::vector<PostQueue::Attempt> next = queue.TakeDue(1);
    ASSERT_EQ(next.size(), 1u);
    EXPECT_EQ(next[0].post.body, "entry.1=6");
    // One write of each post that went out, with its new count, and of no other.
    EXPECT_EQ(files.Creates(), 4);
    EXPECT_EQ(files.Syncs(), 8);
    for (const WaitingPost& post : Kept(folder)) {
        const bool sent = post.body == "entry.1=0" || post.body == "entry.1=1" ||
                          post.body == "entry.1=5" || post.body == "entry.1=6";
        EXPECT_EQ(post.attempts, sent ? 4 : 3) << post.body;
    }
    for (PostQueue::Attempt& attempt : due) queue.Settle(std::move(attempt), 200);
    queue.Settle(std::move(next[0]), 200);
    EXPECT_EQ(queue.TakeDue().size(), 3u);
    EXPECT_TRUE(queue.TakeProblems().empty());
}

TEST(PostQueue, OnAFullDiskEveryPostIsKeptInMemoryAndItsCopyWrittenOnceThereIsRoom) {
    test::TempFolder data;
    test::InSmallDisk(data.Path(), 256 << 10, [&] {
        const fs::path folder = data.Path() / "outbox";
        Outbox outbox(folder, SystemFiles());
        TestClock clock;
        PostQueue queue(&outbox, PostTiming{}, clock.Reader());
        test::Filler filler(data.Path());

        // A post that goes out, and one kept unsent: each is a line, and neither is lost.
        PostQueue::Attempt sent = queue.Post(kForm, "entry.1=Kamala&entry.2=9876543210");
        queue.KeepUnsent(kFeedback, std::string(kBody));
        EXPECT_TRUE(sent.post.file.empty());
        const std::vector<std::string> problems = queue.TakeProblems();
        ASSERT_EQ(problems.size(), 2u);
        for (const std::string& problem : problems) {
            EXPECT_TRUE(problem.starts_with("outbox: could not write " + folder.string() + "/"))
                << problem;
            EXPECT_NE(problem.find(" (No space left on device); "), std::string::npos) << problem;
        }
        EXPECT_TRUE(problems[0].ends_with(
            "; the post goes out all the same, kept in memory until its copy can be written"));
        EXPECT_TRUE(
            problems[1].ends_with("; the post is kept in memory until its copy can be "
                                  "written"));
        queue.Settle(std::move(sent), 0);
        EXPECT_EQ(queue.WithoutCopy(), 2u);
        // The copies are due with the first retry.
        EXPECT_EQ(queue.Wait(), 2s);

        // Still full: the next attempt goes out without a copy, and the copies wait longer,
        // without another line.
        clock.now += 2s;
        std::vector<PostQueue::Attempt> due = queue.TakeDue();
        ASSERT_EQ(due.size(), 1u);
        EXPECT_TRUE(due[0].post.file.empty());
        queue.Settle(std::move(due[0]), 503);
        queue.WriteCopies();
        EXPECT_EQ(queue.WithoutCopy(), 2u);
        EXPECT_TRUE(queue.TakeProblems().empty());
        EXPECT_TRUE(Kept(folder).empty());

        // Room again: the next attempt writes its post's copy before it goes out, with its count.
        filler.Free();
        clock.now += 4s;
        due = queue.TakeDue();
        ASSERT_EQ(due.size(), 1u);
        EXPECT_FALSE(due[0].post.file.empty());
        std::vector<WaitingPost> kept = Kept(folder);
        ASSERT_EQ(kept.size(), 1u);
        EXPECT_EQ(kept[0].url, kForm);
        EXPECT_EQ(kept[0].attempts, 3);
        queue.Settle(std::move(due[0]), 0);
        // The unsent one with the copies, when they are due.
        EXPECT_EQ(queue.WithoutCopy(), 1u);
        queue.WriteCopies();
        EXPECT_EQ(queue.WithoutCopy(), 0u);
        kept = Kept(folder);
        ASSERT_EQ(kept.size(), 2u);
        EXPECT_EQ(kept[1].url, kFeedback);
        EXPECT_EQ(kept[1].body, kBody);
        EXPECT_EQ(kept[1].attempts, 0);

        // Nothing is lost at the end of the run.
        queue.Stop();
        EXPECT_TRUE(queue.TakeProblems().empty());
    });
}

TEST(PostQueue, AtStopThePostsWithNoCopyOnDiskAreOneLineByAddressWithoutTheirBodies) {
    struct Case {
        int registrations;  // posts that went out and failed
        int feedback;       // posts kept unsent
        const char* line;   // after "outbox: "; empty: none
    };
    const Case cases[] = {
        {0, 0, ""},
        {1, 0, "1 post has no copy on disk and is lost with this run: 1 to "},
        {1, 5, "6 posts have no copy on disk and are lost with this run: 5 to "},
        {0, 2, "2 posts have no copy on disk and are lost with this run: 2 to "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.registrations) + " and " + std::to_string(c.feedback));
        test::TempFolder data;
        test::InSmallDisk(data.Path(), 256 << 10, [&] {
            Outbox outbox(data.Path() / "outbox", SystemFiles());
            TestClock clock;
            PostQueue queue(&outbox, PostTiming{}, clock.Reader());
            test::Filler filler(data.Path());
            for (int i = 0; i < c.registrations; ++i)
                queue.Settle(queue.Post(kForm, "entry.1=Kamala"), 0);
            for (int i = 0; i < c.feedback; ++i) queue.KeepUnsent(kFeedback, std::string(kBody));
            // One that a server took is not lost, copy or none.
            queue.Settle(queue.Post(kFeedback, std::string(kBody)), 200);
            (void)queue.TakeProblems();

            queue.Stop();
            const std::vector<std::string> problems = queue.TakeProblems();
            if (c.line[0] == '\0') {
                EXPECT_TRUE(problems.empty()) << problems.front();
                return;
            }
            // The addresses in order: feedback before registration.
            std::string expected = "outbox: " + std::string(c.line);
            if (c.feedback > 0) expected += kFeedback;
            if (c.registrations > 0 && c.feedback > 0)
                expected += ", " + std::to_string(c.registrations) + " to ";
            if (c.registrations > 0) expected += kForm;
            EXPECT_EQ(problems, std::vector<std::string>{expected});
            EXPECT_EQ(expected.find("Kamala"), std::string::npos);
        });
    }
}

}  // namespace
}  // namespace arbook
