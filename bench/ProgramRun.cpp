/*
 * Runs a program as a traced child with its output discarded, and reports its wall time, exit code
 * and peak memory. The parent waits for the stop at exec, asks for another at exit, and reads the
 * peak from /proc while the child is held there.
 */
#include "bench/ProgramRun.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/ptrace.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <fstream>

namespace arbook::bench {
namespace {

long PeakKilobytes(pid_t process) {
    std::ifstream status("/proc/" + std::to_string(process) + "/status");
    std::string line;
    // VmHWM is the peak resident size in kB; atol skips the blanks after the six characters of the
    // label. Without such a line the result is 0.
    while (std::getline(status, line))
        if (line.starts_with("VmHWM:")) return std::atol(line.c_str() + 6);
    return 0;
}

}  // namespace

ProgramRun RunProgram(const std::vector<std::string>& arguments) {
    // The pointers lead into `arguments`, which must not be empty: its first entry is the path to
    // execute.
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    ProgramRun run;
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = ::fork();
    if (child == 0) {
        // Traced, so that it stops at its exit with its memory still there to be read.
        ::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr);
        const int nowhere = ::open("/dev/null", O_WRONLY);
        ::dup2(nowhere, STDOUT_FILENO);
        ::dup2(nowhere, STDERR_FILENO);
        ::execv(argv[0], argv.data());
        ::_exit(127);
    }
    if (child < 0) {
        run.problem = "cannot fork";
        return run;
    }
    int status = 0;
    ::waitpid(child, &status, 0);  // stopped at the exec
    // When execv fails, the child exits with 127 and this first wait reports an exit instead of a
    // stop.
    if (!WIFSTOPPED(status)) {
        run.problem = "cannot start " + arguments[0];
        return run;
    }
    ::ptrace(PTRACE_SETOPTIONS, child, nullptr, PTRACE_O_TRACEEXIT | PTRACE_O_EXITKILL);
    ::ptrace(PTRACE_CONT, child, nullptr, nullptr);
    for (;;) {
        ::waitpid(child, &status, 0);
        if (WIFEXITED(status) || WIFSIGNALED(status)) break;
        // A ptrace event stop carries the event number above the signal, so a plain SIGTRAP does
        // not match and is passed on below.
        if (status >> 8 == (SIGTRAP | (PTRACE_EVENT_EXIT << 8))) {
            run.peakKilobytes = PeakKilobytes(child);
            ::ptrace(PTRACE_CONT, child, nullptr, nullptr);
            continue;
        }
        // A signal of its own goes on to it.
        ::ptrace(PTRACE_CONT, child, nullptr, WSTOPSIG(status));
    }
    run.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // A child killed by a signal has no exit status, so exitCode keeps its initial value.
    if (WIFEXITED(status)) run.exitCode = WEXITSTATUS(status);
    if (run.exitCode == 127) run.problem = "cannot start " + arguments[0];
    return run;
}

}  // namespace arbook::bench
