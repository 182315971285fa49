/*
 * Checks how integer settings survive on disk as settings.json with a settings.json.bak beside it:
 * round trips, fallback to the backup, setting broken files aside, and refusing to save after a
 * read failure. The fixture gives a test a temporary folder and a recording logger, and its
 * helpers make a new SettingsFile per call, so state passes between steps only through the files.
 * Tests put raw bytes, links or pipes under the expected names, load, then compare the values, the
 * log lines and what is left in the folder. A substitute file layer and used-up descriptors
 * produce read errors that ordinary files cannot.
 */
#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <regex>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "backends/posix/PosixFiles.h"
#include "core/Services.h"
#include "engine/settings/SettingsFile.h"
#include "tests/support/BadInput.h"
#include "tests/support/Descriptors.h"
#include "tests/support/RecordingLogger.h"
#include "tests/support/TempFolder.h"

namespace arbook {
namespace {

namespace fs = std::filesystem;

using test::RecordingLogger;

// The unnamed stream is destroyed at the end of the statement, which flushes and closes the file,
// so a load that follows sees all the bytes. Existing content is replaced, and binary mode keeps
// the bytes as given.
void WriteBytes(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// A file that cannot be opened reads as an empty string, so where absence matters the tests ask
// fs::exists as well.
std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<fs::path> BrokenFiles(const fs::path& folder) {
    // Eight digits, six digits and an optional counter. The pattern is compiled once, on the first
    // call.
    static const std::regex name(R"(settings\.json\.broken-[0-9]{8}-[0-9]{6}(-[0-9]+)?)");
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(folder)) {
        // regex_match needs the whole name to fit, so settings.json, its backup and the temporary
        // are not counted as set-aside files.
        if (std::regex_match(entry.path().filename().string(), name)) found.push_back(entry.path());
    }
    return found;
}

class SettingsFileTest : public ::testing::Test {
  protected:
    SettingsFileTest() : root_(temp_.Path()), folder_(root_) {}

    fs::path File() const { return folder_ / "settings.json"; }
    fs::path Backup() const { return folder_ / "settings.json.bak"; }

    // A new object for the load stands for a new start of the program: whatever it returns must
    // have come from the disk, not from an earlier object's memory.
    SettingsMap LoadFresh() { return SettingsFile(folder_, SystemFiles()).Load(log_); }
    // ASSERT_TRUE works only in a function returning void, and a failure here leaves just this
    // helper: the calling test is marked failed but runs on.
    void SaveFresh(const SettingsMap& values) {
        ASSERT_TRUE(SettingsFile(folder_, SystemFiles()).Save(values, log_));
    }

