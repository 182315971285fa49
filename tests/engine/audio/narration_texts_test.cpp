// The captions' texts: narrations.tsv read from disk, bad lines named by file and line, and the
// bundle's own file covering every narration its scenes and quizzes play.

#include "engine/audio/NarrationTexts.h"

#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <set>

#include "tests/support/BadInput.h"
#include "tests/support/RecordingLogger.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestBundle.h"

namespace arbook {
namespace {

namespace fs = std::filesystem;

// Writes or finds a narrations.tsv, has NarrationTexts::Read load it from its folder, then checks
// the texts that TextOf returns against the lines that reached the logger. Read reports trouble
// through the logger and still returns a table, so a test has to look at both: the errors, and
// what was kept in spite of them. Three tests make their own file in a temporary folder. The last
// one reads the bundle's content folder and compares its texts with the clip paths gathered from
// its JSON files.
TEST(NarrationTextsTest, TextsAreFoundByClipPath) {
    test::TempFolder folder;
    const fs::path file = folder.Path() / "narrations.tsv";
    // Six lines give four texts: the # line and the blank one are skipped without an error. Only
    // the first two tabs separate fields, so the third tab of b.wav belongs to its text, while the
    // \r before the newline does not.
    test::WriteFile(file,
                    "# PATH<TAB>VOICE<TAB>TEXT\n"
                    "\n"
                    "audio/en/a.wav\ten-gb\tThis is the heart.\n"
                    "audio/en/b.wav\ten-gb\tA tab\tstays in the text.\r\n"
                    "audio/hi/a.wav\thi\tयह दिल है।\n"
                    "audio/en/c.wav\ten-gb\tThe last line has no newline.");
    test::RecordingLogger log;
    const NarrationTexts texts = NarrationTexts::Read(folder.Path(), log);
    EXPECT_TRUE(log.errors.empty()) << log.errors.front();
    EXPECT_EQ(texts.Size(), 4u);
    struct Case {
        const char* path;
        const char16_t* text;
    };
    // The file holds UTF-8 and the texts come back as UTF-16, which the Hindi row checks beyond
    // plain ASCII.
    constexpr Case cases[] = {
        {"audio/en/a.wav", u"This is the heart."},
        {"audio/en/b.wav", u"A tab\tstays in the text."},
        {"audio/hi/a.wav", u"यह दिल है।"},
        {"audio/en/c.wav", u"The last line has no newline."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const Text* text = texts.TextOf(c.path);
        ASSERT_NE(text, nullptr);
        EXPECT_EQ(*text, c.text);
    }
    // A miss is a null pointer, not an empty text, and the whole path has to match: "audio/en/a"
    // does not find "audio/en/a.wav".
    EXPECT_EQ(texts.TextOf("audio/en/missing.wav"), nullptr);
    EXPECT_EQ(texts.TextOf("audio/en/a"), nullptr);
}

TEST(NarrationTextsTest, EachBadLineIsOneErrorNamingTheFileAndTheLine) {
    struct Case {
        const char* line;
        const char* error;
    };
    // A missing tab spoils the shape of the line, while an empty field between tabs gets an error
    // of its own. In the UTF-8 case \xC3 opens a two-byte sequence, but a space follows where the
    // second byte should be.
    constexpr Case cases[] = {
        {"audio/x.wav en-gb no tabs", "expected PATH<TAB>VOICE<TAB>TEXT"},
        {"audio/x.wav\tonly one tab", "expected PATH<TAB>VOICE<TAB>TEXT"},
        {"\ten-gb\tNo path.", "no clip path"},
        {"audio/x.wav\t\tNo voice.", "no voice for \"audio/x.wav\""},
        {"audio/x.wav\ten-gb\t", "no text for \"audio/x.wav\""},
        {"audio/x.wav\ten-gb\tBroken \xC3 text", "the text of \"audio/x.wav\" is not UTF-8"},
        {"audio/good.wav\ten-gb\tSaid twice.", "\"audio/good.wav\" again (first on line 1)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.line);
        test::TempFolder folder;
        const fs::path file = folder.Path() / "narrations.tsv";
        test::WriteFile(file, std::string("audio/good.wav\ten-gb\tGood.\n") + c.line +
                                  "\naudio/after.wav\ten-gb\tAfter.\n");
        test::RecordingLogger log;
        const NarrationTexts texts = NarrationTexts::Read(folder.Path(), log);
        // An assertion that stops the test, since the next line reads errors[0].
        ASSERT_EQ(log.errors.size(), 1u);
        EXPECT_EQ(log.errors[0], "captions: " + file.string() + ":2: " + c.error);
        // The good lines around it are kept, the first of a repeated path among them.
        EXPECT_EQ(texts.Size(), 2u);
        ASSERT_NE(texts.TextOf("audio/good.wav"), nullptr);
        EXPECT_EQ(*texts.TextOf("audio/good.wav"), u"Good.");
        EXPECT_NE(texts.TextOf("audio/after.wav"), nullptr);
    }
}

TEST(NarrationTextsTest, AFileThatCannotBeReadIsOneError) {
    // The lambdas capture nothing, so they convert to the plain function pointer in make. Each one
    // puts its obstacle at the path that Read will look for.
    const struct {
        const char* name;
        void (*make)(const fs::path& file);
        const char* error;
    } cases[] = {
        {"missing", [](const fs::path&) {}, "cannot be read (No such file or directory)"},
        {"a folder", [](const fs::path& file) { fs::create_directories(file); },
         "cannot be read (not a file)"},
        // Without a line break in it, a line-by-line reading would take it all as one line.
        {"64 GB of zeros",
         [](const fs::path& file) { test::WriteSparse(file, std::uintmax_t{64} << 30); },
         "cannot be read (larger than 4 MB)"},
        {"a byte over 4 MB",
         [](const fs::path& file) {
             // The content starts with a good line, yet the size expected below is 0: one byte
             // over the limit and nothing of the file is used.
             test::WriteFile(file,
                             test::PaddedTo("audio/a.wav\ten-gb\tText.\n#", Megabytes(4) + 1));
         },
         "cannot be read (larger than 4 MB)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempFolder folder;
        const fs::path file = folder.Path() / "narrations.tsv";
        c.make(file);
        test::RecordingLogger log;
        // An unreadable file gives an empty table, and its error has no line number because it
        // concerns the file as a whole.
        EXPECT_EQ(NarrationTexts::Read(folder.Path(), log).Size(), 0u);
        EXPECT_EQ(log.errors,
                  std::vector<std::string>{"captions: " + file.string() + ": " + c.error});
    }
}

// Every clip under audio/ in a JSON tree of scene or quiz data, whatever the field.
void CollectClips(const nlohmann::json& value, std::set<std::string>& clips) {
    // Strings end the recursion; arrays and objects continue it. Looping over a JSON object yields
    // its values, not its keys, so a key is never taken for a clip. The set keeps a clip used in
    // several places just once.
    if (value.is_string()) {
        const auto& text = value.get_ref<const std::string&>();
        if (text.starts_with("audio/")) clips.insert(text);
    } else if (value.is_structured()) {
        for (const auto& item : value) CollectClips(item, clips);
    }
}

TEST(NarrationTextsTest, TheBundleGivesATextForEveryNarrationItPlays) {
    const fs::path bundle = ARBOOK_CONTENT_DIR;
    test::RecordingLogger log;
    const NarrationTexts texts = NarrationTexts::Read(bundle, log);
    EXPECT_TRUE(log.errors.empty()) << log.errors.front();
    std::set<std::string> clips;
    // The JSON files are found at any depth below the bundle. One that does not parse throws,
    // which fails the test instead of leaving its clips out unnoticed.
    for (const auto& entry : fs::recursive_directory_iterator(bundle))
        if (entry.path().extension() == ".json")
            CollectClips(nlohmann::json::parse(std::ifstream(entry.path())), clips);
    // Without this floor the loop below would pass with nothing to check, for instance if no JSON
    // file were found.
    EXPECT_GT(clips.size(), 60u);
    for (const std::string& clip : clips) EXPECT_NE(texts.TextOf(clip), nullptr) << clip;
}

}  // namespace
}  // namespace arbook
