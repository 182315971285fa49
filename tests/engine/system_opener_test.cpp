// The system's opener runs beside the frame loop: opening returns while the opener still runs,
// a later frame collects it and logs how a failed one ended, and none is left a zombie, not
// even one that outlives the opener that started it.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "backends/posix/SystemOpener.h"
#include "tests/backends/RunFrames.h"
#include "tests/support/RecordingLogger.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestApp.h"

namespace arbook {
namespace {

namespace fs = std::filesystem;

constexpr const char* kAddress = "https://example.org/books";

// An opener that writes its process ID, waits until the test lets it go (giving up after about
// ten seconds, so that an opener that is waited for still ends), marks that it is done and then
// ends as `ending` says.
fs::path WriteOpener(const fs::path& folder, const std::string& ending) {
    const fs::path program = folder / "opener";
    const std::string dir = "'" + folder.string() + "'";
    test::WriteFile(program,
                    "#!/bin/sh\n"
                    "echo $$ > " +
                        dir +
                        "/pid\n"
                        "i=0\n"
                        "while [ ! -e " +
                        dir +
                        "/release ] && [ $i -lt 1000 ]; do\n"
                        "  sleep 0.01; i=$((i + 1))\n"
                        "done\n"
                        "touch " +
                        dir + "/done\n" + ending + "\n");
    ::chmod(program.c_str(), 0700);
    return program;
}

// The opener's process ID, once it has written it whole.
std::string OpenerPid(const fs::path& folder) {
    std::string pid;
    const auto written = [&] {
        std::ifstream in(folder / "pid");
        std::getline(in, pid);
        return in.good() && !pid.empty();
    };
    EXPECT_GT(test::RunFramesUntil([] {}, written), 0);
    return pid;
}

// Gone from the process table: collected, not a zombie.
bool Collected(const std::string& pid) {
    return !fs::exists("/proc/" + pid);
}

TEST(SystemOpener, OpeningReturnsAtOnceAndALaterFrameLogsHowAFailedOpenerEnded) {
    struct Case {
        const char* name;
        const char* ending;
        std::string logged;  // after "log error open-url: PROGRAM"; empty for none
    };
    const Case cases[] = {
        {"exits with 0", "exit 0", ""},
        {"exits with 3", "exit 3", " exited with status 3 opening " + std::string(kAddress)},
        {"killed", "kill -KILL $$",
         " was killed by signal 9 (Killed) opening " + std::string(kAddress)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempFolder folder;
        const fs::path program = WriteOpener(folder.Path(), c.ending);
        test::TestBundle bundle;
        bundle.Scene("Home", nlohmann::json::array());
        test::TestAppOptions options;
        options.opener = program.string();
        test::TestApp app(bundle.Path(), std::move(options));
        app.Frames();

        app.engine->App().OpenUrl(kAddress);
        EXPECT_FALSE(fs::exists(folder.Path() / "done"));
        app.Frames();
        EXPECT_EQ(dynamic_cast<SystemOpener&>(app.urls).Running(), 1u);

        test::WriteFile(folder.Path() / "release", "");
        ASSERT_GT(test::RunFramesUntil(
                      [&app] { app.Frames(); },
                      [&app] { return dynamic_cast<SystemOpener&>(app.urls).Running() == 0; }),
                  0);
        EXPECT_TRUE(fs::exists(folder.Path() / "done"));
        EXPECT_TRUE(Collected(OpenerPid(folder.Path())));
        const std::string lines = app.Lines();
        EXPECT_NE(lines.find(" open-url " + std::string(kAddress) + "\n"), std::string::npos);
        if (c.logged.empty())
            EXPECT_EQ(lines.find(" log error "), std::string::npos) << lines;
        else
            EXPECT_NE(lines.find(" log error open-url: " + program.string() + c.logged + "\n"),
                      std::string::npos)
                << lines;
    }
}

TEST(SystemOpener, AnOpenerThatOutlivesItsStarterIsStillCollected) {
    test::TempFolder folder;
    const fs::path program = WriteOpener(folder.Path(), "exit 3");
    Transcript transcript;
    test::RecordingLogger log;
    {
        SystemOpener urls(program.string(), transcript, log);
        urls.Open(kAddress);
    }
    const std::string pid = OpenerPid(folder.Path());
    EXPECT_FALSE(Collected(pid));
    test::WriteFile(folder.Path() / "release", "");
    EXPECT_GT(test::RunFramesUntil([] {}, [&pid] { return Collected(pid); }), 0);
    EXPECT_TRUE(log.errors.empty());
}

}  // namespace
}  // namespace arbook
