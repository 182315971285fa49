// The system's opener runs beside the frame loop: opening returns while the opener still runs,
// a later frame collects it, logs how a failed one ended and tells whoever opened the address,
// an opener that cannot start is said at once, and none is left a zombie, not even one that
// outlives the opener that started it.

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdint>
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

TEST(SystemOpener, OpeningReturnsAtOnceAndALaterFrameLogsAndTellsHowAFailedOpenerEnded) {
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
    // How often the opener told that the address did not open, and in which frame.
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

        int told = 0;
        std::uint64_t toldIn = 0;
        EXPECT_TRUE(app.engine->App().OpenUrl(kAddress, [&] {
            ++told;
            toldIn = app.engine->Frame();
        }));
        EXPECT_FALSE(fs::exists(folder.Path() / "done"));
        app.Frames();
        EXPECT_EQ(dynamic_cast<SystemOpener&>(app.urls).Running(), 1u);
        EXPECT_EQ(told, 0);

        test::WriteFile(folder.Path() / "release", "");
        ASSERT_GT(test::RunFramesUntil(
                      [&app] { app.Frames(); },
                      [&app] { return dynamic_cast<SystemOpener&>(app.urls).Running() == 0; }),
                  0);
        EXPECT_TRUE(fs::exists(folder.Path() / "done"));
        // Told once, in the frame that collected it; an opener that ended well tells nothing.
        const std::uint64_t collectedIn = app.engine->Frame();
        app.Frames(3);
        EXPECT_EQ(told, c.logged.empty() ? 0 : 1);
        EXPECT_EQ(toldIn, c.logged.empty() ? 0 : collectedIn);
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

TEST(SystemOpener, AnOpenerThatCannotStartIsSaidAtOnceAndNeverTold) {
    test::TempFolder folder;
    test::TestBundle bundle;
    bundle.Scene("Home", nlohmann::json::array());
    const std::string missing = (folder.Path() / "no-such-opener").string();
    test::TestAppOptions options;
    options.opener = missing;
    test::TestApp app(bundle.Path(), std::move(options));
    app.Frames();
    int told = 0;
    EXPECT_FALSE(app.engine->App().OpenUrl(kAddress, [&told] { ++told; }));
    EXPECT_NE(app.Lines().find("1 log error open-url: cannot start " + missing), std::string::npos)
        << app.Lines();
    app.Frames(3);
    EXPECT_EQ(told, 0);
    EXPECT_EQ(dynamic_cast<SystemOpener&>(app.urls).Running(), 0u);
}

TEST(SystemOpener, AnOpenerThatOutlivesItsStarterIsStillCollectedAndTellsNobody) {
    test::TempFolder folder;
    const fs::path program = WriteOpener(folder.Path(), "exit 3");
    Transcript transcript;
    test::RecordingLogger log;
    int told = 0;
    {
        SystemOpener urls(program.string(), transcript, log);
        EXPECT_TRUE(urls.Open(kAddress, [&told] { ++told; }));
    }
    const std::string pid = OpenerPid(folder.Path());
    EXPECT_FALSE(Collected(pid));
    test::WriteFile(folder.Path() / "release", "");
    EXPECT_GT(test::RunFramesUntil([] {}, [&pid] { return Collected(pid); }), 0);
    EXPECT_TRUE(log.errors.empty());
    EXPECT_EQ(told, 0);
}

}  // namespace
}  // namespace arbook
