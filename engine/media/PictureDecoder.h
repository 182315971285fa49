#pragma once
// Turning a picture's bytes into a texture, which each platform does with decoders of its own
// (libpng and libjpeg-turbo on the desktop). The bytes are untrusted: a decoder refuses a picture
// whose header claims more pixels than the limit before it decodes any.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "core/Picture.h"
#include "core/Result.h"

namespace arbook {

// A profile picture is a few hundred pixels a side; 4096 x 4096 leaves room for any real one.
inline constexpr std::size_t kMaxPicturePixels = std::size_t{4096} * 4096;

// The picture, or one line saying why the bytes were refused.
using DecodedPicture = Result<std::shared_ptr<const Texture>>;

class PictureDecoder {
  public:
    virtual ~PictureDecoder() = default;
    virtual DecodedPicture Decode(std::span<const std::uint8_t> bytes,
                                  std::size_t maxPixels = kMaxPicturePixels) = 0;
};

}  // namespace arbook
