/*
 * Records each address in the transcript, then starts the opener program with it and waits for
 * that program to exit; an empty program name ends the work after the record.
 */
#include "engine/core/SystemOpener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cstring>
#include <vector>

#include "platform/Services.h"

extern char** environ;

namespace arbook {

SystemOpener::SystemOpener(std::string program, Transcript& transcript, Logger& log)
    : program_(std::move(program)), transcript_(transcript), log_(log) {}

void SystemOpener::Open(const std::string& url) {
    transcript_.Emit("open-url", url);
    if (program_.empty()) return;
    std::string program = program_;
    std::string argument = url;
    // argv takes writable char pointers, hence the local copies; the program's name comes first
    // and a null ends the list.
    std::vector<char*> argv{program.data(), argument.data(), nullptr};
    pid_t child = 0;
    const int error =
        ::posix_spawnp(&child, program.c_str(), nullptr, nullptr, argv.data(), environ);
    // posix_spawnp returns the error number itself, so strerror gets that and not errno.
    if (error != 0) {
        log_.Error("open-url: cannot start " + program_ + " (" + std::strerror(error) + ")");
        return;
    }
    // The opener hands the address on and exits; reap it so it leaves no zombie behind.
    int status = 0;
    ::waitpid(child, &status, 0);
}

}  // namespace arbook
