#pragma once
// Small pictures encoded in memory by the same libraries that decode them, with pixels that tell
// the picture's rows apart.

#include <png.h>
#include <turbojpeg.h>

#include <cstdint>
#include <string>
#include <vector>

namespace arbook::test {

// width x height RGBA pixels: red grows along a row, green down the rows, opaque.
inline std::vector<std::uint8_t> Gradient(int width, int height) {
    std::vector<std::uint8_t> rgba;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            for (const int channel : {x * 255 / width, y * 255 / height, 64, 255})
                rgba.push_back(static_cast<std::uint8_t>(channel));
    return rgba;
}

inline std::string EncodePng(int width, int height) {
    const std::vector<std::uint8_t> pixels = Gradient(width, height);
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    png_image_write_to_memory(&image, nullptr, &size, 0, pixels.data(), 0, nullptr);
    std::string bytes(size, '\0');
    png_image_write_to_memory(&image, bytes.data(), &size, 0, pixels.data(), 0, nullptr);
    bytes.resize(size);
    return bytes;
}

inline std::string EncodeJpeg(int width, int height) {
    const std::vector<std::uint8_t> pixels = Gradient(width, height);
    tjhandle encoder = tjInitCompress();
    unsigned char* out = nullptr;
    unsigned long size = 0;
    tjCompress2(encoder, pixels.data(), width, 0, height, TJPF_RGBA, &out, &size, TJSAMP_444, 95,
                0);
    std::string bytes(reinterpret_cast<const char*>(out), size);
    tjFree(out);
    tjDestroy(encoder);
    return bytes;
}

}  // namespace arbook::test
