#pragma once
// A content bundle written to a fresh temporary folder: scenes.json and scene files.

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "tests/support/TempFolder.h"

namespace arbook::test {

inline void WriteFile(const std::filesystem::path& file, const std::string& text) {
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary) << text;
}

// `from` again at `to`, every file a hard link where the file system allows it, else a copy: the
// bundled books' files, cheaply, for a test that reads them and never writes them (a write would
// reach the original). Symbolic links would not do: they lead out of the new bundle, which then
// refuses them.
inline void LinkTree(const std::filesystem::path& from, const std::filesystem::path& to) {
    namespace fs = std::filesystem;
    std::error_code linked;
    fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::create_hard_links, linked);
    if (linked) fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::skip_existing);
}

class TestBundle {
  public:
    // A scene under `name` whose file holds `objects` (the scene's top-level object list).
    TestBundle& Scene(const std::string& name, const nlohmann::json& objects,
                      std::vector<std::string> aliases = {}) {
        const std::string file = "scenes/" + name + ".json";
        WriteFile(folder_.Path() / file, nlohmann::json{{"objects", objects}}.dump(2));
        nlohmann::json entry{{"name", name}, {"file", file}};
        if (!aliases.empty()) entry["aliases"] = aliases;
        list_.push_back(entry);
        WriteFile(folder_.Path() / "scenes.json", nlohmann::json{{"scenes", list_}}.dump(2));
        return *this;
    }
    const std::filesystem::path& Path() const { return folder_.Path(); }

  private:
    TempFolder folder_;
    nlohmann::json list_ = nlohmann::json::array();
};

}  // namespace arbook::test
