#pragma once
// Reading a JSON file, of the bundle or the data folder, with errors that say where.

#include <climits>
#include <cstdint>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "core/Result.h"
#include "engine/base/JsonText.h"

namespace arbook {

// The parsed document, or one error "NAME: REASON"; NAME is how the file is named in messages. A
// file larger than `limit` bytes is refused unread, and a document nested deeper than `maxDepth`
// once read. With Quoting::Never the error says where the file is broken and never what was read
// there.
Result<nlohmann::json> ReadJsonFile(const std::filesystem::path& file, const std::string& name,
                                    std::uintmax_t limit, int maxDepth = INT_MAX,
                                    Quoting quoting = Quoting::Input);
// The file at `path` in the bundle, named by that path: as ReadJsonFile, and refused unread
// ("PATH: the path leads out of the bundle") when it leads out of the bundle (InBundle).
Result<nlohmann::json> ReadBundleJson(const std::filesystem::path& bundle, const std::string& path,
                                      std::uintmax_t limit, int maxDepth = INT_MAX);

// "a number", "text \"abc\"": a value as messages describe it.
std::string Describe(const nlohmann::json& value);

}  // namespace arbook
