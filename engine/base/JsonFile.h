#pragma once
// Reading a JSON file of the bundle, with errors that say where.

#include <climits>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "core/Result.h"
#include "engine/base/JsonText.h"

namespace arbook {

// The parsed document, or one error "NAME: REASON"; NAME is how the file is named in messages. A
// document nested deeper than `maxDepth` is refused. With Quoting::Never the error says where the
// file is broken and never what was read there.
Result<nlohmann::json> ReadJsonFile(const std::filesystem::path& file, const std::string& name,
                                    int maxDepth = INT_MAX, Quoting quoting = Quoting::Input);

// "a number", "text \"abc\"": a value as messages describe it.
std::string Describe(const nlohmann::json& value);

}  // namespace arbook
