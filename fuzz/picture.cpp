// A downloaded picture as the decoder reads it: a texture whose size matches its pixels and stays
// within the limit, or a refusal with one line saying why.

#include "backends/pictures/PngJpegPictures.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace arbook;
    using namespace arbook::fuzz;
    // A small limit keeps every run fast; the check against it is the same at any size.
    constexpr std::size_t kLimit = 512 * 512;
    const DecodedPicture decoded = DecodePicture({data, size}, kLimit);
    if (!decoded) {
        Require(decoded.Errors().size() == 1, "a refused picture without one reason");
        RequireErrorLine(decoded.Error(), "");
        return 0;
    }
    const Texture& texture = **decoded;
    Require(decoded.Errors().empty(), "a decoded picture with an error");
    Require(texture.width > 0 && texture.height > 0, "a decoded picture of no size");
    const auto pixels =
        static_cast<std::size_t>(texture.width) * static_cast<std::size_t>(texture.height);
    Require(pixels <= kLimit, "a decoded picture over the limit");
    Require(texture.rgba.size() == pixels * 4, "the pixels do not match the size");
    return 0;
}
