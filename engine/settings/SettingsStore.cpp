/*
 * Serves reads from a map loaded once at construction. Changes touch only that map and set a dirty
 * flag, which a successful write through the backend clears. Changes and saves are also emitted to
 * the transcript.
 */
#include "engine/settings/SettingsStore.h"

#include <string>

namespace arbook {

SettingsStore::SettingsStore(SettingsBackend& backend, Logger& log, Transcript& transcript)
    : backend_(backend), log_(log), transcript_(transcript), values_(backend.Load(log)) {}

bool SettingsStore::HasKey(std::u16string_view key) const {
    return values_.find(Text(key)) != values_.end();
}

int SettingsStore::GetInt(std::u16string_view key, int defaultValue) const {
    auto it = values_.find(Text(key));
    return it == values_.end() ? defaultValue : it->second;
}

void SettingsStore::SetInt(std::u16string_view key, int value) {
    values_[Text(key)] = value;
    dirty_ = true;
    transcript_.Emit("settings set", ToUtf8(key) + ' ' + std::to_string(value));
}

void SettingsStore::DeleteAll() {
    values_.clear();
    dirty_ = true;
    transcript_.Emit("settings delete-all");
}

// Writes even when nothing has changed, and is recorded before the outcome is known; Flush records
// only a write that succeeded.
void SettingsStore::Save() {
    transcript_.Emit("settings save");
    Write();
}

void SettingsStore::Flush() {
    if (!dirty_) return;
    if (Write()) transcript_.Emit("settings flush");
}

bool SettingsStore::Write() {
    // A failed write keeps the store dirty, so the next flush tries again.
    if (!backend_.Save(values_, log_)) return false;
    dirty_ = false;
    return true;
}

}  // namespace arbook
