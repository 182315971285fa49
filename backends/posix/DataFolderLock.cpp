/*
 * Takes an exclusive flock and keeps its descriptor open as long as the object lives; closing it
 * gives the lock up.
 */
#include "backends/posix/DataFolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

#include "backends/posix/PosixFiles.h"
#include "engine/settings/DurableFiles.h"

namespace arbook {

Result<DataFolderLock> DataFolderLock::Take(const std::filesystem::path& folder) {
    durable::IoError made;
    // The result is not looked at: without a folder the open below fails and gives the reason.
    durable::MakeFolders(SystemFiles(), folder, made);
    const std::filesystem::path file = folder / "arbook.lock";
    // The lock belongs to the open file, so without O_CLOEXEC a program started later would
    // inherit it and could keep the folder locked after the app ends.
    const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600);
    const auto unlocked = [&file](int err) {
        Result<DataFolderLock> none = DataFolderLock(-1);
        none.AddError("data folder: cannot lock " + file.string() + " (" + durable::ErrnoText(err) +
                      "); another copy of arbook may write there too");
        return none;
    };
    if (fd < 0) return unlocked(errno);
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int err = errno;
        if (err == EINTR) continue;
        ::close(fd);
        if (err == EWOULDBLOCK)
            return Failure("arbook is already running with the data folder " + folder.string());
        return unlocked(err);
    }
    return DataFolderLock(fd);
}

DataFolderLock::~DataFolderLock() {
    if (fd_ >= 0) ::close(fd_);
}

}  // namespace arbook
