#pragma once
// What the command line's subcommands do; main.cpp only parses.

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>
#include <vector>

#include "composition/RunOptions.h"

namespace arbook {

// Plays a script headless, writing the transcript to `out`. Exit code: 0, or 1 when the bundle
// could not be read, the start scene was refused or a script line was refused.
int RunHeadless(const RunOptions& options, std::istream& script, std::ostream& out);

// Checks a bundle's scene list, every scene with the sounds, pictures and videos it names, the
// scene files the list leaves out and the bundle's config.json; prints each problem. Exit code 0
// only when clean.
int CheckBundle(const std::filesystem::path& content, std::ostream& out);

// Every setting under these options: its value, where that comes from and any problem with it,
// then the mistakes of the config files. Exit code 0 only when there is no problem.
int ListConfiguration(const RunOptions& options, std::ostream& out);

// The posts waiting in the data folder's outbox, oldest first, one a line: when the app made it
// (UTC), how long before `now` (seconds since 1970), sends begun, the body's size and the address;
// then how many wait, and where. The bodies stay unshown. A file that holds no post is one line
// on `err`, left where it is. Exit code 1 then, else 0.
int ListOutbox(const std::filesystem::path& data, std::int64_t now, std::ostream& out,
               std::ostream& err);

// Signs in once through the system's browser (the url-opener setting) under the oauth-* settings,
// after a line with the address it opens (and before it, a warning when the client ID is still
// the built-in placeholder), and prints "signed in: NAME <EMAIL>", "sign-in failed: WHY",
// "cancelled: timed out after N s waiting for the browser's answer", or "cancelled" when the user
// said no or stopped it. A true *stop, looked at a few times a second, cancels the sign-in. Exit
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

// What the process sets up before any subcommand runs: a file-size limit (ulimit -f) makes a
// write past it fail with EFBIG, which the saves report, instead of killing the app.
void PrepareProcess();

// The data folder when --data is not given: $XDG_DATA_HOME/arbook, else ~/.local/share/arbook.
std::filesystem::path DefaultDataFolder();

}  // namespace arbook
