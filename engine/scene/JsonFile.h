#pragma once
// Reading a JSON file of the bundle, with errors that say where.

#include <climits>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

#include "engine/runtime/JsonText.h"
#include "platform/Result.h"

namespace arbook {

// The parsed document, or one error "NAME: REASON"; NAME is how the file is named in messages. A
// document nested deeper than `maxDepth` is refused. With Quoting::Never the error says where the
// file is broken and never what was read there.
Result<nlohmann::json> ReadJsonFile(const std::filesystem::path& file, const std::string& name,
                                    int maxDepth = INT_MAX, Quoting quoting = Quoting::Input);

// How far a reader checks the assets it is given: that each file is there, as a scene load does,
// or also that each sound, picture and video opens (`arbook check`), which takes longer.
enum class AssetCheck { Exists, Opens };

// Why `path` does not name a file of the bundle (it leaves the bundle, or is missing, or under
// AssetCheck::Opens does not open as what its name says), or none when it does.
std::optional<std::string> BundleAssetProblem(const std::filesystem::path& bundle,
                                              const std::string& path,
                                              AssetCheck check = AssetCheck::Exists);

// "a number", "text \"abc\"": a value as messages describe it.
std::string Describe(const nlohmann::json& value);

}  // namespace arbook
