#pragma once
// Handing an address to the system's browser: the opener program (xdg-open, or the
// `url-opener` setting) started with the address as its one argument, through posix_spawnp and
// never a shell, so nothing in the address can become a command.
//
// An opener may take seconds (xdg-open can even wait for the browser it starts), so Open never
// waits for it: the frame loop calls Reap once a frame, which collects the openers that ended
// without waiting, logs each one that failed and tells whoever opened the address. Openers still
// running when the opener goes are handed to a thread that waits for them, so none is left a
// zombie; how those end goes unlogged and untold.

#include <sys/types.h>

#include <cstddef>
#include <string>
#include <vector>

#include "engine/base/Transcript.h"
#include "engine/runtime/AddressOpener.h"

namespace arbook {

class Logger;

class SystemOpener final : public AddressOpener {
  public:
    // With an empty program the address is only reported (headless, reproducible runs).
    SystemOpener(std::string program, Transcript& transcript, Logger& log);
    ~SystemOpener() override;
    SystemOpener(const SystemOpener&) = delete;
    SystemOpener& operator=(const SystemOpener&) = delete;

    // Starts the opener and returns at once; one that cannot start is logged at once, and false.
    bool Open(const std::string& url, OpenFailed failed) override;
    // Collects the openers that ended, without waiting: for each that exited with a status other
    // than 0 or was killed by a signal, one error line, then its `failed`.
    void Reap() override;
    // Openers started and not yet collected.
    std::size_t Running() const { return running_.size(); }

  private:
    struct Started {
        pid_t pid;
        std::string url;
        OpenFailed failed;
    };

    std::string program_;
    Transcript& transcript_;
    Logger& log_;
    std::vector<Started> running_;
};

}  // namespace arbook
