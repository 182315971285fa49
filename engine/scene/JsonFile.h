#pragma once
// Reading a JSON file of the bundle, with errors that say where.

#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <vector>

namespace arbook {

// The parsed document, or none with one error "NAME: REASON" appended; NAME is how the file is
// named in messages.
std::optional<nlohmann::json> ReadJsonFile(const std::filesystem::path& file,
                                           const std::string& name,
                                           std::vector<std::string>& errors);

// "a number", "text \"abc\"": a value as messages describe it.
std::string Describe(const nlohmann::json& value);

}  // namespace arbook
