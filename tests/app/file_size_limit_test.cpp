// Under a file-size limit (ulimit -f) a save that would pass it fails and is reported, and the app
// goes on; the settings stay as they were.

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <string>

#include <gtest/gtest.h>

#include "app/Commands.h"
#include "backends/posix/PosixFiles.h"
#include "engine/settings/SettingsFile.h"
#include "tests/support/RecordingLogger.h"
#include "tests/support/TempFolder.h"

namespace arbook {
namespace {

TEST(FileSizeLimit, ASaveOverTheLimitFailsInsteadOfKillingTheApp) {
    test::TempFolder data;
    test::RecordingLogger log;
    ASSERT_TRUE(SettingsFile(data.Path(), SystemFiles()).Save({{u"a", 1}}, log));

    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        PrepareProcess();
        const rlimit none{0, RLIM_INFINITY};
        ::setrlimit(RLIMIT_FSIZE, &none);
        test::RecordingLogger childLog;
        const bool saved = SettingsFile(data.Path(), SystemFiles()).Save({{u"a", 2}}, childLog);
        const bool reported = childLog.errors.size() == 1 &&
                              childLog.errors[0].find("(File too large)") != std::string::npos;
        ::_exit(!saved && reported ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_FALSE(WIFSIGNALED(status)) << "killed by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the save failed with one line naming the limit";
    EXPECT_EQ(SettingsFile(data.Path(), SystemFiles()).Load(log), (SettingsMap{{u"a", 1}}));
    EXPECT_TRUE(log.errors.empty());
}

}  // namespace
}  // namespace arbook
