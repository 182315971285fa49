// One Hindi word for each thing: every Hindi text the books speak or show (the narrations, the
// quiz, the scenes, the printed pages) keeps to the scene generator's glossary.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "tools/scenes/Glossary.h"

namespace arbook {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Gathers Hindi strings from the books' TSV and JSON files into one list of Found, then asks
// glossary::FirstAvoided() about each. Strings() walks parsed JSON, JsonFile() feeds it one file,
// and HindiTexts() chooses the files. A separate test pins down how the glossary matches words.
const fs::path kBooks = fs::path(ARBOOK_SOURCE_DIR) / "content/books";

// `where` is the file relative to kBooks, with a line number for the TSV, so a failure points to
// its text.
struct Found {
    std::string where;
    std::string text;
};

// Recurses through arrays and objects. Iterating an object yields its values, so keys are not
// collected.
void Strings(const json& value, const std::string& where, std::vector<Found>& out) {
    if (value.is_string()) out.push_back({where, value.get<std::string>()});
    if (value.is_structured())
        for (const json& each : value) Strings(each, where, out);
}

// Returns void because ASSERT_FALSE needs it; a file that won't parse fails the test, but
// HindiTexts() goes on to the next.
void JsonFile(const fs::path& file, std::vector<Found>& out) {
    std::ifstream in(file, std::ios::binary);
    // With exceptions off, bad JSON comes back as a discarded value that the next line can report
    // by file name.
    const json value = json::parse(in, nullptr, false);
    ASSERT_FALSE(value.is_discarded()) << file;
    Strings(value, fs::relative(file, kBooks).string(), out);
}

std::vector<Found> HindiTexts() {
    std::vector<Found> texts;
    std::ifstream tsv(kBooks / "narrations.tsv", std::ios::binary);
    std::string line;
    // Counts skipped lines too, so the number matches the line in the file.
    for (int number = 1; std::getline(tsv, line); ++number) {
        if (line.rfind("audio/hi/", 0) != 0) continue;
        texts.push_back(
            {"narrations.tsv:" + std::to_string(number), line.substr(line.rfind('\t') + 1)});
    }
    for (const auto& entry : fs::directory_iterator(kBooks / "quiz/hi"))
        JsonFile(entry.path(), texts);
    JsonFile(kBooks / "quiz/read-aloud-hi.json", texts);
    // The printed pages' titles and button labels, which the pages and the help list show.
    JsonFile(kBooks / "pages.json", texts);
    for (const auto& entry : fs::directory_iterator(kBooks / "scenes"))
        if (entry.path().filename().string().find("English") == std::string::npos)
            JsonFile(entry.path(), texts);
    return texts;
}

// The avoided word in the third sentence also sits inside a longer word in the first, where it
// must not be found.
TEST(HindiGlossary, FindsAWordOnlyWhereItStandsWhole) {
    EXPECT_FALSE(glossary::FirstAvoided("यह अनुमस्तिष्क है।"));
    EXPECT_FALSE(glossary::FirstAvoided("वह सेमल का पेड़ है।"));
    const auto found = glossary::FirstAvoided("यह तुम्हारा मस्तिष्क है।");
    ASSERT_TRUE(found);
    EXPECT_EQ(found->use, "दिमाग");
    EXPECT_TRUE(glossary::FirstAvoided("कौन सी नली?"));
    EXPECT_TRUE(glossary::FirstAvoided("सेम"));
}

TEST(HindiGlossary, EveryHindiTextOfTheBooksKeepsToIt) {
    const std::vector<Found> texts = HindiTexts();
    // Too few texts would mean the gathering broke, and the check below would pass on little.
    ASSERT_GT(texts.size(), 500u);
    for (const Found& text : texts)
        if (const auto entry = glossary::FirstAvoided(text.text))
            ADD_FAILURE() << text.where << ": \"" << text.text << "\" says \"" << entry->avoid
                          << "\"; the books say \"" << entry->use << "\"";
}

}  // namespace
}  // namespace arbook
