#pragma once
// The data folder held by one window at a time: an advisory lock (flock) on arbook.lock in it, so
// that a second copy of the app, started by a double-click, cannot set aside or delete the first
// one's half-written settings and posts. The system lets the lock go with the process, however it
// ends.

#include <filesystem>

#include "core/Result.h"

namespace arbook {

class DataFolderLock {
  public:
    // Holds the data folder (made when missing) until the lock is destroyed. Another copy holding
    // it is a failure: "arbook is already running with the data folder DIR". A lock that cannot be
    // had at all (a folder that cannot be written, a file system without locks) is a lock that
    // holds nothing, with one error line: the app runs on, as it did before it locked.
    static Result<DataFolderLock> Take(const std::filesystem::path& folder);

    ~DataFolderLock();
    DataFolderLock(DataFolderLock&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
    DataFolderLock& operator=(DataFolderLock&&) = delete;
    DataFolderLock(const DataFolderLock&) = delete;

    bool Held() const { return fd_ >= 0; }

  private:
    explicit DataFolderLock(int fd) : fd_(fd) {}
    int fd_;
};

}  // namespace arbook
