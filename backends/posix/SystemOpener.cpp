/*
 * Starts one child process per address and keeps it in running_, with its address and handler,
 * until a Reap finds that it ended. The list has no lock of its own, so Open, Reap and the
 * destructor must not run at the same time.
 */
#include "backends/posix/SystemOpener.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <cstring>
#include <system_error>
#include <thread>
#include <utility>

#include "core/Services.h"

extern char** environ;

namespace arbook {

SystemOpener::SystemOpener(std::string program, Transcript& transcript, Logger& log)
    : program_(std::move(program)), transcript_(transcript), log_(log) {}

SystemOpener::~SystemOpener() {
    // Whoever opened an address may be gone by now: the last collection only logs.
    for (Started& started : running_) started.failed = nullptr;
    Reap();
    if (running_.empty()) return;
    // Only the pids go to the detached thread, as a copy: it may outlive this object, so it must
    // not touch the members or the log.
    std::vector<pid_t> pids;
    for (const Started& started : running_) pids.push_back(started.pid);
    try {
        std::thread([pids = std::move(pids)] {
            for (const pid_t pid : pids)
                while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
                }
        }).detach();
    } catch (const std::system_error& error) {
        // Without a thread they stay zombies only until this process ends and the system
        // adopts them.
        log_.Error(std::string("open-url: cannot wait for the openers still running (") +
                   error.what() + ")");
    }
}

// True means no more than that nothing failed so far: a bad exit later reaches the handler through
// Reap, while a false return drops the handler uncalled.
bool SystemOpener::Open(const std::string& url, OpenFailed failed) {
    transcript_.Emit("open-url", url);
    if (program_.empty()) return true;
    std::string program = program_;
    std::string argument = url;
    std::vector<char*> argv{program.data(), argument.data(), nullptr};
    pid_t child = 0;
    // The call returns its error number itself, so errno is not read.
    const int error =
        ::posix_spawnp(&child, program.c_str(), nullptr, nullptr, argv.data(), environ);
    if (error != 0) {
        log_.Error("open-url: cannot start " + program_ + " (" + std::strerror(error) + ")");
        return false;
    }
    running_.push_back({child, url, std::move(failed)});
    return true;
}

void SystemOpener::Reap() {
    // Told only once the list is settled: a handler may open another address.
    std::vector<OpenFailed> failures;
    std::erase_if(running_, [this, &failures](Started& started) {
        int status = 0;
        const pid_t ended = ::waitpid(started.pid, &status, WNOHANG);
        // 0 means the child still runs, and an interrupted call says nothing about it; both stay
        // listed for the next Reap.
        if (ended == 0 || (ended < 0 && errno == EINTR)) return false;
        if (ended < 0) return true;  // nobody's child any more: nothing left to collect
        const std::string opening = " opening " + started.url;
        // An exit status of 3 is logged and its handler queued; a status of 0 takes the last
        // branch and leaves the list silently.
        if (WIFEXITED(status) && WEXITSTATUS(status) != 0)
            log_.Error("open-url: " + program_ + " exited with status " +
                       std::to_string(WEXITSTATUS(status)) + opening);
        else if (WIFSIGNALED(status))
            log_.Error("open-url: " + program_ + " was killed by signal " +
                       std::to_string(WTERMSIG(status)) + " (" + ::strsignal(WTERMSIG(status)) +
                       ")" + opening);
        else
            return true;
        if (started.failed) failures.push_back(std::move(started.failed));
        return true;
    });
    for (const OpenFailed& failed : failures) failed();
}

}  // namespace arbook
