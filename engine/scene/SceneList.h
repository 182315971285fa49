#pragma once
// The bundle's scene list (scenes.json): scenes in build order, each with a name, a file and
// optional aliases. Build index 0 is the scene the app starts in.

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "core/Result.h"
#include "engine/base/FileReading.h"

namespace arbook {

struct SceneEntry {
    std::string name;
    std::string file;  // relative to the bundle
    std::vector<std::string> aliases;
};

class SceneList {
  public:
    // The bundled books' list is 3 KB: a file over 1 MB is no list of scenes, and is refused
    // unread.
    static constexpr std::uintmax_t kLargestFile = Megabytes(1);

    // The bundle's list with every problem it has, or only the problems when it has no list at
    // all. An entry with a problem (a file that is missing, or that leads out of the bundle)
    // stays in its place, so that later build indices hold, and fails to load.
    static Result<SceneList> Read(const std::filesystem::path& bundle);

    // The build index of the scene with this name or alias; -1 when there is none.
    int IndexOf(std::string_view name) const;
    int Count() const { return static_cast<int>(entries_.size()); }
    const SceneEntry& At(int index) const { return entries_[static_cast<std::size_t>(index)]; }
    const std::filesystem::path& Bundle() const { return bundle_; }

  private:
    std::filesystem::path bundle_;
    std::vector<SceneEntry> entries_;
};

}  // namespace arbook
