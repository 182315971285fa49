#include "engine/base/EngineLog.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <iostream>
#include <string>
#include <system_error>

namespace arbook {
namespace {

// Opens the log for appending, without following a link; why not, or empty.
std::string OpenForAppending(const std::filesystem::path& file, int& fd) {
    // O_NONBLOCK: a pipe under the name must not keep the start waiting for a reader.
    fd = ::open(file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC,
                0644);
    if (fd < 0) {
        return errno == ELOOP ? "it is a symbolic link"
                              : std::error_code(errno, std::generic_category()).message();
    }
    struct stat info {};
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) return {};
    ::close(fd);
    fd = -1;
    return "it is not a regular file";
}

}  // namespace

EngineLog::EngineLog(Transcript& transcript, const std::filesystem::path& file,
                     bool toStandardError)
    : transcript_(transcript), toStandardError_(toStandardError) {
    if (file.empty()) return;
    std::error_code error;
    std::filesystem::create_directories(file.parent_path(), error);
    const std::string problem = OpenForAppending(file, fd_);
    if (!problem.empty())
        Error("log: cannot write " + file.string() + " (" + problem +
              "); logging to standard error only");
}

EngineLog::~EngineLog() {
    if (fd_ >= 0) ::close(fd_);
}

void EngineLog::Write(std::string_view level, std::string_view line) {
    // One entry, one line, whatever the text holds.
    std::string flat(line);
    for (char& c : flat)
        if (c == '\n' || c == '\r') c = ' ';
    transcript_.Emit(level == "info" ? "log info" : "log error", flat);
    if (toStandardError_) std::cerr << "arbook: " << level << ": " << flat << '\n';
    if (fd_ < 0) return;
    // One write per entry, so that entries of two runs never interleave. A full disk or a size
    // limit loses the entry from the file only; it went to the other places.
    const std::string entry = std::string(level) + ": " + flat + '\n';
    std::size_t done = 0;
    while (done < entry.size()) {
        const ssize_t n = ::write(fd_, entry.data() + done, entry.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        done += static_cast<std::size_t>(n);
    }
}

}  // namespace arbook
