// The data folder on the desktop: only the user's (folders 0700, files 0600), and held by one
// window at a time.

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "app/NativeBackends.h"
#include "backends/posix/DataFolderLock.h"
#include "composition/Composition.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestBundle.h"

namespace arbook {
namespace {

namespace fs = std::filesystem;

// Runs the composed app and the folder lock against a temporary home, then checks what is left on
// disk or who may take the lock next. Mode reads the permissions with lstat, so a symbolic link
// would be judged itself and not through its target, and masks off the file type, so a regular
// file with mode 0100600 compares equal to 0600.
unsigned Mode(const fs::path& path) {
    struct stat info {};
    EXPECT_EQ(::lstat(path.c_str(), &info), 0) << path;
    return info.st_mode & 0777u;
}

TEST(DataFolder, EverythingTheAppKeepsIsOnlyTheUsers) {
    test::TestBundle bundle;
    bundle.Scene("Start", nlohmann::json::array());
    test::TempFolder home;
    const fs::path data = home.Path() / "share" / "arbook";
    {
        // The inner scope destroys the app before the modes are read, so files written as late as
        // its destruction are checked too.
        RunOptions run;
        run.content = bundle.Path();
        run.data = data;
        run.offline = true;
        Composition app({.run = run}, NativeBackends());
        ASSERT_NE(app.engine, nullptr);
        app.settings.SetInt(u"seen", 1);
        app.settings.Save();
        app.http->PostForm("http://127.0.0.1:1/form", {{u"name", u"Asha"}});
        app.log.Info("a line for the log file");
    }
    EXPECT_EQ(Mode(data), 0700u);
    EXPECT_EQ(Mode(data / "settings.json"), 0600u);
    EXPECT_EQ(Mode(data / "arbook.log"), 0600u);
    EXPECT_EQ(Mode(data / "outbox"), 0700u);
    // The count keeps the loop from passing on an empty outbox: the offline post must have left
    // exactly one file.
    int posts = 0;
    for (const auto& post : fs::directory_iterator(data / "outbox")) {
        EXPECT_EQ(Mode(post.path()), 0600u) << post.path();
        ++posts;
    }
    EXPECT_EQ(posts, 1);
}

TEST(DataFolder, OneWindowHoldsItUntilItGoes) {
    test::TempFolder home;
    const fs::path data = home.Path() / "arbook";
    {
        Result<DataFolderLock> first = DataFolderLock::Take(data);
        ASSERT_TRUE(first) << first.Errors().front();
        EXPECT_TRUE(first->Held());
        EXPECT_EQ(Mode(data), 0700u);
        // Both takes come from one process, so a lock owned per process, such as an fcntl record
        // lock, would wrongly let the second one through.
        const Result<DataFolderLock> second = DataFolderLock::Take(data);
        ASSERT_FALSE(second);
        EXPECT_EQ(second.Errors(),
                  std::vector<std::string>{"arbook is already running with the data folder " +
                                           data.string()});
    }
    EXPECT_TRUE(DataFolderLock::Take(data));

    // A copy that ends without a word, killed, lets the folder go with it.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The signal reports the outcome to the parent: SIGKILL for a lock held, SIGTERM for one
        // refused. SIGKILL runs no destructors, so the release has to come from the process
        // ending.
        const Result<DataFolderLock> held = DataFolderLock::Take(data);
        ::kill(::getpid(), held ? SIGKILL : SIGTERM);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGKILL) << "the child could not take the lock";
    EXPECT_TRUE(DataFolderLock::Take(data));
}

}  // namespace
}  // namespace arbook
