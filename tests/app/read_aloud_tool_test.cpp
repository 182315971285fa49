// What the quiz's speaker reads comes from the categories alone: tools/read-aloud writes the
// narration lines and each language's table of clips, and what is committed is what it writes.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>

#include "tests/support/TempFolder.h"
#include "tests/support/TestBundle.h"

namespace arbook {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Must stay above kSource, which is built from it: globals in one file are initialised in the
// order they are written.
const fs::path kSourceDir = ARBOOK_SOURCE_DIR;
const fs::path kSource = kSourceDir / "content/books";

// Reads in binary so that comparisons are byte for byte, line ends included. A file that can't be
// opened gives an empty string.
std::string ReadAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Runs the tool on the given bundle folder, which it changes in place. The result is 0 only when
// the script succeeds; its error output is dropped, since one test makes it fail on purpose.
int ReadAloud(const fs::path& bundle) {
    const std::string command = "bash '" + (kSourceDir / "tools/read-aloud").string() + "' '" +
                                bundle.string() + "' 2>/dev/null";
    return std::system(command.c_str());
}

// The first option is always the correct answer, so `options` must be an array with at least one
// entry.
json Question(const std::string& info, const json& options) {
    return {{"questionInfo", info},
            {"questionType", "TEXT"},
            {"options", options},
            {"correctAns", options[0]}};
}

TEST(ReadAloudTool, TheCommittedLinesAndTablesAreWhatTheCategoriesGive) {
    // The tool rewrites its bundle, so it works on a copy and the source tree stays untouched. The
    // quiz folder and the narration list are all it's given.
    test::TempFolder copy;
    fs::copy(kSource / "quiz", copy.Path() / "quiz", fs::copy_options::recursive);
    fs::copy_file(kSource / "narrations.tsv", copy.Path() / "narrations.tsv");
    ASSERT_EQ(ReadAloud(copy.Path()), 0);
    // EXPECT lets the loop go on, so one run names each file that is out of date.
    for (const char* file :
         {"narrations.tsv", "quiz/read-aloud-en.json", "quiz/read-aloud-hi.json"})
        EXPECT_EQ(ReadAll(copy.Path() / file), ReadAll(kSource / file))
            << file << " is not what the categories give: run tools/read-aloud content/books";
}

// Category files are taken by name, so apples comes before bones though it's written second. "What
// is this?" is in both and is spoken once, as apples-1; bones-1 therefore has no question clip,
// but its options keep their numbers, bones-1-1 and bones-1-2. The second bones question repeats
// Ribs and Skull, so it adds only bones-2.
TEST(ReadAloudTool, SpeaksEachTextOnceInItsLanguagesVoiceAndKeepsTheLinesAboveItsOwn) {
    test::TempFolder bundle;
    // The heading "# read-aloud:" divides the list: the two lines above it must survive, and the
    // old clip below it must vanish.
    test::WriteFile(bundle.Path() / "narrations.tsv",
                    "# the books' own narrations\n"
                    "audio/en/heart/HeartAudio.wav\tfestival:cmu_us_slt_arctic_hts\tThe heart.\n"
                    "# read-aloud: an old section, replaced\n"
                    "audio/en/read-aloud/old-1.wav\tespeak:en\tGone\n");
    const json bones = {{"categoryName", "Bones"},
                        {"questions",
                         {Question("What is this?", {"Skull", "Ribs"}),
                          Question("Which keeps your brain safe?", {"Ribs", "Skull"})}}};
    const json apples = {{"categoryName", "Apples"},
                         {"questions", {Question("What is this?", {"Apple", "Pear"})}}};
    test::WriteFile(bundle.Path() / "quiz/en/bones.json", bones.dump());
    test::WriteFile(bundle.Path() / "quiz/en/apples.json", apples.dump());
    // The same file name under another language gets its own clips and voice, so the two apples
    // categories don't collide.
    test::WriteFile(
        bundle.Path() / "quiz/hi/apples.json",
        json{{"categoryName", "सेब"}, {"questions", {Question("यह क्या है?", {"सेब", "नाशपाती"})}}}
            .dump());
    ASSERT_EQ(ReadAloud(bundle.Path()), 0);

    const std::string en = "\tfestival:cmu_us_slt_arctic_hts\t";
    EXPECT_EQ(ReadAll(bundle.Path() / "narrations.tsv"),
              "# the books' own narrations\n"
              "audio/en/heart/HeartAudio.wav\tfestival:cmu_us_slt_arctic_hts\tThe heart.\n"
              "# read-aloud: every question and option of the quiz, for the speaker button. "
              "Written by\n"
              "# tools/read-aloud from quiz/<lang>/*.json: change the categories, then run it.\n"
              "audio/en/read-aloud/apples-1.wav" +
                  en +
                  "What is this?\n"
                  "audio/en/read-aloud/apples-1-1.wav" +
                  en +
                  "Apple\n"
                  "audio/en/read-aloud/apples-1-2.wav" +
                  en +
                  "Pear\n"
                  "audio/en/read-aloud/bones-1-1.wav" +
                  en +
                  "Skull\n"
                  "audio/en/read-aloud/bones-1-2.wav" +
                  en +
                  "Ribs\n"
                  "audio/en/read-aloud/bones-2.wav" +
                  en +
                  "Which keeps your brain safe?\n"
                  "audio/hi/read-aloud/apples-1.wav\tespeak:hi\tयह क्या है?\n"
                  "audio/hi/read-aloud/apples-1-1.wav\tespeak:hi\tसेब\n"
                  "audio/hi/read-aloud/apples-1-2.wav\tespeak:hi\tनाशपाती\n");
    const json table = json::parse(ReadAll(bundle.Path() / "quiz/read-aloud-en.json"));
    // Three clips come from apples and three from bones, in the order of the list, so index 3 is
    // the first bones clip, "Skull".
    ASSERT_EQ(table["clips"].size(), 6u);
    EXPECT_EQ(table["clips"][3],
              (json{{"text", "Skull"}, {"clip", "audio/en/read-aloud/bones-1-1.wav"}}));

    // Again, it writes the same; a text that cannot be one line of the list stops it.
    const std::string written = ReadAll(bundle.Path() / "narrations.tsv");
    // The list now holds the tool's own section, which has to be replaced and not added a second
    // time.
    ASSERT_EQ(ReadAloud(bundle.Path()), 0);
    EXPECT_EQ(ReadAll(bundle.Path() / "narrations.tsv"), written);
    // Tabs separate the columns of narrations.tsv, so a text containing one would be split. The
    // tool must fail and, as the last check shows, leave the list as it was.
    test::WriteFile(
        bundle.Path() / "quiz/en/tabs.json",
        json{{"categoryName", "Tabs"}, {"questions", {Question("A\ttab?", {"Yes", "No"})}}}.dump());
    EXPECT_NE(ReadAloud(bundle.Path()), 0);
    EXPECT_EQ(ReadAll(bundle.Path() / "narrations.tsv"), written);
}

}  // namespace
}  // namespace arbook
