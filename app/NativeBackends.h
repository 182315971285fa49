#pragma once
// The desktop's backends (Linux): POSIX files, libsndfile, libpng and libjpeg-turbo, libcurl, the
// system's opener through posix_spawnp, and sign-in through the system's browser with a loopback
// redirect. Every run of the arbook program, headless or in a window, stands on these.

#include "composition/Backends.h"
#include "engine/media/MediaFile.h"

namespace arbook {

Backends NativeBackends();

// The decoders `arbook check` opens the bundle's media with, as a run plays and shows them: the
// models through the window's own glTF reader.
const MediaDecoders& NativeDecoders();

}  // namespace arbook
