// arbook.log in the data folder: appended to when it is a regular file (or nothing yet), refused
// with one line when it is anything else, a symbolic link above all.

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "backends/posix/PosixLogFile.h"
#include "engine/base/EngineLog.h"
#include "engine/base/Transcript.h"
#include "tests/support/TempFolder.h"

namespace arbook {
namespace {

namespace fs = std::filesystem;

std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(EngineLogTest, AppendsOnlyToARegularFileUnderItsName) {
    struct Case {
        const char* name;
        // Puts something at `log`; `elsewhere` is a file outside the data folder.
        std::function<void(const fs::path& log, const fs::path& elsewhere)> make;
        std::string before;   // what arbook.log held, when it is a file that is appended to
        const char* refusal;  // the reason in the one error line, or none when it is appended to
    };
    const Case cases[] = {
        {"nothing yet", [](const fs::path&, const fs::path&) {}, "", nullptr},
        {"a file of earlier runs",
         [](const fs::path& log, const fs::path&) { std::ofstream(log) << "info: before\n"; },
         "info: before\n", nullptr},
        {"a link to another file",
         [](const fs::path& log, const fs::path& elsewhere) { fs::create_symlink(elsewhere, log); },
         "", "it is a symbolic link"},
        {"a link to nothing yet",
         [](const fs::path& log, const fs::path& elsewhere) {
             fs::remove(elsewhere);
             fs::create_symlink(elsewhere, log);
         },
         "", "it is a symbolic link"},
        {"a folder", [](const fs::path& log, const fs::path&) { fs::create_directory(log); }, "",
         "Is a directory"},
        {"a pipe nobody reads",
         [](const fs::path& log, const fs::path&) { ASSERT_EQ(::mkfifo(log.c_str(), 0644), 0); },
         "", "No such device or address"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempFolder data;
        test::TempFolder outside;
        const fs::path log = data.Path() / "arbook.log";
        const fs::path elsewhere = outside.Path() / "other.txt";
        std::ofstream(elsewhere) << "someone else's\n";
        c.make(log, elsewhere);
        std::ostringstream out;
        Transcript transcript(&out);
        {
            EngineLog engineLog(transcript, log, PosixLogFile::Open, false);
            engineLog.Info("first");
            engineLog.Error("second\nline");
        }
        // What a link points to is never written, nor made.
        if (fs::exists(elsewhere)) {
            EXPECT_EQ(ReadBytes(elsewhere), "someone else's\n");
        }
        if (c.refusal == nullptr) {
            EXPECT_EQ(ReadBytes(log), c.before + "info: first\nerror: second line\n");
            EXPECT_EQ(out.str(), "0 log info first\n0 log error second line\n");
            continue;
        }
        EXPECT_EQ(out.str(), "0 log error log: cannot write " + log.string() + " (" + c.refusal +
                                 "); logging to standard error only\n"
                                 "0 log info first\n0 log error second line\n");
    }
}

}  // namespace
}  // namespace arbook
