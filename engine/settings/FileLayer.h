#pragma once
// The handful of file operations the settings file and the outbox make, behind one small
// interface: the desktop's is the POSIX file system (backends/posix), and tests put a disk of their
// own under the store (one that loses, at a power cut, what was never synced). Every operation
// returns 0, or the errno value of what went wrong.

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace arbook {

class FileLayer {
  public:
    virtual ~FileLayer() = default;

    // The whole content of a regular file of at most `limit` bytes, never through a symbolic link:
    // ELOOP for a link, EISDIR for a folder, ENODEV for anything else that is not a regular file
    // (a pipe, a device, a socket), EFBIG for a file larger than `limit`.
    virtual int Read(const std::filesystem::path& file, std::string& bytes, std::size_t limit) = 0;
    // Creates the file, or empties it, for writing; `handle` names it for the three calls below.
    virtual int Create(const std::filesystem::path& file, int& handle) = 0;
    // All of the bytes, after those written before.
    virtual int Write(int handle, std::string_view bytes) = 0;
    // Forces what was written to the disk.
    virtual int Sync(int handle) = 0;
    virtual int Close(int handle) = 0;
    // Gives the file a new name in its folder, in place of any file that had it.
    virtual int Rename(const std::filesystem::path& from, const std::filesystem::path& to) = 0;
    // A second name for the same file (a hard link).
    virtual int Link(const std::filesystem::path& from, const std::filesystem::path& to) = 0;
    virtual int Remove(const std::filesystem::path& file) = 0;
    // 0 when something has the name, ENOENT when nothing has.
    virtual int Look(const std::filesystem::path& path) = 0;
    // A new folder; EEXIST when the name is taken.
    virtual int MakeFolder(const std::filesystem::path& folder) = 0;
    // The names in a folder (without "." and ".."), in no particular order.
    virtual int ListFolder(const std::filesystem::path& folder,
                           std::vector<std::string>& names) = 0;
    // Forces the folder's names to the disk: the files created, renamed, linked and removed in it.
    virtual int SyncFolder(const std::filesystem::path& folder) = 0;
};

}  // namespace arbook
