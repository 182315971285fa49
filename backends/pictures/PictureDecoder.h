#pragma once
// Turns downloaded bytes into a texture. The bytes are untrusted: only PNG and JPEG are read, by
// their maintained decoders, and a picture whose header claims more pixels than the limit is
// refused before any pixel is decoded. A PNG's text and other chunks that add no pixel are
// skipped unread, so a picture costs the memory of its pixels whatever else it carries.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>

#include "core/Picture.h"

namespace arbook {

// A profile picture is a few hundred pixels a side; 4096 x 4096 leaves room for any real one.
inline constexpr std::size_t kMaxPicturePixels = std::size_t{4096} * 4096;

struct DecodedPicture {
    std::shared_ptr<const Texture> texture;  // none when the bytes were refused
    std::string error;                       // why, when they were
};

DecodedPicture DecodePicture(std::span<const std::uint8_t> bytes,
                             std::size_t maxPixels = kMaxPicturePixels);

}  // namespace arbook
