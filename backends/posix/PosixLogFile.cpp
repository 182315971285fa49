#include "backends/posix/PosixLogFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

#include "backends/posix/PosixFiles.h"
#include "engine/settings/DurableFiles.h"

namespace arbook {

Result<std::unique_ptr<LogFile>> PosixLogFile::Open(const std::filesystem::path& file) {
    // The data folder is made as the settings and the outbox make it: only the user's.
    durable::IoError ignored;
    durable::MakeFolders(SystemFiles(), file.parent_path(), ignored);
    // O_NONBLOCK: a pipe under the name must not keep the start waiting for a reader.
    const int fd = ::open(
        file.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    if (fd < 0)
        return Failure(errno == ELOOP ? "it is a symbolic link"
                                      : std::error_code(errno, std::generic_category()).message());
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return Failure("it is not a regular file");
    }
    return std::unique_ptr<LogFile>(new PosixLogFile(fd));
}

PosixLogFile::~PosixLogFile() {
    ::close(fd_);
}

void PosixLogFile::Append(std::string_view entry) {
    std::size_t done = 0;
    while (done < entry.size()) {
        const ssize_t n = ::write(fd_, entry.data() + done, entry.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return;
        done += static_cast<std::size_t>(n);
    }
}

}  // namespace arbook
