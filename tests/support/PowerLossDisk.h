#pragma once
// A disk in memory whose power can be cut. Until then it is an ordinary file system of folders and
// files with hard links. At the cut it loses what POSIX lets a crash lose:
//   - the bytes written to a file since its last Sync: the file keeps its last synced bytes, or
//     what was written cut short anywhere, or that length with the unsynced part zeroed, or all;
//   - the names created, renamed, linked or removed in a folder since its last SyncFolder, each
//     change on its own (a rename stays whole), and with a folder whose own name is lost goes
//     everything in it.
// CutPowerAfter(n) lets n more operations through and fails every later one with EIO, as if the
// machine stopped there; PowerLoss() then decides what the disk kept, and the disk works again.

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "engine/settings/FileLayer.h"

namespace arbook::test {

class PowerLossDisk final : public FileLayer {
  public:
    // `root` is a folder that exists, durably; everything else is made below it.
    explicit PowerLossDisk(const std::filesystem::path& root) : root_(root) {
        names_[root] = Folder();
        kept_ = names_;
    }

    // With links refused, the store has to copy its backup instead.
    void RefuseLinks(bool refuse) { refuseLinks_ = refuse; }
    void CutPowerAfter(int operations) { left_ = operations; }
    int Operations() const { return operations_; }

    // Decides what survived the cut and turns the power on again.
    void PowerLoss(std::mt19937& random) {
        std::bernoulli_distribution coin(0.5);
        Names names = kept_;
        for (const auto& [folder, changes] : pending_)
            for (const Change& change : changes)
                if (coin(random))
                    for (const auto& [name, entry] : change) Set(names, name, entry);
        // A name whose folder is gone went with it.
        for (bool dropped = true; dropped;) {
            dropped = false;
            for (auto it = names.begin(); it != names.end();) {
                if (it->first != root_ && !names.contains(it->first.parent_path())) {
                    it = names.erase(it);
                    dropped = true;
                } else {
                    ++it;
                }
            }
        }
        for (auto& [name, entry] : names) {
            if (!entry.file || entry.file->bytes == entry.file->synced) continue;
            Data& data = *entry.file;
            std::uniform_int_distribution<std::size_t> at(0, data.bytes.size());
            switch (std::uniform_int_distribution<int>(0, 3)(random)) {
                case 0:
                    data.bytes = data.synced;
                    break;
                case 1:
                    data.bytes.resize(at(random));
                    break;
                case 2:
                    std::fill(data.bytes.begin() + static_cast<long>(at(random)), data.bytes.end(),
                              '\0');
                    break;
                default:
                    break;
            }
            data.synced = data.bytes;
        }
        names_ = names;
        kept_ = names;
        pending_.clear();
        handles_.clear();
        left_ = -1;
    }

    // What a file holds now; none when there is no such file.
    std::optional<std::string> Content(const std::filesystem::path& file) const {
        const auto it = names_.find(file);
        if (it == names_.end() || !it->second.file) return std::nullopt;
        return it->second.file->bytes;
    }
    // The names in a folder.
    std::vector<std::filesystem::path> List(const std::filesystem::path& folder) const {
        std::vector<std::filesystem::path> found;
        for (const auto& [name, entry] : names_)
            if (name.parent_path() == folder) found.push_back(name);
        return found;
    }

    int Read(const std::filesystem::path& file, std::string& bytes, std::size_t limit) override {
        if (Dead()) return EIO;
        const auto it = names_.find(file);
        if (it == names_.end()) return ENOENT;
        if (!it->second.file) return EISDIR;
        if (it->second.file->bytes.size() > limit) return EFBIG;
        bytes = it->second.file->bytes;
        return 0;
    }

    int Create(const std::filesystem::path& file, int& handle) override {
        if (Dead()) return EIO;
        if (!IsFolder(file.parent_path())) return ENOENT;
        auto it = names_.find(file);
        if (it != names_.end() && !it->second.file) return EISDIR;
        if (it == names_.end()) {
            Record(file.parent_path(), {{file, Entry{std::make_shared<Data>()}}});
            it = names_.find(file);
        }
        it->second.file->bytes.clear();
        handle = static_cast<int>(handles_.size());
        handles_.push_back(it->second.file);
        return 0;
    }

