/*
 * Kills a process in the middle of saving, again and again, and checks that a complete set of
 * values can still be loaded. Each round forks a child that saves rising counters, kills it after
 * a random pause, waits for it and loads the same folder, whose contents carry over to the next
 * round.
 */
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <random>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "engine/settings/SettingsFile.h"
#include "platform/Services.h"
#include "tests/support/RecordingLogger.h"
#include "tests/support/TempFolder.h"

namespace arbook {
namespace {

namespace fs = std::filesystem;

using test::RecordingLogger;

// Runs in the forked child: saves a, b and c with one counter value after another until killed.
// It must never return into the test framework, so every way out is _exit.
[[noreturn]] void SaveUntilKilled(const fs::path& folder, int first) {
    try {
        RecordingLogger log;
        SettingsFile file(folder);
        // The three keys share one value, so a file mixed from two saves would show up as unequal
        // values.
        for (int i = first;; ++i) {
            if (!file.Save({{u"a", i}, {u"b", i}, {u"c", i}}, log)) _exit(3);
        }
    } catch (...) {
    }
    _exit(4);
}

class SettingsCrashTest : public ::testing::Test {
  protected:
    test::TempFolder temp_;
    fs::path folder_ = temp_.Path();
};

TEST_F(SettingsCrashTest, KilledSaverAlwaysLeavesACompleteCopy) {
    // A fixed seed repeats the same pauses, though where a kill lands still depends on scheduling.
    std::mt19937 random(20240611u);
    std::uniform_int_distribution<int> pauseMicros(0, 20000);
    int last = 0;  // the value the previous round loaded; 0 before any save completed
    for (int round = 0; round < 40; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        const pid_t child = ::fork();
        ASSERT_GE(child, 0) << "fork failed";
        // Starting above the last loaded value keeps the counters rising across rounds, so a
        // smaller value means an older save came back.
        if (child == 0) SaveUntilKilled(folder_, last + 1);

        std::this_thread::sleep_for(std::chrono::microseconds(pauseMicros(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        // A signal can interrupt the wait, so it is retried. The child must be gone before the
        // folder is read.
        while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "the saver stopped by itself, status " << status;

        RecordingLogger log;
        const SettingsMap values = SettingsFile(folder_).Load(log);
        ASSERT_TRUE(log.errors.empty()) << log.errors.front();
        if (values.empty()) {
            ASSERT_EQ(last, 0) << "a completed save was lost";
            continue;
        }
        ASSERT_EQ(values.size(), 3u);
        const int a = values.at(u"a");
        ASSERT_EQ(values.at(u"b"), a);
        ASSERT_EQ(values.at(u"c"), a);
        // Equal is allowed: the child may die before its first save completes.
        ASSERT_GE(a, last) << "went back to an older save";
        last = a;
    }
    EXPECT_GT(last, 0) << "no save ever completed, so nothing was tested";
}

}  // namespace
}  // namespace arbook
