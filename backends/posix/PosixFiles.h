#pragma once
// The file system through POSIX calls, for the settings file and the outbox.

#include "engine/settings/FileLayer.h"

namespace arbook {

FileLayer& SystemFiles();

}  // namespace arbook