    int Write(int handle, std::string_view bytes) override {
        if (Dead()) return EIO;
        Open(handle)->bytes.append(bytes);
        return 0;
    }

    int Sync(int handle) override {
        if (Dead()) return EIO;
        Data& data = *Open(handle);
        data.synced = data.bytes;
        return 0;
    }

    int Close(int handle) override {
        if (Dead()) return EIO;
        handles_[static_cast<std::size_t>(handle)].reset();
        return 0;
    }

    int Rename(const std::filesystem::path& from, const std::filesystem::path& to) override {
        if (Dead()) return EIO;
        const auto it = names_.find(from);
        if (it == names_.end()) return ENOENT;
        if (from.parent_path() != to.parent_path()) return EXDEV;
        Record(from.parent_path(), {{to, it->second}, {from, std::nullopt}});
        return 0;
    }

    int Link(const std::filesystem::path& from, const std::filesystem::path& to) override {
        if (Dead()) return EIO;
        if (refuseLinks_) return EPERM;
        const auto it = names_.find(from);
        if (it == names_.end()) return ENOENT;
        if (names_.contains(to)) return EEXIST;
        Record(to.parent_path(), {{to, it->second}});
        return 0;
    }

    int Remove(const std::filesystem::path& file) override {
        if (Dead()) return EIO;
        const auto it = names_.find(file);
        if (it == names_.end()) return ENOENT;
        if (!it->second.file) return EISDIR;
        Record(file.parent_path(), {{file, std::nullopt}});
        return 0;
    }

    int Look(const std::filesystem::path& path) override {
        if (Dead()) return EIO;
        return names_.contains(path) ? 0 : ENOENT;
    }

    int MakeFolder(const std::filesystem::path& folder) override {
        if (Dead()) return EIO;
        if (names_.contains(folder)) return EEXIST;
        if (!IsFolder(folder.parent_path())) return ENOENT;
        Record(folder.parent_path(), {{folder, Folder()}});
        return 0;
    }

    int ListFolder(const std::filesystem::path& folder, std::vector<std::string>& names) override {
        if (Dead()) return EIO;
        if (!IsFolder(folder)) return names_.contains(folder) ? ENOTDIR : ENOENT;
        names.clear();
        for (const std::filesystem::path& name : List(folder))
            names.push_back(name.filename().string());
        return 0;
    }

    int SyncFolder(const std::filesystem::path& folder) override {
        if (Dead()) return EIO;
        if (!IsFolder(folder)) return ENOENT;
        for (const auto& change : pending_[folder])
            for (const auto& [name, entry] : change) Set(kept_, name, entry);
        pending_.erase(folder);
        return 0;
    }

  private:
    struct Data {
        std::string bytes;
        std::string synced;
    };
    // A file (its data, shared by its names) or, without one, a folder.
    struct Entry {
        std::shared_ptr<Data> file;
    };
    using Names = std::map<std::filesystem::path, Entry>;
    // Names set (or, without an entry, removed) together.
    using Change = std::vector<std::pair<std::filesystem::path, std::optional<Entry>>>;

    static Entry Folder() { return Entry{}; }
    static void Set(Names& names, const std::filesystem::path& name,
                    const std::optional<Entry>& entry) {
        if (entry)
            names[name] = *entry;
        else
            names.erase(name);
    }

    bool Dead() {
        ++operations_;
        if (left_ < 0) return false;
        if (left_ == 0) return true;
        --left_;
        return false;
    }
    bool IsFolder(const std::filesystem::path& path) const {
        const auto it = names_.find(path);
        return it != names_.end() && !it->second.file;
    }
    Data* Open(int handle) const { return handles_.at(static_cast<std::size_t>(handle)).get(); }
    void Record(const std::filesystem::path& folder, const Change& change) {
        for (const auto& [name, entry] : change) Set(names_, name, entry);
        pending_[folder].push_back(change);
    }

    std::filesystem::path root_;
    Names names_;  // what the running system sees
    Names kept_;   // what the disk holds for sure: the names of the last folder syncs
    std::map<std::filesystem::path, std::vector<Change>> pending_;  // per folder, since its sync
    std::vector<std::shared_ptr<Data>> handles_;
    bool refuseLinks_ = false;
    int left_ = -1;  // operations until the cut; -1 while there is none
    int operations_ = 0;
};

}  // namespace arbook::test
