#pragma once
// Pictures decoded by their maintained decoders: PNG by libpng, JPEG by libjpeg-turbo; nothing
// else is read. A PNG's text and other chunks that add no pixel are skipped unread, so a picture
// costs the memory of its pixels whatever else it carries.

#include <cstddef>
#include <cstdint>
#include <span>

#include "engine/media/PictureDecoder.h"

namespace arbook {

// The picture, or one line saying why the bytes were refused.
DecodedPicture DecodePicture(std::span<const std::uint8_t> bytes,
                             std::size_t maxPixels = kMaxPicturePixels);

class PngJpegPictures final : public PictureDecoder {
  public:
    DecodedPicture Decode(std::span<const std::uint8_t> bytes, std::size_t maxPixels) override {
        return DecodePicture(bytes, maxPixels);
    }
};

}  // namespace arbook
