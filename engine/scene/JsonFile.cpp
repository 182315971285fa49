/*
 * Loads JSON files and words what is wrong with them, their values or the asset paths they name.
 * Problems come back as text, appended to the caller's list or returned, for the caller to report.
 */
#include "engine/scene/JsonFile.h"

#include "engine/core/JsonText.h"
#include "platform/Text.h"

#include <fstream>
#include <sstream>

namespace arbook {

std::optional<nlohmann::json> ReadJsonFile(const std::filesystem::path& file,
                                           const std::string& name,
                                           std::vector<std::string>& errors) {
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        errors.push_back(name + ": cannot be read");
        return std::nullopt;
    }
    std::ostringstream bytes;
    // An empty file gives an empty text here, which the parser then refuses as invalid JSON.
    bytes << in.rdbuf();
    const std::string text = bytes.str();
    try {
        return nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& error) {
        // ParseProblem gets the very text the parser failed on, so positions in the error match
        // it.
        errors.push_back(name + ": not valid JSON: " + ParseProblem(text, error));
        return std::nullopt;
    }
}

std::optional<std::string> BundleAssetProblem(const std::filesystem::path& bundle,
                                              const std::string& path) {
    const std::filesystem::path asset(path);
    bool inside = !asset.empty() && asset.is_relative();
    // Whole path parts are compared, before the disk is touched: "a/../b.png" is refused even
    // though it resolves inside, while "a..b.png" passes.
    for (const auto& part : asset) inside = inside && part != "..";
    if (!inside) return "asset path " + Quoted(path) + " must stay inside the bundle";
    // A folder is reported as missing too, since only a regular file counts.
    if (!std::filesystem::is_regular_file(bundle / asset)) return "missing asset " + Quoted(path);
    return std::nullopt;
}

std::string Describe(const nlohmann::json& value) {
    if (value.is_string()) return "text " + Quoted(value.get<std::string>());
    if (value.is_boolean()) return value.get<bool>() ? "true" : "false";
    if (value.is_number()) return "the number " + value.dump();
    if (value.is_null()) return "null";
    if (value.is_array()) return "a list";
    return "an object";
}

}  // namespace arbook
