// tools/web-bundle: the browser's copy of a bundle, its sounds as MP3, and files.json, whose
// lists say what each book and every start needs, taken from what the scenes name.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <nlohmann/json.hpp>
#include <set>

#include "tests/support/TempFolder.h"
#include "tests/support/Wav.h"

namespace arbook {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Runs the tool as a separate process and judges it by its exit status and the files it leaves.
// The fixture writes a small bundle into a temporary folder, RunTool() converts it into a sibling
// folder, and the tests read back files.json and the output beside it. The last test runs nothing:
// it reads the web bundle already built from the real content and compares it with that content's
// scene list.
const fs::path kTool = fs::path(ARBOOK_SOURCE_DIR) / "tools/web-bundle";

void Write(const fs::path& file, const std::string& text) {
    fs::create_directories(file.parent_path());
    // The stream is a temporary, so the file is flushed and closed by the end of this statement,
    // before the tool can read it.
    std::ofstream(file, std::ios::binary) << text;
}

// Callers compare the result only with zero, since the encoding of other statuses from
// std::system() depends on the platform. Standard output is dropped, but errors still show.
int RunTool(const fs::path& bundle, const fs::path& out) {
    const std::string command = "python3 '" + kTool.string() + "' '" + bundle.string() + "' '" +
                                out.string() + "' >/dev/null";
    return std::system(command.c_str());
}

json ReadJson(const fs::path& file) {
    std::ifstream in(file);
    return json::parse(in);
}

// A set makes the comparison blind to order, and to an entry listed twice.
std::set<std::string> Listed(const json& list) {
    return list.get<std::set<std::string>>();
}

// Two books, each with a page, reached from a home scene that also names a picture of its own;
// a start scene before home; a quiz table of book A that names a sound and a picture beside it.
class WebBundleTest : public testing::Test {
  protected:
    void SetUp() override {
        Write(bundle() / "scenes.json", R"({"scenes": [
            {"name": "Start", "file": "scenes/Start.json"},
            {"name": "Home", "file": "scenes/Home.json", "aliases": ["Homepage"]},
            {"name": "AnaPages", "file": "scenes/AnaPages.json"},
            {"name": "AnaQuiz", "file": "scenes/AnaQuiz.json"},
            {"name": "DinoPages", "file": "scenes/DinoPages.json"}]})");
        Write(bundle() / "config.json", "{}");
        Write(bundle() / "narrations.tsv", "audio/a.wav\tA\n");
        Write(bundle() / "pages.json", R"({"pages": [
            {"name": "HeartPage", "book": "Ana", "picture": "pages/heart.png"},
            {"name": "BonePage", "book": "Dino", "picture": "pages/bone.png"}]})");
        Write(bundle() / "scenes/Start.json", R"({"objects": [{"scene": "Home"}]})");
        // These two strings are not scene names: "Load" stands inside one and in front of the
        // other. The lists expected below still place AnaPages and DinoPages in their books, so
        // both spellings must lead there.
        Write(bundle() / "scenes/Home.json",
              R"({"objects": ["ui/home.png", "AnaLoadPages", "LoadDinoPages"]})");
        // "HeartPage" reaches its picture through pages.json, and "Homepage" is an alias of Home.
        // The way back home must not pull Home's files into the book: Ana's expected list has no
        // scenes/Home.json.
        Write(bundle() / "scenes/AnaPages.json",
              R"({"objects": ["HeartPage", "audio/a.wav", "AnaLoadQuiz", "Homepage"]})");
        Write(bundle() / "scenes/AnaQuiz.json", R"({"objects": ["quiz/ana.json", "Homepage"]})");
        // Names a picture that Home names too, to show that a shared file stays out of the book's
        // own list.
        Write(bundle() / "scenes/DinoPages.json",
              R"({"objects": ["BonePage", "ui/home.png", "Homepage"]})");
        // These paths are relative to the quiz folder: sounds/ding.wav is expected as
        // quiz/sounds/ding.wav.
        Write(bundle() / "quiz/ana.json", R"({"sound": "sounds/ding.wav", "picture": "p.png"})");
        // The sounds have to be real WAV data, because the tool encodes them as MP3; the pictures
        // can be any bytes, as they are only copied.
        test::WriteSilentWav(bundle() / "audio/a.wav", 1.0);
        test::WriteSilentWav(bundle() / "quiz/sounds/ding.wav", 0.5);
        Write(bundle() / "quiz/p.png", "png");
        Write(bundle() / "pages/heart.png", "heart");
        Write(bundle() / "pages/bone.png", "bone");
        Write(bundle() / "ui/home.png", "home");
        // This file and .sources are build records, which must not appear in the web bundle's
        // index.
        Write(bundle() / "audio/a.wav.source", "how it was made");
        Write(bundle() / ".sources", "records");
    }

    fs::path bundle() const { return folder_.Path() / "bundle"; }
    fs::path out() const { return folder_.Path() / "out"; }

    test::TempFolder folder_;
};

