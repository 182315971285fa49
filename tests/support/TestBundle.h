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
