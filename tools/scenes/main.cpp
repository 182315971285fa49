// Writes the bundled books' scenes from the tables of this folder and the page table:
//     make-scenes content/books
// rewrites content/books/scenes.json and content/books/scenes/*.json.
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <utility>

#include "tools/scenes/Books.h"
#include "tools/scenes/Glossary.h"

namespace fs = std::filesystem;
using namespace arbook::scenes;

namespace {

// In build order: the gate first, then home, then each book's scenes.
std::vector<SceneFile> AllScenes(const Json& pages) {
    // The order here is also the order of the entries in scenes.json. Each book adds eleven scenes
    // to the first two, so three books would give 35.
    std::vector<SceneFile> scenes;
    scenes.push_back(Gate());
    scenes.push_back(Home());
    for (const Book& book : Books()) {
        scenes.push_back(LanguageSelection(book));
        for (const Lang lang : {Lang::En, Lang::Hi}) scenes.push_back(ARScene(book, lang, pages));
        for (const Lang lang : {Lang::En, Lang::Hi}) scenes.push_back(GameScene(book, lang));
        for (const Lang lang : {Lang::En, Lang::Hi}) scenes.push_back(RealDilemma(book, lang));
        scenes.push_back(GoogleLogin(book, false));
        scenes.push_back(GoogleLogin(book, true));
        scenes.push_back(RealLogin(book));
        scenes.push_back(BookC(book));
    }
    return scenes;
}

// The first text of the scene that holds a word the glossary replaces, with the entry; none, or
// an empty text, when every text keeps to it.
std::optional<std::pair<std::string, arbook::glossary::Entry>> AvoidedWord(const Json& json) {
    // Searches depth first and stops at the first hit. Every string value is checked, node names
    // and paths included, but not an object's keys, as the loop below visits values only.
    if (json.is_string()) {
        const std::string& text = json.get_ref<const std::string&>();
        if (const auto entry = arbook::glossary::FirstAvoided(text)) return {{text, *entry}};
        return std::nullopt;
    }
    // The test is needed for the recursion to end: looping over a number or a boolean would yield
    // that same value again.
    if (json.is_structured())
        for (const Json& each : json)
            if (auto found = AvoidedWord(each)) return found;
    return std::nullopt;
}

bool Write(const fs::path& file, const Json& json) {
    // Binary mode keeps line ends the same on every platform.
    std::ofstream out(file, std::ios::binary);
    // Indented by two, with Hindi left as readable UTF-8 instead of escapes.
    out << json.dump(2, ' ', false) << "\n";
    // Flushed before the test, so that an error in writing out the buffer is seen too; a file that
    // failed to open is caught by the same test.
    out.flush();
    if (!out) std::cerr << "make-scenes: cannot write " << file.string() << "\n";
    return static_cast<bool>(out);
}

}  // namespace

// Returns 2 for wrong usage, 1 when the page table, a text or a write fails, and 0 otherwise.
int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: make-scenes BUNDLE\n";
        return 2;
    }
    const fs::path bundle = argv[1];
    std::ifstream pagesFile(bundle / "pages.json", std::ios::binary);
    // With exceptions off, a missing or malformed file gives a discarded value, which is tested
    // next.
    const Json pages = Json::parse(pagesFile, nullptr, false);
    if (pages.is_discarded() || !pages.contains("pages")) {
        std::cerr << "make-scenes: cannot read the page table " << (bundle / "pages.json").string()
                  << "\n";
        return 1;
    }
    const std::vector<SceneFile> scenes = AllScenes(pages);
    std::error_code code;
    // Does not throw; if the folder cannot be made, the first Write reports it.
    fs::create_directories(bundle / "scenes", code);
    Json list = Json::array();
    for (const SceneFile& scene : scenes) {
        const std::string file = "scenes/" + scene.name + ".json";
        // Checked just before its own file is written, so a stop here leaves the earlier scenes
        // rewritten and scenes.json as it was.
        if (const auto found = AvoidedWord(scene.json)) {
            std::cerr << "make-scenes: " << scene.name << ": \"" << found->first << "\" says \""
                      << found->second.avoid << "\"; the books say \"" << found->second.use
                      << "\"\n";
            return 1;
        }
        if (!Write(bundle / file, scene.json)) return 1;
        Json entry = Json::object();
        entry["name"] = scene.name;
        entry["file"] = file;
        if (!scene.aliases.empty()) entry["aliases"] = scene.aliases;
        list.push_back(std::move(entry));
    }
    Json sceneList = Json::object();
    sceneList["scenes"] = std::move(list);
    // Written last, so the new list names only files this run has written.
    return Write(bundle / "scenes.json", sceneList) ? 0 : 1;
}
