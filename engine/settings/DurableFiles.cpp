/*
 * Builds crash-safe file updates out of single FileLayer calls, turning the errno that stops a
 * chain into an IoError through Fail. ReplaceDurably joins the pieces: write and sync a temporary
 * file, rename it over the target, then sync the folder. A rename made before the first sync could
 * leave the name on bytes that never reached the disk.
 */
#include "engine/settings/DurableFiles.h"

#include <time.h>

#include <cerrno>
#include <ctime>
#include <system_error>
#include <utility>

namespace arbook::durable {

namespace fs = std::filesystem;

std::string ErrnoText(int err) {
    return std::error_code(err, std::generic_category()).message();
}

std::string Describe(const IoError& error) {
    return "could not " + error.action + ' ' + error.path.string() + " (" + ErrnoText(error.err) +
           ")";
}

bool Fail(IoError& error, std::string action, const fs::path& path, int err) {
    error = {std::move(action), path, err};
    return false;
}

fs::path WithSuffix(const fs::path& path, std::string_view suffix) {
    // The suffix follows the whole name, so settings.json becomes settings.json.tmp in the same
    // folder, where a rename can replace the original in one step.
    return fs::path(path.string() + std::string(suffix));
}

bool ReadWhole(FileLayer& files, const fs::path& path, std::string& bytes, std::size_t limit,
               IoError& error) {
    const int err = files.Read(path, bytes, limit);
    return err == 0 || Fail(error, "read", path, err);
}

bool WriteDurably(FileLayer& files, const fs::path& path, std::string_view bytes, IoError& error) {
    int handle = -1;
    if (const int err = files.Create(path, handle)) return Fail(error, "create", path, err);
    int err = files.Write(handle, bytes);
    const char* action = "write";
    if (err == 0) {
        err = files.Sync(handle);
        action = "sync";
    }
    if (err != 0) {
        // The result of this close is dropped, so that the error reported is the one that came
        // first.
        files.Close(handle);
        return Fail(error, action, path, err);
    }
    // Some file systems report a failed write only at close.
    if (const int closed = files.Close(handle)) return Fail(error, "write", path, closed);
    return true;
}

bool SyncFolder(FileLayer& files, const fs::path& folder, IoError& error) {
    const int err = files.SyncFolder(folder);
    return err == 0 || Fail(error, "sync", folder, err);
}

// A new folder's name is synced in its parent like any other: until then a power cut may take the
// folder, and everything written in it.
bool MakeFolders(FileLayer& files, const fs::path& folder, IoError& error) {
    // With only a present, a/b/c recurses up to a, then makes b, syncs a, makes c and syncs b.
    const int looked = files.Look(folder);
    if (looked == 0) return true;
    if (looked != ENOENT) return Fail(error, "examine", folder, looked);
    const fs::path parent = folder.has_parent_path() ? folder.parent_path() : fs::path(".");
    // The root is its own parent and would otherwise recurse without end.
    if (parent != folder && !MakeFolders(files, parent, error)) return false;
    const int err = files.MakeFolder(folder);
    if (err != 0 && err != EEXIST) return Fail(error, "create", folder, err);
    return SyncFolder(files, parent, error);
}

bool ReplaceDurably(FileLayer& files, const fs::path& path, std::string_view bytes,
                    IoError& error) {
    const fs::path tmp = WithSuffix(path, ".tmp");
    bool ok = WriteDurably(files, tmp, bytes, error);
    if (ok) {
        if (const int err = files.Rename(tmp, path))
            ok = Fail(error, "rename " + tmp.string() + " to", path, err);
    }
    if (!ok) {
        files.Remove(tmp);
        return false;
    }
    // The rename has happened by now, so a false from here can still leave the new bytes under the
    // name.
    return SyncFolder(files, path.parent_path(), error);
}

fs::path SetAsideName(FileLayer& files, const fs::path& file) {
    const std::time_t now = std::time(nullptr);
    std::tm utc{};
    ::gmtime_r(&now, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &utc);
    const std::string base = file.string() + ".broken-" + stamp;
    fs::path name = base;
    // The stamp counts whole seconds; the first clash gets -2, the next -3.
    for (int n = 2; files.Look(name) == 0; ++n) name = base + '-' + std::to_string(n);
    return name;
}

}  // namespace arbook::durable
