#pragma once
// Reading the bundle's 3D models, which a front end does with a reader of its own (tinygltf on
// the desktop). The engine never draws a model: this is how `arbook check` opens each one as the
// window would, within the limits the window reads it with.

#include <filesystem>

#include "core/Result.h"

namespace arbook {

class ModelDecoder {
  public:
    virtual ~ModelDecoder() = default;
    // Whether the file reads as a model that can be drawn; else one line with the reader's reason,
    // which the caller names the file around.
    virtual Result<void> Open(const std::filesystem::path& file) = 0;
};

}  // namespace arbook
