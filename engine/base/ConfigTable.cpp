/*
 * Lays settings over a fixed table of defaults. Files and `--set` write into one map, the last
 * writer of a key winning, so the order of the calls decides which source takes precedence. Laying
 * a value checks that its key is known but not that it is of the setting's kind: Describe,
 * CheckKinds and GetWholeNumber judge that later, on whichever value is then in force. Lookups try
 * the map first and fall back to the defaults, and the source kept beside each value lets messages
 * say where it came from.
 */
#include "engine/base/ConfigTable.h"

#include <charconv>
#include <climits>
#include <system_error>
#include <utility>

#include "core/Text.h"
#include "engine/base/JsonFile.h"
#include "engine/base/JsonText.h"
#include "engine/base/WebAddress.h"

namespace arbook {

namespace {

constexpr std::string_view kBuiltIn = "built-in default";
constexpr std::string_view kCommandLine = "--set";

}  // namespace

std::string DescribeKind(const SettingKind& kind) {
    switch (kind.form) {
        case SettingKind::Form::AnyText:
            return "text";
        case SettingKind::Form::WebAddress:
            return "an http or https address";
        case SettingKind::Form::SecureAddress:
            return "an https address (plain http only on this machine's loopback)";
        case SettingKind::Form::WholeNumber:
            return "a whole number from " + std::to_string(kind.least) + " to " +
                   std::to_string(kind.most);
    }
    return {};
}

// Both ends of the range count. With a range of 1 to 100, "007" reads as 7 and "100" as 100, while
// "101", "+5" and "" give none.
std::optional<long long> ReadWholeNumber(std::string_view text, const SettingKind& kind) {
    // Digits alone: no sign, no spaces, no fraction.
    if (kind.form != SettingKind::Form::WholeNumber || text.empty() || text[0] < '0' ||
        text[0] > '9')
        return std::nullopt;
    long long number = 0;
    const char* end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, number);
    // A number too large for long long comes back as an error, and "12x" stops before the end at
    // the x; neither may pass as a number.
    if (error != std::errc{} || stop != end || number < kind.least || number > kind.most)
        return std::nullopt;
    return number;
}

bool IsOfKind(std::string_view value, const SettingKind& kind) {
    switch (kind.form) {
        // Empty text passes too.
        case SettingKind::Form::AnyText:
            return true;
        case SettingKind::Form::WebAddress: {
            const auto parts = ReadAddress(std::string(value));
            return parts && IsWebAddress(*parts);
        }
        case SettingKind::Form::SecureAddress: {
            const auto parts = ReadAddress(std::string(value));
            return parts && IsSecureOrLoopback(*parts);
        }
        case SettingKind::Form::WholeNumber:
            return ReadWholeNumber(value, kind).has_value();
    }
    return false;
}

// Only a view of the defaults is kept, so the array behind it, and the text its entries point to,
// must outlive the table.
ConfigTable::ConfigTable(std::span<const ConfigDefault> defaults) : defaults_(defaults) {}

const ConfigDefault* ConfigTable::Find(std::string_view key) const {
    for (const ConfigDefault& setting : defaults_)
        if (setting.key == key) return &setting;
    return nullptr;
}

Result<void> ConfigTable::ReadFile(const std::filesystem::path& file, std::string name) {
    // A file that cannot even be looked at is reported by the reading below.
    std::error_code looked;
    if (!std::filesystem::exists(file, looked) && !looked) return {};
    if (name.empty()) name = file.string();
    // The file may hold a secret next to the mistake: the error says where, never what was read.
    const auto document = ReadJsonFile(file, name, kLargestFile, INT_MAX, Quoting::Never);
    if (!document) return Failure("configuration: " + document.Error());
    if (!document->is_object())
        return Failure("configuration: " + name + ": expected an object of settings");
    // Errors gather here while the loop goes on, so a failed result does not mean that nothing was
    // applied: of {"a": "1", "b": 2}, with both keys known, `a` is stored and `b` gives one error
    // line.
    Result<void> read;
    for (const auto& [key, value] : document->items()) {
        const ConfigDefault* setting = Find(key);
        if (setting == nullptr) {
            read.AddError("configuration: " + name + ": unknown setting " + Quoted(key));
        } else if (!value.is_string()) {
            // Describe would put the value itself into the line, such as "is the number 1234", so
            // a secret gets only "not text". The qualified name is needed because the member
            // Describe hides the free function.
            const std::string what =
                setting->shown == Shown::Secret ? "not text" : "is " + arbook::Describe(value);
            read.AddError("configuration: " + name + ": " + Quoted(key) + " " + what +
                          ", expected text");
        } else {
            // Text and source are replaced together, so the source named is that of the value in
            // force.
            values_[key] = {value.get<std::string>(), name};
        }
    }
    return read;
}

