#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <string>
#include <vector>

#include "backends/pictures/PngJpegPictures.h"
#include "tests/support/Pictures.h"

namespace arbook {
namespace {

DecodedPicture Decode(const std::string& bytes, std::size_t maxPixels = kMaxPicturePixels) {
    return DecodePicture({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()},
                         maxPixels);
}

// One PNG chunk: length, type, data and the CRC of type and data.
std::string Chunk(const std::string& type, const std::string& data) {
    std::string chunk;
    for (int shift = 24; shift >= 0; shift -= 8)
        chunk.push_back(static_cast<char>((data.size() >> shift) & 0xff));
    chunk += type + data;
    uLong crc = crc32(0, nullptr, 0);
    crc = crc32(crc, reinterpret_cast<const Bytef*>(chunk.data() + 4),
                static_cast<uInt>(chunk.size() - 4));
    for (int shift = 24; shift >= 0; shift -= 8)
        chunk.push_back(static_cast<char>((crc >> shift) & 0xff));
    return chunk;
}

// A 1x1 picture carrying `count` compressed text chunks of `inflated` bytes each, half of them
// before the pixels and half after.
std::string TextBomb(int count, std::size_t inflated) {
    const std::string zeros(inflated, '\0');
    uLongf size = compressBound(static_cast<uLong>(zeros.size()));
    std::string deflated(size, '\0');
    compress2(reinterpret_cast<Bytef*>(deflated.data()), &size,
              reinterpret_cast<const Bytef*>(zeros.data()), static_cast<uLong>(zeros.size()), 9);
    deflated.resize(size);
    std::string text = Chunk("zTXt", std::string("Comment\0\0", 9) + deflated);
    const std::string png = test::EncodePng(1, 1);
    // The signature and IHDR come first, IEND's 12 bytes last.
    const std::size_t afterHeader = 8 + 25;
    std::string bomb = png.substr(0, afterHeader);
    for (int i = 0; i < count / 2; ++i) bomb += text;
    bomb += png.substr(afterHeader, png.size() - afterHeader - 12);
    for (int i = count / 2; i < count; ++i) bomb += text;
    return bomb + png.substr(png.size() - 12);
}

TEST(PictureDecoder, APngsTextChunksCostNeitherMemoryNorWorkBesideItsPixels) {
    // 1000 chunks of 7.9 MB once inflated, each just under libpng's own limit of a chunk, in a
    // file under the download limit: 7.9 GB to inflate, and to hold if the decoder kept them.
    const std::string bomb = TextBomb(1000, 7'900'000);
    ASSERT_LT(bomb.size(), std::size_t{16} << 20);
    rusage before{};
    getrusage(RUSAGE_SELF, &before);
    // Decoded in a child, whose peak resident memory is its own, under a cap on processor
    // seconds that skipping the chunks never comes near and inflating them goes far past.
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        const rlimit cpu{5, 5};
        setrlimit(RLIMIT_CPU, &cpu);
        const DecodedPicture decoded = Decode(bomb);
        _exit(decoded && (*decoded)->rgba == test::Gradient(1, 1) ? 0 : 1);
    }
    int status = 0;
    rusage usage{};
    ASSERT_EQ(wait4(child, &status, 0, &usage), child);
    ASSERT_TRUE(WIFEXITED(status)) << "the decoder was stopped by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the picture under its text chunks did not decode";
    // ru_maxrss is in KiB; the child starts with its parent's pages.
    EXPECT_LT(usage.ru_maxrss, before.ru_maxrss + 64 * 1024)
        << "peak " << usage.ru_maxrss << " KiB against " << before.ru_maxrss << " KiB";
}

TEST(PictureDecoder, PngAndJpegDecodeToRgbaRowsFromTheTop) {
    const DecodedPicture png = Decode(test::EncodePng(5, 3));
    ASSERT_TRUE(png) << png.Error();
    EXPECT_EQ((*png)->width, 5);
    EXPECT_EQ((*png)->height, 3);
    EXPECT_EQ((*png)->rgba, test::Gradient(5, 3));

    const DecodedPicture jpeg = Decode(test::EncodeJpeg(16, 8));
    ASSERT_TRUE(jpeg) << jpeg.Error();
    EXPECT_EQ((*jpeg)->width, 16);
    EXPECT_EQ((*jpeg)->height, 8);
    ASSERT_EQ((*jpeg)->rgba.size(), 16u * 8 * 4);
    // Lossy, but the last row is still much greener than the first.
    EXPECT_GT((*jpeg)->rgba[7 * 16 * 4 + 1], (*jpeg)->rgba[1] + 100);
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
        ASSERT_FALSE(decoded) << each.what;
        const std::string error = decoded.Error();
        EXPECT_EQ(error.rfind(each.error, 0), 0u) << each.what << ": " << error;
    }
    // Exactly at the limit is fine.
    EXPECT_TRUE(Decode(png, 64));
}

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
            for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xedb88320u & (0u - (c & 1u)));
        }
        crc = c ^ 0xffffffffu;
    }
    for (int i = 0; i < 4; ++i)
        png[static_cast<std::size_t>(29 + i)] = static_cast<char>((crc >> (24 - 8 * i)) & 0xff);
    const DecodedPicture decoded = Decode(png);
    ASSERT_FALSE(decoded);
    EXPECT_EQ(decoded.Error(), "PNG picture of 65535x65535 pixels is larger than the limit of " +
                                   std::to_string(kMaxPicturePixels));
}

}  // namespace
}  // namespace arbook
