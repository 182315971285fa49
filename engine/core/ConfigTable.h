#pragma once
// The configuration behind `Configuration`: a table of known keys with built-in defaults, over
// which config files and `--set` lay their values. Unknown keys are refused with one clear line.
// A secret setting's value is only ever handed to the code that asks for it by key: listings show
// whether it is set, and error lines never quote it.

#include <filesystem>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/Configuration.h"

namespace arbook {

class Logger;

enum class Shown { Plain, Secret };

struct ConfigDefault {
    std::string_view key;
    std::string_view value;
    Shown shown;
    std::string_view meaning;
};

class ConfigTable final : public Configuration {
  public:
    explicit ConfigTable(std::span<const ConfigDefault> defaults);

    // A JSON object of text values. A missing file is no error; a broken one, or an unknown key
    // or a value that is not text in it, is one error line each, and the rest still applies.
    void ReadFile(const std::filesystem::path& file, Logger& log);
    // "key=value"; false with the reason when the key is unknown or the form is wrong.
    bool Set(std::string_view assignment, std::string& error);

    std::string Get(std::string_view key) const override;

    // key, value and meaning of every setting, in table order; a secret's value reads "(set)" or
    // "(not set)".
    struct Line {
        std::string key;
        std::string value;
        std::string meaning;
    };
    std::vector<Line> Describe() const;

  private:
    const ConfigDefault* Find(std::string_view key) const;

    std::span<const ConfigDefault> defaults_;
    std::map<std::string, std::string, std::less<>> values_;
};

}  // namespace arbook
