#include "engine/base/JsonFile.h"

#include "core/Text.h"
#include "engine/base/JsonText.h"

#include <fstream>
#include <sstream>
#include <system_error>

namespace arbook {

Result<nlohmann::json> ReadJsonFile(const std::filesystem::path& file, const std::string& name,
                                    int maxDepth, Quoting quoting) {
    // A folder would read as no bytes at all, and a pipe might never end.
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error))
        return Failure(name + ": cannot be read (" + (error ? error.message() : "not a file") +
                       ")");
    std::ifstream in(file, std::ios::binary);
    if (!in) return Failure(name + ": cannot be read");
    std::ostringstream bytes;
    bytes << in.rdbuf();
    const std::string text = bytes.str();
    auto document = ParseJson(text, quoting);
    if (!document) return Failure(name + ": not valid JSON: " + document.Error());
    if (const auto nested = CheckDepth(text, maxDepth); !nested)
        return Failure(name + ": " + nested.Error());
    return document;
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
