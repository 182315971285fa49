#pragma once
// The data folder of the browser edition: the settings file and the outbox's posts, each a record
// of the page's IndexedDB (web/storage.js), keyed by its path. The page reads every record before
// the app starts (Preload), so reads are answered from memory; every change is handed to the page
// as it is made, and the page applies the changes in order, each in one IndexedDB transaction.
//
// What the desktop's durable writes promise holds here in the same way: a file is written whole
// to a new name and synced, then renamed over the old one, and the rename (the new record put and
// the old one deleted) is one transaction, so a tab killed at any moment leaves the old file or
// the new one. A post's record is written before the post goes out: the page starts no request
// before the changes handed to it before that request are committed (WebHttp).

#include <map>
#include <set>
#include <string>

#include "engine/settings/FileLayer.h"

namespace arbook {

class WebFiles final : public FileLayer {
  public:
    // `persist`: changes reach IndexedDB; else they stay in memory (script runs).
    explicit WebFiles(bool persist) : persist_(persist) {}

    // A record the page read at start: a file's bytes, or a folder.
    void Preload(const std::string& path, std::string bytes, bool folder);

    int Read(const std::filesystem::path& file, std::string& bytes, std::size_t limit) override;
    int Create(const std::filesystem::path& file, int& handle) override;
    int Write(int handle, std::string_view bytes) override;
    int Sync(int handle) override;
    int Close(int handle) override;
    int Rename(const std::filesystem::path& from, const std::filesystem::path& to) override;
    int Link(const std::filesystem::path& from, const std::filesystem::path& to) override;
    int Remove(const std::filesystem::path& file) override;
    int Look(const std::filesystem::path& path) override;
    int MakeFolder(const std::filesystem::path& folder) override;
    int ListFolder(const std::filesystem::path& folder, std::vector<std::string>& names) override;
    int SyncFolder(const std::filesystem::path& folder) override;

  private:
    struct Open {
        std::string path;
        std::string bytes;
    };
    bool HasFolder(const std::filesystem::path& path) const;
    void Put(const std::string& path, const std::string& bytes);

    bool persist_;
    std::map<std::string, std::string, std::less<>> files_;
    std::set<std::string, std::less<>> folders_{"/"};
    std::map<int, Open> open_;
    int nextHandle_ = 1;
};

}  // namespace arbook
