/*
 * Turns a file into a JSON document in three stages, a limited read, a parse and a depth check,
 * where the first to fail ends the work and its reason is prefixed with the file's name.
 */
#include "engine/base/JsonFile.h"

#include "core/Text.h"
#include "engine/base/FileReading.h"
#include "engine/base/JsonText.h"

namespace arbook {

Result<nlohmann::json> ReadJsonFile(const std::filesystem::path& file, const std::string& name,
                                    std::uintmax_t limit, int maxDepth, Quoting quoting) {
    const Result<std::string> text = ReadFileBytes(file, limit);
    if (!text) return Failure(name + ": " + text.Error());
    auto document = ParseJson(*text, quoting);
    if (!document) return Failure(name + ": not valid JSON: " + document.Error());
    // The depth check counts brackets in the raw text and relies on it being valid JSON, so it
    // must follow the parse.
    if (const auto nested = CheckDepth(*text, maxDepth); !nested)
        return Failure(name + ": " + nested.Error());
    return document;
}

Result<nlohmann::json> ReadBundleJson(const std::filesystem::path& bundle, const std::string& path,
                                      std::uintmax_t limit, int maxDepth) {
    const auto file = InBundle(bundle, path);
    if (!file) return Failure(path + ": the path leads out of the bundle");
    return ReadJsonFile(*file, path, limit, maxDepth);
}

// Text and numbers are shown with their contents, lists and objects by type only, which keeps
// messages short.
std::string Describe(const nlohmann::json& value) {
    if (value.is_string()) return "text " + Quoted(value.get<std::string>());
    if (value.is_boolean()) return value.get<bool>() ? "true" : "false";
    if (value.is_number()) return "the number " + value.dump();
    if (value.is_null()) return "null";
    if (value.is_array()) return "a list";
    return "an object";
}

}  // namespace arbook
