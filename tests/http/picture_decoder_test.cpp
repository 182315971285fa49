/*
 * Feeds DecodePicture with PNG and JPEG pictures that the test helpers encode in memory, whole,
 * cut short or over the pixel limit. The tests go through Decode, which passes a string's bytes on
 * together with the limit. A result is judged by its texture, missing after a refusal, and by its
 * error text. The last test forges a PNG header by hand to show that the size is checked from the
 * header.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/image/PictureDecoder.h"
#include "tests/support/Pictures.h"

namespace arbook {
namespace {

DecodedPicture Decode(const std::string& bytes, std::size_t maxPixels = kMaxPicturePixels) {
    return DecodePicture({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()},
                         maxPixels);
}

TEST(PictureDecoder, PngAndJpegDecodeToRgbaRowsFromTheTop) {
    const DecodedPicture png = Decode(test::EncodePng(5, 3));
    ASSERT_TRUE(png.texture) << png.error;
    EXPECT_EQ(png.texture->width, 5);
    EXPECT_EQ(png.texture->height, 3);
    EXPECT_EQ(png.texture->rgba, test::Gradient(5, 3));

    const DecodedPicture jpeg = Decode(test::EncodeJpeg(16, 8));
    ASSERT_TRUE(jpeg.texture) << jpeg.error;
    EXPECT_EQ(jpeg.texture->width, 16);
    EXPECT_EQ(jpeg.texture->height, 8);
    ASSERT_EQ(jpeg.texture->rgba.size(), 16u * 8 * 4);
    // Lossy, but the last row is still much greener than the first.
    EXPECT_GT(jpeg.texture->rgba[7 * 16 * 4 + 1], jpeg.texture->rgba[1] + 100);
}

TEST(PictureDecoder, RefusesWhatIsNoPictureItCanTrust) {
    const std::string png = test::EncodePng(8, 8);
    const std::string jpeg = test::EncodeJpeg(8, 8);
    const struct {
        const char* what;
        std::string bytes;
        std::size_t maxPixels;
        const char* error;
    } cases[] = {
        {"empty", "", kMaxPicturePixels, "the picture is empty"},
        {"text", "<html>not found</html>", kMaxPicturePixels, "not a PNG or JPEG picture"},
        {"zeros", std::string(64, '\0'), kMaxPicturePixels, "not a PNG or JPEG picture"},
        {"truncated PNG", png.substr(0, png.size() / 2), kMaxPicturePixels, "broken PNG picture"},
        {"PNG signature only", png.substr(0, 8), kMaxPicturePixels, "broken PNG picture"},
        {"truncated JPEG", jpeg.substr(0, jpeg.size() / 2), kMaxPicturePixels,
         "broken JPEG picture"},
        {"JPEG signature only", jpeg.substr(0, 3), kMaxPicturePixels, "broken JPEG picture"},
        {"PNG over the limit", png, 63, "PNG picture of 8x8 pixels is larger than the limit of 63"},
        {"JPEG over the limit", jpeg, 63,
         "JPEG picture of 8x8 pixels is larger than the limit of 63"},
    };
    for (const auto& each : cases) {
        const DecodedPicture decoded = Decode(each.bytes, each.maxPixels);
        EXPECT_FALSE(decoded.texture) << each.what;
        // rfind with position 0 is a prefix test, so the decoder may add details after the
        // expected words.
        EXPECT_EQ(decoded.error.rfind(each.error, 0), 0u) << each.what << ": " << decoded.error;
    }
    // Exactly at the limit is fine.
    EXPECT_TRUE(Decode(png, 64).texture);
}

// The first loop writes 00 00 FF FF into each size field, 65535 in PNG's big-endian order. At 4
// bytes a pixel the claimed picture would need about 16 GiB.
TEST(PictureDecoder, AHeaderClaimingHugeDimensionsIsRefusedBeforeDecoding) {
    // A valid PNG whose header claims 65535 x 65535: nothing of that size is ever allocated.
    std::string png = test::EncodePng(1, 1);
    // IHDR's width and height sit at bytes 16..23; its CRC at 29..32 must match them.
    for (int i = 16; i < 24; ++i) png[static_cast<std::size_t>(i)] = (i % 4 < 2) ? '\0' : '\xff';
    std::uint32_t crc = 0;
    {
        // CRC-32 of "IHDR" + the 13 data bytes, as PNG defines it.
        std::uint32_t c = 0xffffffffu;
        for (std::size_t i = 12; i < 29; ++i) {
            c ^= static_cast<std::uint8_t>(png[i]);
            // 0u - (c & 1u) is all ones when the low bit is set and 0 otherwise, so the polynomial
            // is mixed in only for a 1 bit.
            for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xedb88320u & (0u - (c & 1u)));
        }
        crc = c ^ 0xffffffffu;
    }
    // Stored with the high byte first: 0x12345678 would go in as 12 34 56 78.
    for (int i = 0; i < 4; ++i)
        png[static_cast<std::size_t>(29 + i)] = static_cast<char>((crc >> (24 - 8 * i)) & 0xff);
    const DecodedPicture decoded = Decode(png);
    EXPECT_FALSE(decoded.texture);
    EXPECT_EQ(decoded.error, "PNG picture of 65535x65535 pixels is larger than the limit of " +
                                 std::to_string(kMaxPicturePixels));
}

}  // namespace
}  // namespace arbook
