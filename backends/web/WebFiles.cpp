/*
 * Keeps files and folders as two in-memory tables keyed by normalized path and answers the
 * FileLayer calls with 0 or an errno value. Writing goes through a handle: Create opens one, Write
 * grows its buffer and mirrors it into the file table, and Sync hands the whole content to the
 * page. Rename, Link, Remove and MakeFolder hand their change over directly. With persist_ off the
 * tables change in the same way, but the page is told nothing.
 */
#include "backends/web/WebFiles.h"

#include <cerrno>

#include "backends/web/PageCalls.h"

namespace arbook {

namespace {

// One key for each file or folder, however its path is spelled: "/data/outbox/" is the folder
// "/data/outbox", as on a POSIX file system.
std::string Key(const std::filesystem::path& path) {
    // Normalizing is purely textual and keeps a trailing slash: "/data/./outbox/" becomes
    // "/data/outbox/", then "/data/outbox". The size check leaves the root "/" whole.
    std::string key = path.lexically_normal().string();
    if (key.size() > 1 && key.back() == '/') key.pop_back();
    return key;
}

std::string Parent(const std::filesystem::path& path) {
    const std::string parent = path.lexically_normal().parent_path().string();
    // A bare name has an empty parent and counts as lying in the root, which folders_ holds from
    // the start.
    return parent.empty() ? "/" : parent;
}

}  // namespace

// For "/data/outbox/1" the walk up adds "/data/outbox" and "/data" and stops at the root, or at
// the empty path for a relative name.
void WebFiles::Preload(const std::string& path, std::string bytes, bool folder) {
    // A record's folders are there with it, whether or not their own records were read first.
    for (std::filesystem::path up = std::filesystem::path(Key(path)).parent_path();
         !up.empty() && up != up.root_path(); up = up.parent_path())
        folders_.insert(up.string());
    if (folder)
        folders_.insert(Key(path));
    else
        files_[Key(path)] = std::move(bytes);
}

bool WebFiles::HasFolder(const std::filesystem::path& path) const {
    return folders_.contains(Key(path));
}

// The path must already be a result of Key, since it becomes the table key as it is.
void WebFiles::Put(const std::string& path, const std::string& bytes) {
    files_[path] = bytes;
    if (persist_) page::StorePut(path, bytes);
}

int WebFiles::Read(const std::filesystem::path& file, std::string& bytes, std::size_t limit) {
    const auto found = files_.find(Key(file));
    if (found == files_.end()) return HasFolder(file) ? EISDIR : ENOENT;
    // A file of exactly `limit` bytes is still read. On an error `bytes` keeps what it held.
    if (found->second.size() > limit) return EFBIG;
    bytes = found->second;
    return 0;
}

int WebFiles::Create(const std::filesystem::path& file, int& handle) {
    if (!HasFolder(Parent(file))) return ENOENT;
    if (HasFolder(file)) return EISDIR;
    handle = nextHandle_++;
    // The handle remembers the key, not the table entry, so writing has to end before the file is
    // renamed. An existing file is emptied in memory at once, while its stored record stays until
    // Sync.
    open_[handle] = {Key(file), {}};
    files_[Key(file)].clear();
    return 0;
}

int WebFiles::Write(int handle, std::string_view bytes) {
    const auto found = open_.find(handle);
    if (found == open_.end()) return EBADF;
    found->second.bytes.append(bytes);
    // Read sees the new bytes from here on, before any Sync.
    files_[found->second.path] = found->second.bytes;
    return 0;
}

int WebFiles::Sync(int handle) {
    const auto found = open_.find(handle);
    if (found == open_.end()) return EBADF;
    Put(found->second.path, found->second.bytes);
    return 0;
}

int WebFiles::Close(int handle) {
    return open_.erase(handle) == 1 ? 0 : EBADF;
}

int WebFiles::Rename(const std::filesystem::path& from, const std::filesystem::path& to) {
    const auto found = files_.find(Key(from));
    if (found == files_.end()) return ENOENT;
    if (!HasFolder(Parent(to))) return ENOENT;
    std::string bytes = std::move(found->second);
    // Erased before the target is assigned: the other way round, renaming a file to its own name
    // would drop it from the table.
    files_.erase(found);
    if (persist_) page::StoreRename(Key(from), Key(to), bytes);
    files_[Key(to)] = std::move(bytes);
    return 0;
}

int WebFiles::Link(const std::filesystem::path& from, const std::filesystem::path& to) {
    const auto found = files_.find(Key(from));
    if (found == files_.end()) return ENOENT;
    // Unlike in Rename, a target name already taken is refused and keeps its content.
    if (files_.contains(Key(to)) || HasFolder(to)) return EEXIST;
    // The two names are one file only until either is written again, which the outbox and the
    // settings never do: they write a new file and rename it.
    Put(Key(to), found->second);
    return 0;
}

int WebFiles::Remove(const std::filesystem::path& file) {
    if (files_.erase(Key(file)) == 0) return HasFolder(file) ? EISDIR : ENOENT;
    if (persist_) page::StoreRemove(Key(file));
    return 0;
}

int WebFiles::Look(const std::filesystem::path& path) {
    return files_.contains(Key(path)) || HasFolder(path) ? 0 : ENOENT;
}

int WebFiles::MakeFolder(const std::filesystem::path& folder) {
    if (files_.contains(Key(folder)) || HasFolder(folder)) return EEXIST;
    // Makes one level only; the parent has to be there first.
    if (!HasFolder(Parent(folder))) return ENOENT;
    folders_.insert(Key(folder));
    if (persist_) page::StoreFolder(Key(folder));
    return 0;
}

int WebFiles::ListFolder(const std::filesystem::path& folder, std::vector<std::string>& names) {
    if (!HasFolder(folder)) return files_.contains(Key(folder)) ? ENOTDIR : ENOENT;
    names.clear();
    const std::string prefix = Key(folder) == "/" ? "/" : Key(folder) + "/";
    const auto add = [&](const std::string& path) {
        // With the prefix "/data/", "/data/outbox" gives "outbox", while "/data/outbox/1" has a
        // further slash and is left out. The size check keeps the root out of its own list.
        if (path.size() > prefix.size() && path.starts_with(prefix) &&
            path.find('/', prefix.size()) == std::string::npos)
            names.push_back(path.substr(prefix.size()));
    };
    for (const auto& [path, bytes] : files_) add(path);
    for (const auto& path : folders_) add(path);
    return 0;
}

int WebFiles::SyncFolder(const std::filesystem::path& folder) {
    // Each change is its own transaction, committed in order: nothing more to force.
    return HasFolder(folder) ? 0 : ENOENT;
}

}  // namespace arbook
