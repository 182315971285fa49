// The module's entry, which CameraFeed::Open looks up by name: the one symbol it exports.

#include "desktop/camera/feed/TrackedFeed.h"

namespace arbook {

extern "C" __attribute__((visibility("default")))
const CameraModule arbook_camera_module{&TrackedFeed::Open};

}  // namespace arbook
