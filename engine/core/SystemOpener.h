#pragma once
// Handing an address to the system's browser: the opener program (xdg-open, or the
// `url-opener` setting) started with the address as its one argument, through posix_spawnp and
// never a shell, so nothing in the address can become a command.

#include <string>

#include "engine/core/Transcript.h"

namespace arbook {

class Logger;

class SystemOpener {
  public:
    // With an empty program the address is only reported (headless, reproducible runs).
    SystemOpener(std::string program, Transcript& transcript, Logger& log);
    void Open(const std::string& url);

  private:
    std::string program_;
    Transcript& transcript_;
    Logger& log_;
};

}  // namespace arbook
