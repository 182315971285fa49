#pragma once
// What one run is given on the command line, and the settings' layers it reads from it.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace arbook {

struct RunOptions {
    std::filesystem::path content;
    std::filesystem::path data;
    std::optional<std::uint64_t> seed;
    std::vector<std::string> settings;  // key=value, over the config files
    bool offline = false;               // web requests fail instead of going out
};

class ConfigTable;
class Logger;

// Fills `config` from the bundle's and the data folder's config.json and the --set assignments;
// false, with the reason logged, for a bad assignment.
bool Configure(const RunOptions& options, ConfigTable& config, Logger& log);

// Where the form posts wait that no server has taken yet.
std::filesystem::path OutboxFolder(const std::filesystem::path& data);

}  // namespace arbook
