#pragma once
// What the command line's subcommands do; main.cpp only parses.

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <iosfwd>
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

// Plays a script headless, writing the transcript to `out`. Exit code: 0, or 1 when the bundle
// could not be read or a script line was refused.
int RunHeadless(const RunOptions& options, std::istream& script, std::ostream& out);

// Checks a bundle's scene list and every scene; prints each problem. Exit code 0 only when clean.
int CheckBundle(const std::filesystem::path& content, std::ostream& out);

// Every setting with its value under these options, one a line.
int ListConfiguration(const RunOptions& options, std::ostream& out);

// Signs in once through the system's browser (the url-opener setting) under the oauth-* settings,
// after a line with the address it opens, and prints "signed in: NAME <EMAIL>", "sign-in failed:
// WHY" or "cancelled". A true *stop, looked at a few times a second, cancels the sign-in. Exit
// code 0 only when signed in.
int RunSignIn(const RunOptions& options, std::ostream& out, std::atomic<bool>* stop = nullptr);

// The scene author's reference of component types, fields and operations.
void ListTypes(std::ostream& out);

// A new empty folder under the system's temporary folder, removed with everything in it.
class ScratchFolder {
  public:
    ScratchFolder();
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;
    const std::filesystem::path& Path() const { return path_; }

  private:
    std::filesystem::path path_;
};

// The data folder when --data is not given: $XDG_DATA_HOME/arbook, else ~/.local/share/arbook.
std::filesystem::path DefaultDataFolder();

}  // namespace arbook
