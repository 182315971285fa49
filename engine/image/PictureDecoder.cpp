/*
 * Tells PNG from JPEG by the leading bytes alone and decodes either into a Texture of tightly
 * packed RGBA bytes. Both paths keep one order: read the header, refuse a size past the pixel
 * limit, and only then allocate the texture and decode into it. A refusal comes back as one line
 * of text, and what the library allocated is released on that path too.
 */
#include "engine/image/PictureDecoder.h"

#include <png.h>
#include <turbojpeg.h>

#include <algorithm>
#include <array>

namespace arbook {
namespace {

constexpr std::array<std::uint8_t, 8> kPngSignature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
constexpr std::array<std::uint8_t, 3> kJpegSignature{0xff, 0xd8, 0xff};

template <std::size_t N>
bool StartsWith(std::span<const std::uint8_t> bytes, const std::array<std::uint8_t, N>& magic) {
    // The length test comes first: std::equal would otherwise read past the end of a shorter
    // input.
    return bytes.size() >= N && std::equal(magic.begin(), magic.end(), bytes.begin());
}

DecodedPicture Refused(std::string error) {
    return {nullptr, std::move(error)};
}

std::string SizeText(std::size_t width, std::size_t height) {
    return std::to_string(width) + "x" + std::to_string(height);
}

// Dividing avoids a product that could overflow, and the zero tests before it guard the division.
// With a limit of 16777216 and a height of 4096 the quotient is 4096, so a width of 4096 passes
// and 4097 is refused.
bool TooLarge(std::size_t width, std::size_t height, std::size_t maxPixels) {
    return width == 0 || height == 0 || width > maxPixels / height;
}

DecodedPicture DecodePng(std::span<const std::uint8_t> bytes, std::size_t maxPixels) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()) == 0)
        return Refused(std::string("broken PNG picture: ") + image.message);
    if (TooLarge(image.width, image.height, maxPixels)) {
        // Between the two read calls libpng holds state that only the second would release, so
        // leaving here must free it. When either call fails, libpng has already done so.
        png_image_free(&image);
        return Refused("PNG picture of " + SizeText(image.width, image.height) +
                       " pixels is larger than the limit of " + std::to_string(maxPixels));
    }
    // Must be set before PNG_IMAGE_SIZE, which computes from it; it also makes libpng turn grey or
    // palette pictures into four 8-bit channels.
    image.format = PNG_FORMAT_RGBA;
    auto texture = std::make_shared<Texture>();
    texture->width = static_cast<int>(image.width);
    texture->height = static_cast<int>(image.height);
    texture->rgba.resize(PNG_IMAGE_SIZE(image));
    if (png_image_finish_read(&image, nullptr, texture->rgba.data(), 0, nullptr) == 0)
        return Refused(std::string("broken PNG picture: ") + image.message);
    return {std::move(texture), {}};
}

DecodedPicture DecodeJpeg(std::span<const std::uint8_t> bytes, std::size_t maxPixels) {
    tjhandle decoder = tjInitDecompress();
    if (decoder == nullptr) return Refused("the JPEG decoder could not start");
    // The decoder owns the text tjGetErrorStr2 returns; the call copies it into `what`, so it
    // outlives tjDestroy.
    const auto refuse = [decoder](const std::string& what) {
        std::string error = "broken JPEG picture: " + what;
        tjDestroy(decoder);
        return Refused(std::move(error));
    };
    int width = 0, height = 0, subsampling = 0, colorspace = 0;
    // The decoder takes a mutable pointer but only reads.
    auto* data = const_cast<unsigned char*>(bytes.data());
    const auto size = static_cast<unsigned long>(bytes.size());
    if (tjDecompressHeader3(decoder, data, size, &width, &height, &subsampling, &colorspace) != 0)
        return refuse(tjGetErrorStr2(decoder));
    // The decoder may read a header it cannot make sense of as a picture of no size.
    if (width <= 0 || height <= 0) return refuse("its header gives no size");
    const auto columns = static_cast<std::size_t>(width);
    const auto rows = static_cast<std::size_t>(height);
    if (TooLarge(columns, rows, maxPixels)) {
        tjDestroy(decoder);
        return Refused("JPEG picture of " + SizeText(columns, rows) +
                       " pixels is larger than the limit of " + std::to_string(maxPixels));
    }
    auto texture = std::make_shared<Texture>();
    texture->width = width;
    texture->height = height;
    texture->rgba.resize(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    // A warning (a truncated scan, say) would leave part of the picture grey: refused too.
    if (tjDecompress2(decoder, data, size, texture->rgba.data(), width, 0, height, TJPF_RGBA,
                      TJFLAG_STOPONWARNING) != 0)
        return refuse(tjGetErrorStr2(decoder));
    tjDestroy(decoder);
    return {std::move(texture), {}};
}

}  // namespace

// Empty input fails both signature tests, so it reaches its own message.
DecodedPicture DecodePicture(std::span<const std::uint8_t> bytes, std::size_t maxPixels) {
    if (StartsWith(bytes, kPngSignature)) return DecodePng(bytes, maxPixels);
    if (StartsWith(bytes, kJpegSignature)) return DecodeJpeg(bytes, maxPixels);
    if (bytes.empty()) return Refused("the picture is empty");
    return Refused("not a PNG or JPEG picture");
}

}  // namespace arbook