TEST_F(WebBundleTest, MapsEveryFileAndListsWhatEachBookAndEveryStartNeeds) {
    ASSERT_EQ(RunTool(bundle(), out()), 0);
    const json index = ReadJson(out() / "files.json");

    // The index keeps the bundle's own path as the key, and only the URL changes to the MP3.
    EXPECT_EQ(index["files"]["audio/a.wav"]["url"], "audio/a.mp3");
    EXPECT_EQ(index["files"]["quiz/p.png"]["url"], "quiz/p.png");
    EXPECT_FALSE(index["files"].contains("audio/a.wav.source"));
    EXPECT_FALSE(index["files"].contains(".sources"));
    EXPECT_FALSE(fs::exists(out() / "audio/a.wav"));
    for (const auto& [path, entry] : index["files"].items()) {
        SCOPED_TRACE(path);
        const fs::path file = out() / entry["url"].get<std::string>();
        ASSERT_TRUE(fs::is_regular_file(file));
        // The size must be that of the file served, so for a sound it is the MP3's, not the WAV's.
        EXPECT_EQ(entry["bytes"].get<std::uintmax_t>(), fs::file_size(file));
    }
    // An MP3 stream: an ID3 tag or a frame's sync bits first.
    std::ifstream mp3(out() / "audio/a.mp3", std::ios::binary);
    // Starts as zeros, so a missing or very short file fails the check. A frame opens with eleven
    // set bits: FF FB passes, because FB & E0 is E0. The casts matter where char is signed.
    std::string head(3, '\0');
    mp3.read(head.data(), 3);
    EXPECT_TRUE(head == "ID3" || (static_cast<unsigned char>(head[0]) == 0xFF &&
                                  (static_cast<unsigned char>(head[1]) & 0xE0) == 0xE0));

    // Every data file is read at every start, a book's scenes too.
    EXPECT_EQ(Listed(index["shared"]),
              (std::set<std::string>{"scenes.json", "config.json", "pages.json", "narrations.tsv",
                                     "scenes/Start.json", "scenes/Home.json", "ui/home.png",
                                     "scenes/AnaPages.json", "scenes/AnaQuiz.json",
                                     "scenes/DinoPages.json", "quiz/ana.json"}));
    // Scenes and quiz tables stand both here and in the shared list, while the sounds and pictures
    // that only this book uses stand here alone.
    EXPECT_EQ(Listed(index["books"]["Ana"]),
              (std::set<std::string>{"scenes/AnaPages.json", "scenes/AnaQuiz.json", "quiz/ana.json",
                                     "quiz/sounds/ding.wav", "quiz/p.png", "audio/a.wav",
                                     "pages/heart.png"}));
    EXPECT_EQ(Listed(index["books"]["Dino"]),
              (std::set<std::string>{"scenes/DinoPages.json", "pages/bone.png"}));
}

TEST_F(WebBundleTest, TheVersionFollowsTheFilesAndWhatLeftTheBundleLeavesTheWebBundle) {
    ASSERT_EQ(RunTool(bundle(), out()), 0);
    const std::string first = ReadJson(out() / "files.json")["version"];
    // A second run over the same output with nothing changed must keep the version.
    ASSERT_EQ(RunTool(bundle(), out()), 0);
    EXPECT_EQ(ReadJson(out() / "files.json")["version"], first);

    // One file changes and one goes, so the next run has to replace a copy and delete a stale one
    // in the folder it already filled.
    Write(bundle() / "ui/home.png", "a new home");
    fs::remove(bundle() / "quiz/p.png");
    ASSERT_EQ(RunTool(bundle(), out()), 0);
    const json index = ReadJson(out() / "files.json");
    EXPECT_NE(index["version"], first);
    EXPECT_FALSE(index["files"].contains("quiz/p.png"));
    EXPECT_FALSE(fs::exists(out() / "quiz/p.png"));
    std::ifstream home(out() / "ui/home.png");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(home), {}), "a new home");
}

TEST_F(WebBundleTest, RefusesAFolderThatIsNoBundle) {
    // The folder is never created, so the tool has to report failure through its exit status.
    EXPECT_NE(RunTool(folder_.Path() / "nothing", out()), 0);
}

// The build's web bundle: each book holds its AR scenes' narrations, and every scene of the
// scene list is in a book's list or the shared one.
TEST(BuiltWebBundleTest, EverySceneAndEachBooksNarrationsAreListed) {
    const json index = ReadJson(fs::path(ARBOOK_WEB_BOOKS_DIR) / "files.json");
    std::set<std::string> listed = Listed(index["shared"]);
    // Merges the books' lists into the shared one, so a scene counts as listed wherever it stands.
    for (const auto& [book, files] : index["books"].items()) {
        const auto own = Listed(files);
        listed.insert(own.begin(), own.end());
    }
    const json scenes = ReadJson(fs::path(ARBOOK_CONTENT_DIR) / "scenes.json");
    for (const auto& scene : scenes["scenes"])
        EXPECT_TRUE(listed.contains(scene["file"].get<std::string>())) << scene["file"];
    // Must come before the lookup: `index` is const, and nlohmann's const operator[] has no
    // defined result for a missing key.
    ASSERT_TRUE(index["books"].contains("default"));
    const auto book = Listed(index["books"]["default"]);
    // One book carries the narrations of both languages, so the same clip is looked for under en
    // and hi.
    EXPECT_TRUE(book.contains("scenes/ARSceneEnglish.json"));
    EXPECT_TRUE(book.contains("audio/en/heart/AortaAudio.wav"));
    EXPECT_TRUE(book.contains("audio/hi/heart/AortaAudio.wav"));
}

}  // namespace
}  // namespace arbook
