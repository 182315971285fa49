/*
 * Holds settings in a map: a save is counted first, then either refused with a report or copied
 * over everything held.
 */
#include "engine/settings/MemorySettings.h"

#include "core/Services.h"

namespace arbook {

SettingsMap MemorySettings::Load(Logger&) {
    return values_;
}

bool MemorySettings::Save(const SettingsMap& values, Logger& log) {
    ++saveCount_;
    if (failSaves_) {
        log.Error("settings: memory store refused the save");
        return false;
    }
    values_ = values;
    return true;
}

}  // namespace arbook
