#pragma once
// Turns a scene file into an object tree that is not installed yet, checking all of it first:
// unknown types and fields, values of the wrong kind, paths that lead nowhere, missing assets,
// required references left unset. Each problem is one error naming the file, the object path, the
// component and the field. A load only makes sure each asset is there; `arbook check` also opens
// every sound, picture and video, as the app would to play or show it.

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/Object.h"
#include "core/Result.h"
#include "engine/base/FileReading.h"
#include "engine/base/JsonFile.h"
#include "engine/media/MediaFile.h"
#include "engine/scene/SceneList.h"

namespace arbook {

class ComponentRegistry;
class SceneGraph;

class SceneReader {
  public:
    // The bundled books' largest scene is 76 KB: a file over 8 MB is no scene, and is refused
    // unread.
    static constexpr std::uintmax_t kLargestFile = Megabytes(8);

    // Scene fields must name a scene of `scenes`, when a list is given.
    SceneReader(const ComponentRegistry& registry, SceneGraph& graph, std::filesystem::path bundle,
                AssetCheck check = AssetCheck::Exists(), const SceneList* scenes = nullptr);

    // The scene's root, or every problem of the file when it has any. `file` is relative to the
    // bundle, which it must not leave, and names the file in messages.
    Result<std::unique_ptr<Object>> Read(const std::string& file) const;

  private:
    const ComponentRegistry& registry_;
    SceneGraph& graph_;
    std::filesystem::path bundle_;
    AssetCheck check_;
    const SceneList* scenes_;
};

}  // namespace arbook
