// A second window on a data folder that a window already holds says so and goes.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "app/DesktopRun.h"
#include "backends/posix/DataFolderLock.h"
#include "tests/support/TempFolder.h"

namespace arbook {
namespace {

TEST(WindowLock, ASecondWindowOnTheSameDataFolderSaysSoInOneLineAndExits) {
    test::TempFolder data;
    const Result<DataFolderLock> first = DataFolderLock::Take(data.Path());
    ASSERT_TRUE(first);
    const std::filesystem::path script = data.Path() / "script.txt";
    std::ofstream(script) << "frames 1\n";

    RunOptions options;
    options.content = ARBOOK_CONTENT_DIR;
    options.data = data.Path();
    WindowOptions window;
    window.script = script;
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    char name[] = "arbook";
    char* argv[] = {name, nullptr};
    testing::internal::CaptureStderr();
    EXPECT_EQ(RunWindow(options, window, 1, argv), 1);
    // Qt may say something of its own first.
    EXPECT_THAT(
        testing::internal::GetCapturedStderr(),
        testing::EndsWith("\narbook: error: arbook is already running with the data folder " +
                          data.Path().string() + "\n"));
    // The first window's files are the first window's: the second made none.
    EXPECT_FALSE(std::filesystem::exists(data.Path() / "settings.json"));
    EXPECT_FALSE(std::filesystem::exists(data.Path() / "arbook.log"));
}

}  // namespace
}  // namespace arbook
