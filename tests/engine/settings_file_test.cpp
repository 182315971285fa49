/*
 * Checks reading and writing of settings.json and its backup through a SettingsFile that is given
 * only a folder. The fixture supplies a temporary folder and a recording logger, and makes a new
 * SettingsFile for each load or save, so only the files link the steps. Tests save values or plant
 * raw bytes, load, and then look at the result, the log and the files left behind. The
 * parameterized part runs a table of invalid contents, each with a good and a bad backup.
 */
#include <stdlib.h>
#include <sys/stat.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include <gtest/gtest.h>

#include "engine/settings/SettingsFile.h"
#include "platform/Services.h"
#include "tests/support/BadInput.h"
#include "tests/support/RecordingLogger.h"
#include "tests/support/TempFolder.h"

namespace arbook {
namespace {

namespace fs = std::filesystem;

using test::RecordingLogger;

void WriteBytes(const fs::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// Returns an empty string for a file that cannot be opened, the same as for an empty one.
std::string ReadBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::vector<fs::path> BrokenFiles(const fs::path& folder) {
    // Matches only names with both digit groups, with or without a trailing counter, so the live
    // file, the backup and the temporary do not count.
    static const std::regex name(R"(settings\.json\.broken-[0-9]{8}-[0-9]{6}(-[0-9]+)?)");
    std::vector<fs::path> found;
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (std::regex_match(entry.path().filename().string(), name)) found.push_back(entry.path());
    }
    return found;
}

class SettingsFileTest : public ::testing::Test {
  protected:
    // temp_ is declared before root_ and folder_, so its path exists by the time they are
    // initialized from it.
    SettingsFileTest() : root_(temp_.Path()), folder_(root_) {}

    fs::path File() const { return folder_ / "settings.json"; }
    fs::path Backup() const { return folder_ / "settings.json.bak"; }

    SettingsMap LoadFresh() { return SettingsFile(folder_).Load(log_); }
    // A failed assertion returns from this helper only, so the test goes on to its own checks.
    void SaveFresh(const SettingsMap& values) {
        ASSERT_TRUE(SettingsFile(folder_).Save(values, log_));
    }

