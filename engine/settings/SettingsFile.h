#pragma once
// Settings kept as settings.json in the app's data folder: one JSON object of integers under UTF-8
// keys. Saves replace the file atomically and keep the previous one as settings.json.bak; a file
// that cannot be read is moved aside (never deleted) and the backup is used instead.

#include <filesystem>

#include "engine/settings/FileLayer.h"
#include "engine/settings/SettingsBackend.h"

namespace arbook {

class SettingsFile final : public SettingsBackend {
  public:
    // The file operations go through `files`; tests put a disk of their own there.
    explicit SettingsFile(std::filesystem::path folder, FileLayer& files = SystemFiles());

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
};

}  // namespace arbook
