#pragma once
// The configuration behind `Configuration`: a table of known keys with built-in defaults, over
// which config files and `--set` lay their values. Unknown keys are refused with one clear line.
// Each setting has a kind, and the code that reads a setting reads it through that kind, so a
// value the run would not take is the same one that `arbook check` and `arbook config` name.
// A secret setting's value is only ever handed to the code that asks for it by key: listings show
// whether it is set, and error lines never quote it.

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/Configuration.h"
#include "core/Result.h"
#include "engine/base/FileReading.h"

namespace arbook {

enum class Shown { Plain, Secret };

// What a setting's value must be.
struct SettingKind {
    enum class Form {
        AnyText,        // anything
        WebAddress,     // an http or https address
        SecureAddress,  // https, or plain http to this machine's loopback
        WholeNumber,    // decimal digits only, from `least` to `most`
    };
    Form form = Form::AnyText;
    long long least = 0;
    long long most = 0;
};

inline constexpr SettingKind kText{SettingKind::Form::AnyText};
inline constexpr SettingKind kWebAddress{SettingKind::Form::WebAddress};
inline constexpr SettingKind kSecureAddress{SettingKind::Form::SecureAddress};
constexpr SettingKind WholeNumber(long long least, long long most) {
    return {SettingKind::Form::WholeNumber, least, most};
}

// "a whole number from 1 to 86400": what a value of the kind is, as messages name it.
std::string DescribeKind(const SettingKind& kind);
// The number `text` spells, when it is one of the kind's whole numbers.
std::optional<long long> ReadWholeNumber(std::string_view text, const SettingKind& kind);
// Whether a value is of the kind.
bool IsOfKind(std::string_view value, const SettingKind& kind);

struct ConfigDefault {
    std::string_view key;
    std::string_view value;
    Shown shown;
    SettingKind kind;
    std::string_view meaning;
};

class ConfigTable final : public Configuration {
  public:
    explicit ConfigTable(std::span<const ConfigDefault> defaults);

    // Far more than any configuration takes, as for the stored settings; a larger file is refused
    // unread.
    static constexpr std::uintmax_t kLargestFile = Megabytes(1);

    // A JSON object of text values, of at most kLargestFile bytes. A missing file is no error; a
    // broken one, or an unknown key or a value that is not text in it, is one error line each,
    // and the rest still applies. `name` names the file in those lines and as the source of its
    // values (default: its path).
    Result<void> ReadFile(const std::filesystem::path& file, std::string name = {});
    // The bundle's config.json, as ReadFile reads a file; one error line, and nothing read, when
    // it leads out of the bundle (a symbolic link to a file elsewhere).
    Result<void> ReadBundleFile(const std::filesystem::path& bundle, std::string name = {});
    // "key=value"; the reason when the key is unknown or the form is wrong.
    Result<void> Set(std::string_view assignment);

    std::string Get(std::string_view key) const override;
    // A whole-number setting's value, or none when it is not of the setting's kind.
    std::optional<long long> GetWholeNumber(std::string_view key) const;
    // The kind the setting's value must be of; text for a key the table does not know.
    SettingKind Kind(std::string_view key) const;

    // Every setting in table order: its value ("(set)" or "(not set)" for a secret), where the
    // value comes from ("built-in default", a file's name, "--set"), and, when the value is not
    // of the setting's kind, what it should be.
    struct Line {
        std::string key;
        std::string value;
        std::string source;
        std::string meaning;
        std::optional<std::string> problem;  // "not a whole number from 1 to 86400"
    };
    std::vector<Line> Describe() const;
    // Whether every setting's value is of its kind; else one line for each that is not, naming
    // its source: `configuration: SOURCE: "KEY" is "VALUE", expected KIND` (a secret's value
    // unquoted).
    Result<void> CheckKinds() const;

  private:
    struct Value {
        std::string text;
        std::string source;
    };
    const ConfigDefault* Find(std::string_view key) const;
    std::string Source(std::string_view key) const;

    std::span<const ConfigDefault> defaults_;
    std::map<std::string, Value, std::less<>> values_;
};

}  // namespace arbook
