#include "backends/posix/PosixFiles.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

namespace arbook {
namespace {

// The size is checked before anything is read, and again while reading, as a file may grow (or a
// file system report no size at all).
int ReadRegular(int fd, std::string& bytes, std::size_t limit) {
    struct stat info {};
    if (::fstat(fd, &info) != 0) return errno;
    if (S_ISDIR(info.st_mode)) return EISDIR;
    if (!S_ISREG(info.st_mode)) return ENODEV;
    if (static_cast<std::uintmax_t>(info.st_size) > limit) return EFBIG;
    bytes.clear();
    bytes.reserve(static_cast<std::size_t>(info.st_size));
    char buffer[16384];
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n == 0) return 0;
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        if (static_cast<std::size_t>(n) > limit - bytes.size()) return EFBIG;
        bytes.append(buffer, static_cast<std::size_t>(n));
    }
}

class PosixFiles final : public FileLayer {
  public:
    int Read(const std::filesystem::path& file, std::string& bytes, std::size_t limit) override {
        // Without O_NONBLOCK a pipe under the name would keep the open waiting for a writer.
        const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
        if (fd < 0) return errno;
        const int err = ReadRegular(fd, bytes, limit);
        ::close(fd);
        return err;
    }

    int Create(const std::filesystem::path& file, int& handle) override {
        // Only the user reads what the app keeps: the posts hold names and numbers a family typed.
        handle = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
        return handle < 0 ? errno : 0;
    }

    int Write(int handle, std::string_view bytes) override {
        std::size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::write(handle, bytes.data() + done, bytes.size() - done);
            if (n < 0) {
                if (errno == EINTR) continue;
                return errno;
            }
            done += static_cast<std::size_t>(n);
        }
        return 0;
    }

    int Sync(int handle) override { return ::fsync(handle) == 0 ? 0 : errno; }
    int Close(int handle) override { return ::close(handle) == 0 ? 0 : errno; }

    int Rename(const std::filesystem::path& from, const std::filesystem::path& to) override {
        return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
    }

    int Link(const std::filesystem::path& from, const std::filesystem::path& to) override {
        return ::link(from.c_str(), to.c_str()) == 0 ? 0 : errno;
    }

    int Remove(const std::filesystem::path& file) override {
        return ::unlink(file.c_str()) == 0 ? 0 : errno;
    }

    int Look(const std::filesystem::path& path) override {
        struct stat info {};
        return ::lstat(path.c_str(), &info) == 0 ? 0 : errno;
    }

    int MakeFolder(const std::filesystem::path& folder) override {
        return ::mkdir(folder.c_str(), 0700) == 0 ? 0 : errno;
    }

    int ListFolder(const std::filesystem::path& folder, std::vector<std::string>& names) override {
        DIR* dir = ::opendir(folder.c_str());
        if (dir == nullptr) return errno;
        names.clear();
        int err = 0;
        for (;;) {
            // readdir tells its end from a failure only through errno.
            errno = 0;
            const dirent* entry = ::readdir(dir);
            if (entry == nullptr) {
                err = errno;
                break;
            }
            const std::string_view name = entry->d_name;
            if (name != "." && name != "..") names.emplace_back(name);
        }
        ::closedir(dir);
        return err;
    }

    int SyncFolder(const std::filesystem::path& folder) override {
        const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd < 0) return errno;
        // Some file systems cannot sync a folder; their renames are as durable as they get.
        const int err = ::fsync(fd) == 0 || errno == EINVAL ? 0 : errno;
        ::close(fd);
        return err;
    }
};

}  // namespace

FileLayer& SystemFiles() {
    static PosixFiles files;
    return files;
}

}  // namespace arbook
