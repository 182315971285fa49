#pragma once
// The stored settings the app sees. Values live in memory; the app's own saves write them through
// the backend at once, and the runtime flushes what was written since the last save at every scene
// load and at quit.

#include "core/Services.h"
#include "engine/base/Transcript.h"
#include "engine/settings/SettingsBackend.h"

namespace arbook {

class SettingsStore final : public StoredSettings {
  public:
    SettingsStore(SettingsBackend& backend, Logger& log, Transcript& transcript);

    bool HasKey(std::u16string_view key) const override;
    int GetInt(std::u16string_view key, int defaultValue) const override;
    void SetInt(std::u16string_view key, int value) override;
    void DeleteAll() override;
    void Save() override;

    // The runtime's own save: writes only when something changed since the last save.
    void Flush();
    const SettingsMap& Values() const { return values_; }

  private:
    bool Write();

    SettingsBackend& backend_;
    Logger& log_;
    Transcript& transcript_;
    SettingsMap values_;
    bool dirty_ = false;
};

}  // namespace arbook
