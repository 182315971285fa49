#include "engine/core/ConfigTable.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/core/JsonText.h"
#include "engine/scene/JsonFile.h"
#include "platform/Services.h"

namespace arbook {

ConfigTable::ConfigTable(std::span<const ConfigDefault> defaults) : defaults_(defaults) {}

const ConfigDefault* ConfigTable::Find(std::string_view key) const {
    for (const ConfigDefault& setting : defaults_)
        if (setting.key == key) return &setting;
    return nullptr;
}

void ConfigTable::ReadFile(const std::filesystem::path& file, Logger& log) {
    if (!std::filesystem::exists(file)) return;
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        log.Error("configuration: " + file.string() + ": cannot be read");
        return;
    }
    std::ostringstream bytes;
    bytes << in.rdbuf();
    const std::string text = bytes.str();
    nlohmann::json document;
    // The file may hold a secret next to the mistake: the line says where, never what was read.
    try {
        document = nlohmann::json::parse(text);
    } catch (const nlohmann::json::parse_error& error) {
        log.Error("configuration: " + file.string() +
                  ": not valid JSON: " + ParseProblem(text, error, Quoting::Never));
        return;
    } catch (const nlohmann::json::exception&) {
        // The one other failure of a parse: a number beyond a double's range.
        log.Error("configuration: " + file.string() + ": not valid JSON: a number is too large");
        return;
    }
    if (!document.is_object()) {
        log.Error("configuration: " + file.string() + ": expected an object of settings");
        return;
    }
    for (const auto& [key, value] : document.items()) {
        const ConfigDefault* setting = Find(key);
        if (setting == nullptr) {
            log.Error("configuration: " + file.string() + ": unknown setting \"" + key + "\"");
        } else if (!value.is_string()) {
            const std::string what =
                setting->shown == Shown::Secret ? "not text" : "is " + arbook::Describe(value);
            log.Error("configuration: " + file.string() + ": \"" + key + "\" " + what +
                      ", expected text");
        } else {
            values_[key] = value.get<std::string>();
        }
    }
}

bool ConfigTable::Set(std::string_view assignment, std::string& error) {
    const std::size_t equals = assignment.find('=');
    if (equals == std::string_view::npos) {
        // What follows a secret's key may be the secret itself, typed with the wrong separator.
        for (const ConfigDefault& setting : defaults_) {
            if (setting.shown == Shown::Secret && assignment.starts_with(setting.key)) {
                error = "expected " + std::string(setting.key) + "=value";
                return false;
            }
        }
        error = "expected key=value, got \"" + std::string(assignment) + "\"";
        return false;
    }
    const std::string_view key = assignment.substr(0, equals);
    if (Find(key) == nullptr) {
        error = "unknown setting \"" + std::string(key) + "\" (arbook config lists them)";
        return false;
    }
    values_[std::string(key)] = std::string(assignment.substr(equals + 1));
    return true;
}

std::string ConfigTable::Get(std::string_view key) const {
    if (const auto set = values_.find(key); set != values_.end()) return set->second;
    const ConfigDefault* setting = Find(key);
    return setting == nullptr ? std::string{} : std::string(setting->value);
}

std::vector<ConfigTable::Line> ConfigTable::Describe() const {
    std::vector<Line> lines;
    for (const ConfigDefault& setting : defaults_) {
        std::string value = Get(setting.key);
        if (setting.shown == Shown::Secret) value = value.empty() ? "(not set)" : "(set)";
        lines.push_back({std::string(setting.key), std::move(value), std::string(setting.meaning)});
    }
    return lines;
}

}  // namespace arbook
