// The stored settings survive a crash at any moment: a saving process killed at random, and a
// power cut at any file operation of a save on a disk that then loses what was never synced.
// After each, the store opens to the settings of the last save that finished or of the one that
// was under way, never to a mix, never to nothing, and reports no broken file.
//
// ARBOOK_SETTINGS_KILLS sets how many times the saver is killed (1000 unless set).

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "backends/posix/PosixFiles.h"
#include "core/Services.h"
#include "engine/settings/SettingsFile.h"
#include "tests/support/PowerLossDisk.h"
#include "tests/support/RecordingLogger.h"
#include "tests/support/TempFolder.h"

namespace arbook {
namespace {

namespace fs = std::filesystem;

using test::RecordingLogger;

// The settings of save number n: three keys that must always agree.
SettingsMap Saved(int n) {
    return {{u"a", n}, {u"b", n}, {u"c", n}};
}

// How a reopened store came out; anything but old or new fails its test.
struct Outcomes {
    int old = 0;
    int fresh = 0;
    std::string Summary(const char* what, int rounds) const {
        return std::to_string(rounds) + " " + what + ": " + std::to_string(old) +
               " opened to the old settings, " + std::to_string(fresh) +
               " to the new, 0 broken, 0 mixed, 0 lost";
    }
};

// The round's one verdict: the loaded values are save `old` or save `old + 1` whole (no save at
// all being number 0, the empty settings of a first run), and `old + 1` when it had finished.
void ExpectOldOrNew(const SettingsMap& values, const RecordingLogger& log, int old,
                    bool newFinished, Outcomes& outcomes) {
    ASSERT_TRUE(log.errors.empty()) << "a broken file: " << log.errors.front();
    if (values.empty()) {
        ASSERT_EQ(old, 0) << "lost: empty settings after save " << old;
        ASSERT_FALSE(newFinished) << "lost: empty settings after the new save finished";
        ++outcomes.old;
        return;
    }
    ASSERT_EQ(values.size(), 3u) << "mixed: keys missing";
    const int a = values.at(u"a");
    ASSERT_TRUE(values.at(u"b") == a && values.at(u"c") == a) << "mixed: keys disagree";
    ASSERT_TRUE(a == old || a == old + 1) << "lost: save " << a << " after save " << old;
    ASSERT_TRUE(a == old + 1 || !newFinished) << "lost: the finished save " << old + 1;
    ++(a == old ? outcomes.old : outcomes.fresh);
}

// Runs in the forked child: saves from number `first` on until killed, telling the parent of each
// finished save through `done`. It must never return into the test framework, so every way out
// is _exit.
[[noreturn]] void SaveUntilKilled(const fs::path& folder, int first, int done) {
    try {
        RecordingLogger log;
        SettingsFile file(folder, SystemFiles());
        for (int n = first;; ++n) {
            if (!file.Save(Saved(n), log)) _exit(3);
            if (::write(done, &n, sizeof n) != sizeof n) _exit(4);
        }
    } catch (...) {
    }
    _exit(5);
}

int KillCount() {
    const char* count = std::getenv("ARBOOK_SETTINGS_KILLS");
    return count != nullptr ? std::atoi(count) : 1000;
}

TEST(SettingsCrash, AKilledSaverLeavesTheOldOrTheNewSettings) {
    test::TempFolder temp;
    const fs::path folder = temp.Path() / "data";
    std::mt19937 random(20240611u);
    // A save takes a few milliseconds, most of them in fsync: kills land all through one.
    std::uniform_int_distribution<int> pauseMicros(0, 4000);
    Outcomes outcomes;
    int old = 0;  // the save the store opened to after the last kill; 0 for none yet
    const int kills = KillCount();
    for (int round = 0; round < kills; ++round) {
        SCOPED_TRACE("kill " + std::to_string(round + 1));
        int done[2];
        ASSERT_EQ(::pipe2(done, O_CLOEXEC), 0);
        const pid_t child = ::fork();
        ASSERT_GE(child, 0) << "fork failed";
        if (child == 0) {
            ::close(done[0]);
            SaveUntilKilled(folder, old + 1, done[1]);
        }
        ::close(done[1]);
        std::this_thread::sleep_for(std::chrono::microseconds(pauseMicros(random)));
        ::kill(child, SIGKILL);
        int status = 0;
        while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
        }
        ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            << "the saver stopped by itself, status " << status;
        // The last save the child finished, if any: the one after it was under way.
        for (int n = 0; ::read(done[0], &n, sizeof n) == sizeof n;) old = n;
        ::close(done[0]);

        RecordingLogger log;
        const SettingsMap values = SettingsFile(folder, SystemFiles()).Load(log);
        ExpectOldOrNew(values, log, old, false, outcomes);
        if (HasFatalFailure()) return;
        if (!values.empty()) old = values.at(u"a");
    }
    EXPECT_GT(outcomes.fresh, 0) << "no kill landed within a save, so nothing was tested";
    std::printf("%s\n", outcomes.Summary("kills", kills).c_str());
}

// One power cut per round on a fresh disk: up to three saves finish, then the power goes at a
// random operation of the next one (or after it).
void CutThePowerInSaves(bool refuseLinks, Outcomes& outcomes, int rounds) {
    const fs::path root = "/disk";
    const fs::path folder = root / "home/arbook";
    std::mt19937 random(refuseLinks ? 7u : 11u);
    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE("power cut " + std::to_string(round + 1));
        test::PowerLossDisk disk(root);
        disk.RefuseLinks(refuseLinks);
        RecordingLogger log;
        SettingsFile file(folder, disk);
        const int finished = std::uniform_int_distribution<int>(0, 3)(random);
        for (int n = 1; n <= finished; ++n) ASSERT_TRUE(file.Save(Saved(n), log));
        // A save makes about a dozen operations, the first one on a new disk a few more.
        disk.CutPowerAfter(std::uniform_int_distribution<int>(0, 24)(random));
        const bool newFinished = file.Save(Saved(finished + 1), log);
        disk.PowerLoss(random);

        RecordingLogger reopened;
        const SettingsMap values = SettingsFile(folder, disk).Load(reopened);
        ExpectOldOrNew(values, reopened, finished, newFinished, outcomes);
        if (::testing::Test::HasFatalFailure()) return;
    }
}

TEST(SettingsCrash, APowerCutLeavesTheOldOrTheNewSettings) {
    for (const bool refuseLinks : {false, true}) {
        SCOPED_TRACE(refuseLinks ? "the backup copied" : "the backup linked");
        Outcomes outcomes;
        const int rounds = 2000;
        CutThePowerInSaves(refuseLinks, outcomes, rounds);
        if (HasFatalFailure()) return;
        EXPECT_GT(outcomes.old, 0);
        EXPECT_GT(outcomes.fresh, 0);
        std::printf("%s\n", outcomes
                                .Summary(refuseLinks ? "power cuts, backups copied"
                                                     : "power cuts, backups linked",
                                         rounds)
                                .c_str());
    }
}

}  // namespace
}  // namespace arbook
