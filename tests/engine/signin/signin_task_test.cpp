// Pending sign-in results: continuations run once each, on the main thread's queue, whichever
// thread completes the task and whether they were attached before or after.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/signin/MainThreadQueue.h"

namespace arbook {
namespace {

// Plays the main thread by hand: the test calls RunPosted where a turn of the main loop would, and
// short-lived threads stand in for background work. A task hands its continuations to the queue
// given to ContinueWith, and they run when that queue is next run. The first outcome is final, so
// a later Fail or Cancel changes neither the state nor the texts.
TEST(SignInTask, ContinuationsRunOnceOnTheQueueWhenEverTheyWereAttached) {
    MainThreadQueue queue;
    auto task = std::make_shared<SignInTask>();
    std::vector<std::string> ran;
    const auto record = [&ran](const char* name) {
        return [&ran, name](const std::shared_ptr<const SignInTask>& done) {
            ran.push_back(std::string(name) + ":" + ToUtf8(done->Result().displayName));
        };
    };
    task->ContinueWith(record("before"), queue);
    queue.RunPosted();
    EXPECT_TRUE(ran.empty());

    // Joining at once fixes the order: the task is complete before the next check, and ran is not
    // read while another thread may be working.
    std::thread([task] { task->Complete({u"Asha", u"asha@example.com", "p"}); }).join();
    // Completion only posts: nothing runs until the main thread takes the queue.
    EXPECT_TRUE(ran.empty());
    task->ContinueWith(record("after"), queue);
    // Later completions are ignored.
    task->Cancel();
    task->Fail("late");
    queue.RunPosted();
    EXPECT_EQ(ran, (std::vector<std::string>{"before:Asha", "after:Asha"}));
    EXPECT_EQ(task->Status(), SignInTask::State::Completed);
    queue.RunPosted();
    EXPECT_EQ(ran.size(), 2u);
}

TEST(SignInTask, EachOutcomeReadsAsItEnded) {
    SignInTask failed, cancelled, timedOut;
    failed.Fail("boom");
    cancelled.Cancel();
    timedOut.Cancel("timed out");
    timedOut.Fail("late");
    EXPECT_TRUE(failed.IsFaulted());
    EXPECT_EQ(failed.Exception(), "boom");
    EXPECT_EQ(failed.CancelReason(), "");
    EXPECT_FALSE(failed.IsCanceled());
    EXPECT_TRUE(cancelled.IsCanceled());
    EXPECT_FALSE(cancelled.IsFaulted());
    EXPECT_EQ(cancelled.CancelReason(), "");
    EXPECT_TRUE(timedOut.IsCanceled());
    EXPECT_EQ(timedOut.CancelReason(), "timed out");
    EXPECT_EQ(timedOut.Exception(), "");
}

TEST(MainThreadQueue, WorkPostedWhileRunningWaitsForTheNextTurn) {
    MainThreadQueue queue;
    std::vector<int> ran;
    queue.Post([&] {
        ran.push_back(1);
        queue.Post([&] { ran.push_back(3); });
    });
    std::thread([&] { queue.Post([&] { ran.push_back(2); }); }).join();
    queue.RunPosted();
    // Work 3 is posted only while 1 runs, so it misses the batch already taken; 2 was posted
    // before the turn began and belongs to it. This keeps work that posts more work from
    // stretching a turn without end.
    EXPECT_EQ(ran, (std::vector<int>{1, 2}));
    queue.RunPosted();
    EXPECT_EQ(ran, (std::vector<int>{1, 2, 3}));
}

}  // namespace
}  // namespace arbook
