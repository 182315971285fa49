#include "backends/pictures/PngJpegPictures.h"

#include <png.h>
#include <turbojpeg.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <new>
#include <vector>

namespace arbook {
namespace {

constexpr std::array<std::uint8_t, 8> kPngSignature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
constexpr std::array<std::uint8_t, 3> kJpegSignature{0xff, 0xd8, 0xff};

template <std::size_t N>
bool StartsWith(std::span<const std::uint8_t> bytes, const std::array<std::uint8_t, N>& magic) {
    return bytes.size() >= N && std::equal(magic.begin(), magic.end(), bytes.begin());
}

DecodedPicture Refused(std::string error) {
    return Failure(std::move(error));
}

std::string SizeText(std::size_t width, std::size_t height) {
    return std::to_string(width) + "x" + std::to_string(height);
}

bool TooLarge(std::size_t width, std::size_t height, std::size_t maxPixels) {
    return width == 0 || height == 0 || width > maxPixels / height;
}

// libpng reads from the bytes in memory, and reports an error by jumping back into ReadPng.
struct PngSource {
    std::span<const std::uint8_t> bytes;
    std::size_t at = 0;
    char error[200] = {};
};

void ReadPngBytes(png_structp png, png_bytep out, std::size_t length) {
    auto& source = *static_cast<PngSource*>(png_get_io_ptr(png));
    if (length > source.bytes.size() - source.at) png_error(png, "the file ends early");
    std::copy_n(source.bytes.begin() + static_cast<std::ptrdiff_t>(source.at), length, out);
    source.at += length;
}

[[noreturn]] void PngFailed(png_structp png, png_const_charp message) {
    auto& source = *static_cast<PngSource*>(png_get_error_ptr(png));
    std::snprintf(source.error, sizeof source.error, "%s", message);
    png_longjmp(png, 1);
}

void PngWarned(png_structp, png_const_charp) {}

// The chunks that are dropped unread besides those libpng does not know: text (compressed text
// inflates a thousandfold, and a picture may carry any number of chunks), colour profiles,
// palettes suggested for other displays and Exif data. None of them changes a pixel's RGBA.
constexpr png_byte kSkippedChunks[] = "tEXt\0zTXt\0iTXt\0iCCP\0sPLT\0eXIf";

struct PngPixels {
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    bool tooLarge = false;
    std::shared_ptr<Texture> texture;
    std::vector<png_bytep> rows;
};

// False when libpng found the bytes broken. Whatever it keeps is bounded by the limits set
// here, so the memory a picture costs is its pixels and a few rows.
bool ReadPng(png_structp png, png_infop info, std::size_t maxPixels, PngPixels& out) {
    if (setjmp(png_jmpbuf(png)) != 0) return false;
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, nullptr, 0);
    png_set_keep_unknown_chunks(png, PNG_HANDLE_CHUNK_NEVER, kSkippedChunks,
                                static_cast<int>(sizeof kSkippedChunks / 5));
    png_set_chunk_cache_max(png, 64);
    png_set_chunk_malloc_max(png, png_alloc_size_t{1} << 20);
    png_read_info(png, info);
    out.width = png_get_image_width(png, info);
    out.height = png_get_image_height(png, info);
    if (TooLarge(out.width, out.height, maxPixels)) {
        out.tooLarge = true;
        return true;
    }
    // Every colour type and depth comes out as 8-bit RGBA, transparency included.
    png_set_expand(png);
    png_set_scale_16(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    const std::size_t rowBytes = std::size_t{out.width} * 4;
    if (png_get_rowbytes(png, info) != rowBytes) png_error(png, "its pixels are not RGBA");
    out.texture = std::make_shared<Texture>();
    out.texture->width = static_cast<int>(out.width);
    out.texture->height = static_cast<int>(out.height);
    out.texture->rgba.resize(rowBytes * out.height);
    out.rows.resize(out.height);
    for (std::size_t y = 0; y < out.height; ++y) out.rows[y] = &out.texture->rgba[y * rowBytes];
    png_read_image(png, out.rows.data());
    png_read_end(png, nullptr);
    return true;
}

DecodedPicture DecodePng(std::span<const std::uint8_t> bytes, std::size_t maxPixels) {
    PngSource source{bytes};
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &source, PngFailed, PngWarned);
    png_infop info = png == nullptr ? nullptr : png_create_info_struct(png);
    const auto destroy = [&] { png_destroy_read_struct(&png, &info, nullptr); };
    if (info == nullptr) {
        destroy();
        return Refused("the PNG decoder could not start");
    }
    png_set_read_fn(png, &source, ReadPngBytes);
    PngPixels pixels;
    bool read = false;
    try {
        read = ReadPng(png, info, maxPixels, pixels);
    } catch (const std::bad_alloc&) {
        std::snprintf(source.error, sizeof source.error, "out of memory");
    }
    destroy();
    if (!read) return Refused(std::string("broken PNG picture: ") + source.error);
    if (pixels.tooLarge)
        return Refused("PNG picture of " + SizeText(pixels.width, pixels.height) +
                       " pixels is larger than the limit of " + std::to_string(maxPixels));
    return std::shared_ptr<const Texture>(std::move(pixels.texture));
}

DecodedPicture DecodeJpeg(std::span<const std::uint8_t> bytes, std::size_t maxPixels) {
    tjhandle decoder = tjInitDecompress();
    if (decoder == nullptr) return Refused("the JPEG decoder could not start");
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
    return std::shared_ptr<const Texture>(std::move(texture));
}

}  // namespace

DecodedPicture DecodePicture(std::span<const std::uint8_t> bytes, std::size_t maxPixels) {
    if (StartsWith(bytes, kPngSignature)) return DecodePng(bytes, maxPixels);
    if (StartsWith(bytes, kJpegSignature)) return DecodeJpeg(bytes, maxPixels);
    if (bytes.empty()) return Refused("the picture is empty");
    return Refused("not a PNG or JPEG picture");
}

}  // namespace arbook