    // Must stay the first member: members are initialized in declaration order, and root_ takes
    // its path from this one.
    test::TempFolder temp_;
    fs::path root_;
    fs::path folder_;  // where the settings go; tests may point it deeper into root_
    // Collects lines across all loads and saves of a test, so error counts are totals since the
    // test began or since log_ was last reset.
    RecordingLogger log_;
};

TEST_F(SettingsFileTest, RoundTripsUnicodeKeysAndTheWholeIntRange) {
    const SettingsMap values{{u"स्तर", 3}, {u"सितारे", -7}, {u"max", INT_MAX}, {u"min", INT_MIN}};
    SaveFresh(values);

    EXPECT_EQ(LoadFresh(), values);
    EXPECT_TRUE(log_.errors.empty());
    EXPECT_NE(ReadBytes(File()).find("\"स्तर\": 3"), std::string::npos) << "keys stay readable";
}

TEST_F(SettingsFileTest, WritesAnIndentedObjectInKeyOrder) {
    // The keys are given as b, a and expected as a, b, so the order in the file does not depend on
    // the order of the call.
    SaveFresh({{u"b", 2}, {u"a", 1}});
    EXPECT_EQ(ReadBytes(File()), "{\n  \"a\": 1,\n  \"b\": 2\n}\n");
}

TEST_F(SettingsFileTest, FirstRunIsEmptyAndSilentAndSaveCreatesTheFolder) {
    // Neither of the two levels exists yet. The load must take that for a first run, with nothing
    // logged, and the save has to create both.
    folder_ /= "data/nested";

    EXPECT_TRUE(LoadFresh().empty());
    SaveFresh({{u"a", 1}});

    EXPECT_EQ(LoadFresh(), (SettingsMap{{u"a", 1}}));
    EXPECT_TRUE(log_.errors.empty());
    EXPECT_TRUE(log_.infos.empty());
}

TEST_F(SettingsFileTest, SaveKeepsThePreviousFileAsBackup) {
    SaveFresh({{u"a", 1}});
    const std::string first = ReadBytes(File());
    SaveFresh({{u"a", 2}});
    const std::string second = ReadBytes(File());
    EXPECT_EQ(ReadBytes(Backup()), first);

    // The backup moves on with each save: after values 1, 2 and 3 the file holds 3 and the backup
    // holds 2.
    SaveFresh({{u"a", 3}});
    EXPECT_EQ(ReadBytes(Backup()), second);
    EXPECT_FALSE(fs::exists(folder_ / "settings.json.tmp"));
}

TEST_F(SettingsFileTest, MissingFileFallsBackToBackupWhichTheNextSaveKeeps) {
    SaveFresh({{u"a", 1}});
    SaveFresh({{u"a", 2}});
    // After two saves the file held 2 and the backup 1. With the file gone, a load can find only
    // the 1.
    fs::remove(File());

    EXPECT_EQ(LoadFresh(), (SettingsMap{{u"a", 1}}));
    EXPECT_TRUE(log_.errors.empty());

    // Until a new file is in place the backup is the only good copy.
    const std::string backup = ReadBytes(Backup());
    SaveFresh({{u"a", 3}});
    // A save that rotated blindly would lose the 1 here. With no current file to keep, it has to
    // leave the backup as it is.
    EXPECT_EQ(ReadBytes(Backup()), backup);
}

TEST_F(SettingsFileTest, MissingFileAndBrokenBackupStartEmptyWithOneError) {
    // Cut off after the colon, so it cannot be parsed. With no current file either, there is
    // nothing to fall back on, and the one error has to name the backup.
    WriteBytes(Backup(), "{\"a\": ");

    EXPECT_TRUE(LoadFresh().empty());
    ASSERT_EQ(log_.errors.size(), 1u);
    EXPECT_NE(log_.errors[0].find(Backup().string()), std::string::npos) << log_.errors[0];
}

TEST_F(SettingsFileTest, LeftoverTemporaryIsIgnoredAndRemoved) {
    SaveFresh({{u"a", 1}});
    // Valid JSON with a different value: if the load took the temporary for settings, the 9 would
    // show. The load itself must delete it, as no save follows.
    WriteBytes(folder_ / "settings.json.tmp", "{\"a\": 9}");

    EXPECT_EQ(LoadFresh(), (SettingsMap{{u"a", 1}}));
    EXPECT_FALSE(fs::exists(folder_ / "settings.json.tmp"));
    EXPECT_TRUE(log_.errors.empty());
}

TEST_F(SettingsFileTest, FailedSaveReportsOnceAndLeavesTheOldFiles) {
    SaveFresh({{u"a", 1}});
    SaveFresh({{u"a", 2}});
    const std::string current = ReadBytes(File());
    const std::string backup = ReadBytes(Backup());
    // Something in the way of the temporary file.
    fs::create_directories(folder_ / "settings.json.tmp" / "x");

    // The x inside keeps the folder in the way from being empty, so a plain remove cannot clear it
    // and the temporary cannot be created. The save has to give up before it touches the current
    // file or the backup.
    EXPECT_FALSE(SettingsFile(folder_, SystemFiles()).Save({{u"a", 3}}, log_));

    ASSERT_EQ(log_.errors.size(), 1u);
    EXPECT_NE(log_.errors[0].find((folder_ / "settings.json.tmp").string()), std::string::npos);
    EXPECT_NE(log_.errors[0].find("Is a directory"), std::string::npos) << log_.errors[0];
    EXPECT_EQ(ReadBytes(File()), current);
    EXPECT_EQ(ReadBytes(Backup()), backup);
}

TEST_F(SettingsFileTest, APipeUnderTheNameIsSetAsideWithoutWaitingForAWriter) {
    // Opening a pipe for reading normally blocks until someone opens it for writing. Nobody does
    // here, so a load that simply opened the file would hang rather than fail.
    ASSERT_EQ(::mkfifo(File().c_str(), 0644), 0);

    EXPECT_TRUE(LoadFresh().empty());
    ASSERT_EQ(log_.errors.size(), 1u);
    EXPECT_NE(log_.errors[0].find("it is not a regular file"), std::string::npos) << log_.errors[0];
    EXPECT_EQ(BrokenFiles(folder_).size(), 1u);
}

// Whatever it points to, a link is not followed: neither read (a device that never ends, another
// user's file) nor moved; the link itself is set aside, like anything that is no regular file of
// reasonable size.
TEST_F(SettingsFileTest, WhatIsNoRegularFileOfAtMostAMegabyteIsSetAsideUnread) {
    const std::string good = "{\"a\": 7}";
    // Trailing spaces are legal JSON, so the padded text still loads as 7. The 8 characters of the
    // object plus 1048568 spaces make exactly 1048576 bytes.
    const std::string atTheLimit = good + std::string((std::size_t{1} << 20) - good.size(), ' ');
    struct Case {
        const char* name;
        // Puts the object under test at file. Only the link case uses elsewhere, a path outside
        // the settings folder that holds valid settings.
        std::function<void(const fs::path& file, const fs::path& elsewhere)> make;
        const char* reason;  // none when the file is read
    };
    const Case cases[] = {
        {"a link to /dev/zero",
         [](const fs::path& file, const fs::path&) { fs::create_symlink("/dev/zero", file); },
         "it is a symbolic link"},
        {"a link to good settings",
         [](const fs::path& file, const fs::path& elsewhere) {
             fs::create_symlink(elsewhere, file);
         },
         "it is a symbolic link"},
        {"a folder", [](const fs::path& file, const fs::path&) { fs::create_directory(file); },
         "it is not a regular file"},
        {"a sparse file of 2 GB",
         [](const fs::path& file, const fs::path&) {
             WriteBytes(file, "{}");
             // Grows the file to 2147483648 bytes without writing them, so it takes next to no
             // disk space. The wide type is needed because 2 << 30 does not fit a 32-bit int.
             fs::resize_file(file, std::uintmax_t{2} << 30);
         },
         "it is larger than 1 MB"},
        {"one byte over 1 MB",
         [&atTheLimit](const fs::path& file, const fs::path&) {
             WriteBytes(file, atTheLimit + ' ');
         },
         "it is larger than 1 MB"},
        {"exactly 1 MB",
         [&atTheLimit](const fs::path& file, const fs::path&) { WriteBytes(file, atTheLimit); },
         nullptr},
    };
    const SettingsMap backupValues{{u"a", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempFolder data;
        test::TempFolder outside;
        folder_ = data.Path();
        // The fixture's log lives through the whole loop, so without this reset the check for
        // exactly one error would fail from the second rejected case on.
        log_ = {};
        const fs::path elsewhere = outside.Path() / "settings.json";
        WriteBytes(elsewhere, good);
        SaveFresh(backupValues);
        // The second save pushes the 1 into the backup. Removing the file then frees its name for
        // the case's own object, leaving three distinct outcomes: 1 from the backup, 7 from the
        // object, empty from neither.
        SaveFresh({{u"a", 2}});
        fs::remove(File());
        c.make(File(), elsewhere);

        const SettingsMap loaded = LoadFresh();

        // Holds for every case, and for the link it shows that the target was neither moved nor
        // changed.
        EXPECT_EQ(ReadBytes(elsewhere), good);
        if (c.reason == nullptr) {
            EXPECT_EQ(loaded, (SettingsMap{{u"a", 7}}));
            EXPECT_TRUE(log_.errors.empty());
            continue;
        }
        EXPECT_EQ(loaded, backupValues) << "the last good copy";
        ASSERT_EQ(log_.errors.size(), 1u);
        EXPECT_NE(log_.errors[0].find(std::string("(") + c.reason + ")"), std::string::npos)
            << log_.errors[0];
        const std::vector<fs::path> aside = BrokenFiles(folder_);
        ASSERT_EQ(aside.size(), 1u);
        // symlink_status looks at the link itself. Plain fs::exists follows links, so it would
        // answer for the target instead of the name.
        EXPECT_FALSE(fs::exists(fs::symlink_status(File())));
        EXPECT_EQ(fs::is_symlink(aside[0]), std::string(c.reason) == "it is a symbolic link")
            << "a link is moved itself";
    }
}

// The disk, except that reading the backup fails for the moment.
class BackupUnreadable final : public FileLayer {
  public:
    // Returns an errno value, as the other calls of the layer do. Only the last extension counts:
    // settings.json.bak gives .bak and fails, while settings.json gives .json and is read from the
    // disk.
    int Read(const fs::path& file, std::string& bytes, std::size_t limit) override {
        return file.extension() == ".bak" ? EIO : disk_.Read(file, bytes, limit);
    }
    // From here on calls pass straight through, so renames, removals and writes that the load or
    // save attempts really happen and would show in the folder.
    int Create(const fs::path& file, int& handle) override { return disk_.Create(file, handle); }
    int Write(int handle, std::string_view bytes) override { return disk_.Write(handle, bytes); }
    int Sync(int handle) override { return disk_.Sync(handle); }
    int Close(int handle) override { return disk_.Close(handle); }
    int Rename(const fs::path& from, const fs::path& to) override { return disk_.Rename(from, to); }
    int Link(const fs::path& from, const fs::path& to) override { return disk_.Link(from, to); }
    int Remove(const fs::path& file) override { return disk_.Remove(file); }
    int Look(const fs::path& path) override { return disk_.Look(path); }
    int MakeFolder(const fs::path& folder) override { return disk_.MakeFolder(folder); }
    int ListFolder(const fs::path& folder, std::vector<std::string>& names) override {
        return disk_.ListFolder(folder, names);
    }
    int SyncFolder(const fs::path& folder) override { return disk_.SyncFolder(folder); }

  private:
    FileLayer& disk_ = SystemFiles();
};

// Descriptors run out at the start, or the disk fails for a moment: the files may be good, so they
// stay as they are, and the run goes on defaults without saving over them.
TEST_F(SettingsFileTest, AFileThatCannotBeReadNowStaysInPlaceAndIsNotSavedOver) {
    struct Case {
        const char* name;
        const char* current;     // what settings.json holds, or none
        // Chooses the failure: true takes away the descriptors during the load, so even
        // settings.json cannot be opened; false uses BackupUnreadable, which fails only for the
        // backup.
        bool descriptorsUsedUp;  // else the backup cannot be read
        const char* unreadable;
        const char* why;
    };
    const Case cases[] = {
        {"no descriptors left", "{\"a\": 2}", true, "settings.json", "Too many open files"},
        {"the backup, with settings.json missing", nullptr, false, "settings.json.bak",
         "Input/output error"},
        {"the backup, with settings.json broken", "{\"a\": ", false, "settings.json.bak",
         "Input/output error"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempFolder data;
        folder_ = data.Path();
        log_ = {};
        // A good backup is there in every case, yet the load must come back empty: when
        // settings.json is unreadable, falling back to older values and saving them later would
        // lose the newer ones.
        WriteBytes(Backup(), "{\"a\": 1}");
        if (c.current != nullptr) WriteBytes(File(), c.current);

        BackupUnreadable backupUnreadable;
        // Both sides as the one interface: a conditional of two class types would copy one.
        FileLayer& files =
            c.descriptorsUsedUp ? SystemFiles() : static_cast<FileLayer&>(backupUnreadable);
        // Load and Save must go through this same object, because the refusal to save is
        // remembered from the failed load. The helpers, with a new object each, would not show it.
        SettingsFile file(folder_, files);
        SettingsMap loaded;
        {
            // The sanitizers check a virtual call's object the first time they meet its type,
            // reading the process's memory map: they meet the file layer before the descriptors
            // run out.
            files.Remove(folder_ / "none");
            // The optional makes the shortage conditional, and the enclosing block ends it before
            // the save and the ReadBytes checks, which need descriptors themselves.
            std::optional<test::DescriptorsUsedUp> exhausted;
            if (c.descriptorsUsedUp) exhausted.emplace();
            loaded = file.Load(log_);
        }
        const bool saved = file.Save({{u"a", 3}}, log_);

        EXPECT_TRUE(loaded.empty());
        EXPECT_FALSE(saved);
        ASSERT_EQ(log_.errors.size(), 1u) << "said once, at the load";
        // Compares the whole line, including the system's text for the errno, so a change of
        // wording or an added detail fails here.
        EXPECT_EQ(log_.errors[0], "settings: could not read " + (folder_ / c.unreadable).string() +
                                      " (" + c.why +
                                      "); leaving it in place and running on default settings "
                                      "without saving them");
        // In the third case settings.json is broken and would normally be set aside. As the backup
        // cannot be read either, it has to stay where it is.
        EXPECT_TRUE(BrokenFiles(folder_).empty());
        EXPECT_EQ(ReadBytes(Backup()), "{\"a\": 1}");
        if (c.current != nullptr) {
            EXPECT_EQ(ReadBytes(File()), c.current);
        } else {
            EXPECT_FALSE(fs::exists(File()));
        }
    }
}

TEST_F(SettingsFileTest, EachBrokenFileIsSetAsideUnderItsOwnName) {
    const std::string firstBytes = "[1]";
    const std::string secondBytes = "{\"a\": true}";
    WriteBytes(File(), firstBytes);
    LoadFresh();
    WriteBytes(File(), secondBytes);
    LoadFresh();

    const std::vector<fs::path> broken = BrokenFiles(folder_);
    ASSERT_EQ(broken.size(), 2u);
    std::vector<std::string> contents{ReadBytes(broken[0]), ReadBytes(broken[1])};
    // A directory is listed in no particular order, so the contents are sorted before they are
    // compared.
    std::sort(contents.begin(), contents.end());
    EXPECT_EQ(contents, (std::vector<std::string>{firstBytes, secondBytes}));
    EXPECT_EQ(log_.errors.size(), 2u);
}

// One kind of invalid content. The name becomes part of a test name, so it may hold only letters
// and digits; bytes is a std::string so that it can carry zero bytes; reason needs to be only a
// part of the logged line.
struct BrokenCase {
    const char* name;
    std::string bytes;
    const char* reason;
};

const BrokenCase kBrokenCases[] = {
    {"Empty", "", "empty"},
    {"Zeros", std::string(64, '\0'), "zero bytes"},
    {"Truncated", "{\n  \"a\": 1,\n  \"b\": ", "parse error at line 3, column 8"},
    {"TruncatedAfterHindiKey", "{\"स्तर\": ", "parse error at line 1, column 10"},
    {"TrailingText", "{\"a\": 1} x", "parse error at line 1, column 10"},
    {"Array", "[1, 2]", "top level is a JSON array"},
    {"StringValue", "{\"a\": \"3\"}", "value of \"a\" is not an integer"},
    {"FloatValue", "{\"a\": 1.5}", "value of \"a\" is not an integer"},
    {"BoolAfterGoodValue", "{\"a\": 1, \"b\": true}", "value of \"b\" is not an integer"},
    {"HugeNumber", "{\"a\": 99999999999999999999}", "value of \"a\" is out of range"},
    {"JustAboveIntMax", "{\"a\": 2147483648}", "value of \"a\" is out of range"},
    {"JustBelowIntMin", "{\"a\": -2147483649}", "value of \"a\" is out of range"},
    {"BeyondADouble", "{\"a\": 1e400}",
     "parse error at line 1, column 11: number overflow parsing '1e400'"},
    {"DeeplyNestedOpen", test::DeepOpen(), "parse error at line 1, column 100001"},
    {"DeeplyNestedClosed", test::DeepClosed(), "top level is a JSON array"},
    {"NestedValue", "{\"a\": [[[[1]]]]}", "value of \"a\" is not an integer"},
    {"KeyNotUtf8", std::string("{\"") + test::kNotUtf8 + "\": 1}",
     "parse error at line 1, column 4: syntax error while parsing object key - invalid string: "
     "ill-formed UTF-8 byte"},
    {"OddKey", "{\"a\\n\\u001b\": true}", "value of \"a\\n\\u001b\" is not an integer"},
};

// Pairs each broken content with both states of the backup, good (true) and bad (false), on top of
// the fixture's folder and log.
class SettingsFileBrokenTest : public SettingsFileTest,
                               public ::testing::WithParamInterface<std::tuple<BrokenCase, bool>> {
};

TEST_P(SettingsFileBrokenTest, IsSetAsideWithOneErrorAndTheBackupUsedIfGood) {
    const auto& [broken, goodBackup] = GetParam();
    const SettingsMap backupValues{{u"स्तर", 2}};
    if (goodBackup) {
        SaveFresh(backupValues);
        // The second save moves the 2 into the backup. The 3 is then overwritten with the broken
        // bytes, so a good result can only be 2.
        SaveFresh({{u"स्तर", 3}});
    } else {
        WriteBytes(Backup(), "not json");
    }
    WriteBytes(File(), broken.bytes);

    // Nothing from a partly valid file may get through: BoolAfterGoodValue has a usable a, yet the
    // result is the backup or nothing.
    EXPECT_EQ(LoadFresh(), goodBackup ? backupValues : SettingsMap{});

    ASSERT_EQ(log_.errors.size(), 1u);
    const std::string& line = log_.errors[0];
    const std::vector<fs::path> aside = BrokenFiles(folder_);
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_EQ(ReadBytes(aside[0]), broken.bytes);
    EXPECT_FALSE(fs::exists(File()));
    const std::string expectedStart =
        "settings: " + File().string() + " is not a valid settings file (";
    const std::string expectedEnd =
        "); set aside as " + aside[0].string() +
        (goodBackup ? "; using the last good copy" : "; starting from empty settings");
    // rfind with position 0 tries only the start of the line, so this checks a prefix.
    EXPECT_EQ(line.rfind(expectedStart, 0), 0u) << line;
    EXPECT_NE(line.find(broken.reason), std::string::npos) << line;
    EXPECT_TRUE(line.ends_with(expectedEnd)) << line;
    // OddKey has a line break in its key. It must be logged in escaped form, or one error would
    // spread over two lines.
    EXPECT_EQ(line.find('\n'), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Cases, SettingsFileBrokenTest,
                         ::testing::Combine(::testing::ValuesIn(kBrokenCases), ::testing::Bool()),
                         [](const auto& param) {
                             // Gives names such as Empty_GoodBackup. They must be unique within
                             // the suite.
                             return std::string(std::get<0>(param.param).name) +
                                    (std::get<1>(param.param) ? "_GoodBackup" : "_BadBackup");
                         });

}  // namespace
}  // namespace arbook
