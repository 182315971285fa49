#pragma once
// Writes that survive a crash at any moment, over a FileLayer: the settings file and the outbox of
// form posts both keep the old bytes or the new ones, never a broken file.

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/settings/FileLayer.h"

namespace arbook::durable {

// What went wrong on the disk, for the one log line a failure gets.
struct IoError {
    std::string action;
    std::filesystem::path path;
    int err = 0;
};

std::string ErrnoText(int err);
// "could not ACTION PATH (WHY)".
std::string Describe(const IoError& error);
// Fills `error` and returns false, so that a chain of steps reads as `ok = ok && Step(...)`.
bool Fail(IoError& error, std::string action, const std::filesystem::path& path, int err);

std::filesystem::path WithSuffix(const std::filesystem::path& path, std::string_view suffix);

// At most `limit` bytes (FileLayer::Read).
bool ReadWhole(FileLayer& files, const std::filesystem::path& path, std::string& bytes,
               std::size_t limit, IoError& error);
// Creates or truncates the file and forces the bytes to disk before returning.
bool WriteDurably(FileLayer& files, const std::filesystem::path& path, std::string_view bytes,
                  IoError& error);
// Makes the renames in the folder durable.
bool SyncFolder(FileLayer& files, const std::filesystem::path& folder, IoError& error);
// Makes the folder and those above it that are missing, each synced in its parent.
bool MakeFolders(FileLayer& files, const std::filesystem::path& folder, IoError& error);
// Writes PATH.tmp durably, renames it over PATH and syncs the folder: PATH holds the old bytes or
// the new ones whenever the machine stops. A failure removes the temporary file.
bool ReplaceDurably(FileLayer& files, const std::filesystem::path& path, std::string_view bytes,
                    IoError& error);

// A name next to the file that nothing has yet, FILE.broken-YYYYMMDD-HHMMSS (UTC), numbered on a
// clash: where a file that cannot be read is set aside, never deleted.
std::filesystem::path SetAsideName(FileLayer& files, const std::filesystem::path& file);

}  // namespace arbook::durable