    test::TempFolder temp_;
    fs::path root_;
    fs::path folder_;  // where the settings go; tests may point it deeper into root_
    RecordingLogger log_;
};

TEST_F(SettingsFileTest, RoundTripsUnicodeKeysAndTheWholeIntRange) {
    // INT_MAX and INT_MIN are the outermost values that must load. One step beyond either is
    // refused, as the table of broken cases shows.
    const SettingsMap values{{u"स्तर", 3}, {u"सितारे", -7}, {u"max", INT_MAX}, {u"min", INT_MIN}};
    SaveFresh(values);

    EXPECT_EQ(LoadFresh(), values);
    EXPECT_TRUE(log_.errors.empty());
    EXPECT_NE(ReadBytes(File()).find("\"स्तर\": 3"), std::string::npos) << "keys stay readable";
}

TEST_F(SettingsFileTest, WritesAnIndentedObjectInKeyOrder) {
    SaveFresh({{u"b", 2}, {u"a", 1}});
    EXPECT_EQ(ReadBytes(File()), "{\n  \"a\": 1,\n  \"b\": 2\n}\n");
}

TEST_F(SettingsFileTest, FirstRunIsEmptyAndSilentAndSaveCreatesTheFolder) {
    // Points the helpers at a folder two levels down that does not exist, so the first load meets
    // a missing folder and the first save has to create it.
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
    // The backup must equal the earlier file byte for byte, not just hold the same values.
    EXPECT_EQ(ReadBytes(Backup()), first);

    SaveFresh({{u"a", 3}});
    EXPECT_EQ(ReadBytes(Backup()), second);
    EXPECT_FALSE(fs::exists(folder_ / "settings.json.tmp"));
}

TEST_F(SettingsFileTest, MissingFileFallsBackToBackupWhichTheNextSaveKeeps) {
    SaveFresh({{u"a", 1}});
    SaveFresh({{u"a", 2}});
    // Leaves only the backup, which holds 1 because the second save replaced it in the file with
    // 2.
    fs::remove(File());

    EXPECT_EQ(LoadFresh(), (SettingsMap{{u"a", 1}}));
    EXPECT_TRUE(log_.errors.empty());

    // Until a new file is in place the backup is the only good copy.
    const std::string backup = ReadBytes(Backup());
    // The file is missing at this point, so there is nothing to turn into a new backup and the 1
    // has to stay.
    SaveFresh({{u"a", 3}});
    EXPECT_EQ(ReadBytes(Backup()), backup);
}

TEST_F(SettingsFileTest, MissingFileAndBrokenBackupStartEmptyWithOneError) {
    WriteBytes(Backup(), "{\"a\": ");

    EXPECT_TRUE(LoadFresh().empty());
    ASSERT_EQ(log_.errors.size(), 1u);
    EXPECT_NE(log_.errors[0].find(Backup().string()), std::string::npos) << log_.errors[0];
}

TEST_F(SettingsFileTest, LeftoverTemporaryIsIgnoredAndRemoved) {
    SaveFresh({{u"a", 1}});
    // The 9 is valid JSON, so a load that picked up the temporary would return it in place of the
    // saved 1.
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

    // The folder standing at the temporary's path is not empty and cannot simply be removed. The
    // save must report that and return false with both older files unchanged.
    EXPECT_FALSE(SettingsFile(folder_).Save({{u"a", 3}}, log_));

    ASSERT_EQ(log_.errors.size(), 1u);
    EXPECT_NE(log_.errors[0].find((folder_ / "settings.json.tmp").string()), std::string::npos);
    EXPECT_NE(log_.errors[0].find("Is a directory"), std::string::npos) << log_.errors[0];
    EXPECT_EQ(ReadBytes(File()), current);
    EXPECT_EQ(ReadBytes(Backup()), backup);
}

TEST_F(SettingsFileTest, APipeUnderTheNameIsSetAsideWithoutWaitingForAWriter) {
    // With no writer a normal open for reading would block, so a mistake here appears as a test
    // that hangs.
    ASSERT_EQ(::mkfifo(File().c_str(), 0644), 0);

    EXPECT_TRUE(LoadFresh().empty());
    ASSERT_EQ(log_.errors.size(), 1u);
    // A pipe without a writer gives no bytes once it is opened without waiting, so it is reported
    // like an empty file.
    EXPECT_NE(log_.errors[0].find("the file is empty"), std::string::npos) << log_.errors[0];
    EXPECT_EQ(BrokenFiles(folder_).size(), 1u);
}

TEST_F(SettingsFileTest, EachBrokenFileIsSetAsideUnderItsOwnName) {
    const std::string firstBytes = "[1]";
    const std::string secondBytes = "{\"a\": true}";
    WriteBytes(File(), firstBytes);
    LoadFresh();
    // The first broken file has already been moved away, so this creates a new settings.json. The
    // second load must pick a free name and not overwrite the first set-aside file.
    WriteBytes(File(), secondBytes);
    LoadFresh();

    const std::vector<fs::path> broken = BrokenFiles(folder_);
    ASSERT_EQ(broken.size(), 2u);
    std::vector<std::string> contents{ReadBytes(broken[0]), ReadBytes(broken[1])};
    // Directory order is unspecified, so both contents are sorted before the comparison.
    std::sort(contents.begin(), contents.end());
    EXPECT_EQ(contents, (std::vector<std::string>{firstBytes, secondBytes}));
    EXPECT_EQ(log_.errors.size(), 2u);
}

struct BrokenCase {
    const char* name;
    // A std::string rather than a char pointer, because the Zeros case holds 64 zero bytes and a C
    // string would end at the first.
    std::string bytes;
    const char* reason;
};

// Positions point to where parsing stopped: in TrailingText the object takes 8 characters, a space
// is the 9th, and the x is at column 10. In BeyondADouble the number fills columns 7 to 11 and the
// error is at its last digit.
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

class SettingsFileBrokenTest : public SettingsFileTest,
                               public ::testing::WithParamInterface<std::tuple<BrokenCase, bool>> {
};

TEST_P(SettingsFileBrokenTest, IsSetAsideWithOneErrorAndTheBackupUsedIfGood) {
    const auto& [broken, goodBackup] = GetParam();
    const SettingsMap backupValues{{u"स्तर", 2}};
    if (goodBackup) {
        SaveFresh(backupValues);
        // Pushes the first values into the backup. The current file is then overwritten, so 2 is
        // the only good value left.
        SaveFresh({{u"स्तर", 3}});
    } else {
        WriteBytes(Backup(), "not json");
    }
    WriteBytes(File(), broken.bytes);

    // With a bad backup the result is empty, and the log must still hold a single error that
    // covers both files.
    EXPECT_EQ(LoadFresh(), goodBackup ? backupValues : SettingsMap{});

    ASSERT_EQ(log_.errors.size(), 1u);
    const std::string& line = log_.errors[0];
    const std::vector<fs::path> aside = BrokenFiles(folder_);
    ASSERT_EQ(aside.size(), 1u);
    // The set-aside file keeps the broken bytes unchanged, so the user's data can still be
    // inspected.
    EXPECT_EQ(ReadBytes(aside[0]), broken.bytes);
    EXPECT_FALSE(fs::exists(File()));
    const std::string expectedStart =
        "settings: " + File().string() + " is not a valid settings file (";
    const std::string expectedEnd =
        "); set aside as " + aside[0].string() +
        (goodBackup ? "; using the last good copy" : "; starting from empty settings");
    EXPECT_EQ(line.rfind(expectedStart, 0), 0u) << line;
    EXPECT_NE(line.find(broken.reason), std::string::npos) << line;
    EXPECT_TRUE(line.ends_with(expectedEnd)) << line;
    // Matters for OddKey, whose key contains a line break that has to be logged escaped.
    EXPECT_EQ(line.find('\n'), std::string::npos);
}

// Runs every broken content twice, once per backup state, and names the runs after both, for
// example Array_BadBackup.
INSTANTIATE_TEST_SUITE_P(Cases, SettingsFileBrokenTest,
                         ::testing::Combine(::testing::ValuesIn(kBrokenCases), ::testing::Bool()),
                         [](const auto& param) {
                             return std::string(std::get<0>(param.param).name) +
                                    (std::get<1>(param.param) ? "_GoodBackup" : "_BadBackup");
                         });

}  // namespace
}  // namespace arbook
