/*
 * Answers configuration lookups from a table of built-in defaults, over which files and single
 * assignments lay their values. Both writers check a key against the table before storing, so the
 * override map holds known keys only. A later write replaces an earlier one, so the source applied
 * last wins. Get looks at the overrides first and falls back to the table, and Describe goes
 * through Get, so listings show the values in effect.
 */
#include "engine/core/ConfigTable.h"

#include <climits>
#include <system_error>

#include "engine/core/JsonText.h"
#include "engine/scene/JsonFile.h"
#include "platform/Services.h"
#include "platform/Text.h"

namespace arbook {

// The span is only a view: the table and the text its entries point at must outlive this object.
ConfigTable::ConfigTable(std::span<const ConfigDefault> defaults) : defaults_(defaults) {}

// The pointer leads into the caller's table. If a key stood there twice, the first entry would
// count.
const ConfigDefault* ConfigTable::Find(std::string_view key) const {
    for (const ConfigDefault& setting : defaults_)
        if (setting.key == key) return &setting;
    return nullptr;
}

void ConfigTable::ReadFile(const std::filesystem::path& file, Logger& log) {
    // A file that cannot even be looked at is reported by the reading below.
    std::error_code looked;
    if (!std::filesystem::exists(file, looked) && !looked) return;
    std::vector<std::string> errors;
    // The file may hold a secret next to the mistake: the error says where, never what was read.
    const auto document = ReadJsonFile(file, file.string(), errors, INT_MAX, Quoting::Never);
    if (!document) {
        for (const auto& error : errors) log.Error("configuration: " + error);
        return;
    }
    if (!document->is_object()) {
        log.Error("configuration: " + file.string() + ": expected an object of settings");
        return;
    }
    for (const auto& [key, value] : document->items()) {
        const ConfigDefault* setting = Find(key);
        if (setting == nullptr) {
            log.Error("configuration: " + file.string() + ": unknown setting " + Quoted(key));
        } else if (!value.is_string()) {
            // A secret of the wrong type is reported without any description of its value. The
            // namespace is spelled out because the member Describe would otherwise hide the free
            // function.
            const std::string what =
                setting->shown == Shown::Secret ? "not text" : "is " + arbook::Describe(value);
            log.Error("configuration: " + file.string() + ": " + Quoted(key) + " " + what +
                      ", expected text");
        } else {
            values_[key] = value.get<std::string>();
        }
    }
}

bool ConfigTable::Set(std::string_view assignment, std::string& error) {
    // The first '=' splits the text, so a value may hold more of them: "key=a=b" stores "a=b".
    const std::size_t equals = assignment.find('=');
    if (equals == std::string_view::npos) {
        // What follows a secret's key may be the secret itself, typed with the wrong separator.
        for (const ConfigDefault& setting : defaults_) {
            if (setting.shown == Shown::Secret && assignment.starts_with(setting.key)) {
                error = "expected " + std::string(setting.key) + "=value";
                return false;
            }
        }
        error = "expected key=value, got " + Quoted(assignment);
        return false;
    }
    const std::string_view key = assignment.substr(0, equals);
    if (Find(key) == nullptr) {
        error = "unknown setting " + Quoted(key) + " (arbook config lists them)";
        return false;
    }
    values_[std::string(key)] = std::string(assignment.substr(equals + 1));
    return true;
}

std::string ConfigTable::Get(std::string_view key) const {
    // An override counts even when it is empty, so "key=" hides a default that has text.
    if (const auto set = values_.find(key); set != values_.end()) return set->second;
    const ConfigDefault* setting = Find(key);
    return setting == nullptr ? std::string{} : std::string(setting->value);
}

std::vector<ConfigTable::Line> ConfigTable::Describe() const {
    std::vector<Line> lines;
    for (const ConfigDefault& setting : defaults_) {
        std::string value = Get(setting.key);
        // This judges the value in effect: a secret overridden with empty text reads "(not set)".
        if (setting.shown == Shown::Secret) value = value.empty() ? "(not set)" : "(set)";
        lines.push_back({std::string(setting.key), std::move(value), std::string(setting.meaning)});
    }
    return lines;
}

}  // namespace arbook
