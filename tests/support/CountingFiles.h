#pragma once
// The system's files, with a count of the writes that reach them: files created (each write of a
// post or of the settings begins with one) and syncs of files and folders.

#include <atomic>

#include "backends/posix/PosixFiles.h"
#include "engine/settings/FileLayer.h"

namespace arbook::test {

class CountingFiles final : public FileLayer {
  public:
    int Creates() const { return creates_; }
    int Syncs() const { return syncs_; }
    void Reset() { creates_ = syncs_ = 0; }

    int Read(const std::filesystem::path& file, std::string& bytes, std::size_t limit) override {
        return files_.Read(file, bytes, limit);
    }
    int Create(const std::filesystem::path& file, int& handle) override {
        ++creates_;
        return files_.Create(file, handle);
    }
    int Write(int handle, std::string_view bytes) override { return files_.Write(handle, bytes); }
    int Sync(int handle) override {
        ++syncs_;
        return files_.Sync(handle);
    }
    int Close(int handle) override { return files_.Close(handle); }
    int Rename(const std::filesystem::path& from, const std::filesystem::path& to) override {
        return files_.Rename(from, to);
    }
    int Link(const std::filesystem::path& from, const std::filesystem::path& to) override {
        return files_.Link(from, to);
    }
    int Remove(const std::filesystem::path& file) override { return files_.Remove(file); }
    int Look(const std::filesystem::path& path) override { return files_.Look(path); }
    int MakeFolder(const std::filesystem::path& folder) override {
        return files_.MakeFolder(folder);
    }
    int ListFolder(const std::filesystem::path& folder, std::vector<std::string>& names) override {
        return files_.ListFolder(folder, names);
    }
    int SyncFolder(const std::filesystem::path& folder) override {
        ++syncs_;
        return files_.SyncFolder(folder);
    }

  private:
    FileLayer& files_ = SystemFiles();
    // The worker thread writes while the test's thread reads.
    std::atomic<int> creates_ = 0;
    std::atomic<int> syncs_ = 0;
};

}  // namespace arbook::test