Result<void> ConfigTable::ReadBundleFile(const std::filesystem::path& bundle, std::string name) {
    const std::string file = "config.json";
    // The name is fixed before the path is resolved, so messages show the path within the bundle
    // and not the target of a symbolic link.
    if (name.empty()) name = (bundle / file).string();
    const auto inside = InBundle(bundle, file);
    if (!inside) return Failure("configuration: " + name + ": the path leads out of the bundle");
    return ReadFile(*inside, std::move(name));
}

// The first '=' ends the key, so "a=b=c" sets `a` to "b=c", and "a=" sets it to empty text.
Result<void> ConfigTable::Set(std::string_view assignment) {
    const std::size_t equals = assignment.find('=');
    if (equals == std::string_view::npos) {
        // What follows a secret's key may be the secret itself, typed with the wrong separator.
        for (const ConfigDefault& setting : defaults_)
            if (setting.shown == Shown::Secret && assignment.starts_with(setting.key))
                return Failure("expected " + std::string(setting.key) + "=value");
        return Failure("expected key=value, got " + Quoted(assignment));
    }
    // From here on an error quotes the key alone, never the text after the '='.
    const std::string_view key = assignment.substr(0, equals);
    if (Find(key) == nullptr)
        return Failure("unknown setting " + Quoted(key) + " (arbook config lists them)");
    values_[std::string(key)] = {std::string(assignment.substr(equals + 1)),
                                 std::string(kCommandLine)};
    return {};
}

// A value that was set wins even when it is empty; the default serves only a key that nothing has
// set. An unknown key gives empty text, the same as a setting that is empty.
std::string ConfigTable::Get(std::string_view key) const {
    if (const auto set = values_.find(key); set != values_.end()) return set->second.text;
    const ConfigDefault* setting = Find(key);
    return setting == nullptr ? std::string{} : std::string(setting->value);
}

// An unknown key counts as text and so gives none, as does a known setting whose kind is not a
// whole number.
std::optional<long long> ConfigTable::GetWholeNumber(std::string_view key) const {
    return ReadWholeNumber(Get(key), Kind(key));
}

SettingKind ConfigTable::Kind(std::string_view key) const {
    const ConfigDefault* setting = Find(key);
    return setting == nullptr ? kText : setting->kind;
}

// An unknown key is also reported as a built-in default, so callers should pass keys from the
// table.
std::string ConfigTable::Source(std::string_view key) const {
    const auto set = values_.find(key);
    return set == values_.end() ? std::string(kBuiltIn) : set->second.source;
}

std::vector<ConfigTable::Line> ConfigTable::Describe() const {
    std::vector<Line> lines;
    for (const ConfigDefault& setting : defaults_) {
        std::string value = Get(setting.key);
        std::optional<std::string> problem;
        // The check needs the real value, so it must come before the next step replaces a secret
        // with "(set)" or "(not set)".
        if (!IsOfKind(value, setting.kind)) problem = "not " + DescribeKind(setting.kind);
        if (setting.shown == Shown::Secret) value = value.empty() ? "(not set)" : "(set)";
        lines.push_back({std::string(setting.key), std::move(value), Source(setting.key),
                         std::string(setting.meaning), std::move(problem)});
    }
    return lines;
}

// Goes through the whole table, so defaults that nothing has overridden are checked as well, and
// every mismatch is reported in one pass.
Result<void> ConfigTable::CheckKinds() const {
    Result<void> checked;
    for (const ConfigDefault& setting : defaults_) {
        const std::string value = Get(setting.key);
        if (IsOfKind(value, setting.kind)) continue;
        const std::string where =
            "configuration: " + Source(setting.key) + ": " + Quoted(setting.key);
        checked.AddError(setting.shown == Shown::Secret
                             ? where + " is not " + DescribeKind(setting.kind)
                             : where + " is " + Quoted(value) + ", expected " +
                                   DescribeKind(setting.kind));
    }
    return checked;
}

}  // namespace arbook
