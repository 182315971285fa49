#pragma once
// Where stored settings live between runs. The store keeps the values in memory; a backend only
// loads them once and saves them whole.

#include <map>
#include <string>

#include "core/Text.h"

namespace arbook {

class Logger;

using SettingsMap = std::map<Text, int>;

class SettingsBackend {
  public:
    virtual ~SettingsBackend() = default;
    // The last good settings. A store that cannot be read is reported once on the log and the
    // best remaining copy (or nothing) is returned; loading never fails.
    virtual SettingsMap Load(Logger& log) = 0;
    // Replaces the stored settings with these; false (reported on the log) when it could not.
    virtual bool Save(const SettingsMap& values, Logger& log) = 0;
};

}  // namespace arbook
