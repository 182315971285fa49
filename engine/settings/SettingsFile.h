#pragma once
// Settings kept as settings.json in the app's data folder: one JSON object of integers under UTF-8
// keys. Saves replace the file atomically and keep the previous one as settings.json.bak; a file
// whose content is broken, or that is no regular file of at most 1 MB (a symbolic link, a pipe, a
// folder), is moved aside (never deleted) and the backup is used instead. A file that cannot be
// read at the moment (no descriptors left, an I/O error) stays in place: the app runs on default
// settings and saves none of them until the next start.

#include <filesystem>

#include "engine/settings/FileLayer.h"
#include "engine/settings/SettingsBackend.h"

namespace arbook {

class SettingsFile final : public SettingsBackend {
  public:
    // The file operations go through `files`; tests put a disk of their own there.
    SettingsFile(std::filesystem::path folder, FileLayer& files);

    SettingsMap Load(Logger& log) override;
    bool Save(const SettingsMap& values, Logger& log) override;

    const std::filesystem::path& Folder() const { return folder_; }
    // settings.json in the folder.
    std::filesystem::path FilePath() const;
    // settings.json.bak in the folder.
    std::filesystem::path BackupPath() const;

  private:
    std::filesystem::path folder_;
    FileLayer& files_;
    bool savesHeld_ = false;  // the last Load could not read a file that may be good
};

}  // namespace arbook
