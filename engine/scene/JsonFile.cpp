#include "engine/scene/JsonFile.h"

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
    bytes << in.rdbuf();
    const std::string text = bytes.str();
    try {
        return nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& error) {
        // nlohmann reports a byte offset; people look for lines and columns.
        const std::size_t end = std::min<std::size_t>(error.byte, text.size());
        std::size_t line = 1;
        std::size_t column = 1;
        for (std::size_t i = 0; i + 1 < end; ++i) {
            if (text[i] == '\n') {
                ++line;
                column = 1;
            } else {
                ++column;
            }
        }
        std::string what = error.what();
        const std::size_t detail = what.find("parse error");
        if (detail != std::string::npos) what = what.substr(detail);
        errors.push_back(name + ": not valid JSON at line " + std::to_string(line) + ", column " +
                         std::to_string(column) + " (" + what + ")");
        return std::nullopt;
    }
}

std::string Describe(const nlohmann::json& value) {
    if (value.is_string()) return "text \"" + value.get<std::string>() + "\"";
    if (value.is_boolean()) return value.get<bool>() ? "true" : "false";
    if (value.is_number()) return "the number " + value.dump();
    if (value.is_null()) return "null";
    if (value.is_array()) return "a list";
    return "an object";
}

}  // namespace arbook
