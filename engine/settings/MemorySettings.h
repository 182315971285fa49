#pragma once
// Settings kept in memory only, for tests: no file, and saves can be made to fail on demand.

#include <utility>

#include "engine/settings/SettingsBackend.h"

namespace arbook {

class MemorySettings final : public SettingsBackend {
  public:
    explicit MemorySettings(SettingsMap values = {}) : values_(std::move(values)) {}

    SettingsMap Load(Logger& log) override;
    bool Save(const SettingsMap& values, Logger& log) override;

    // While set, saves are refused (and reported) and leave the held values alone.
    void SetFailSaves(bool fail) { failSaves_ = fail; }
    // Every save asked for, refused ones included.
    int SaveCount() const { return saveCount_; }
    const SettingsMap& Values() const { return values_; }

  private:
    SettingsMap values_;
    int saveCount_ = 0;
    bool failSaves_ = false;
};

}  // namespace arbook
