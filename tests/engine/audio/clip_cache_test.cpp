// Clips decoded from real files into the mixer's format: lengths, interpolated samples, channels,
// decoding once, and files that cannot be played.

#include "app/NativeBackends.h"
#include "engine/audio/ClipCache.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "engine/runtime/HeadlessMedia.h"
#include "tests/support/RecordingLogger.h"
#include "tests/support/SoundFiles.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestBundle.h"

namespace arbook {
namespace {

using test::Samples;
using test::WriteWav;

// Writes WAV files into a temporary bundle folder, has ClipCache decode them through the
// platform's sound decoder, and compares samples, frame counts and lengths with values worked out
// beforehand. Get takes a path relative to the bundle and gives a pointer to the decoded clip, or
// null. The cache remembers successes and failures alike, so some tests call Get twice and look at
// the pointer and the logged errors. The last test reads the bundle at ARBOOK_CONTENT_DIR instead.
TEST(ClipCacheTest, ResamplingKeepsTheClipsLength) {
    struct Case {
        int rate;
        std::size_t frames;
        std::size_t at48k;
    };
    // The decoded count is frames * 48000 / rate, rounded to the nearest with halves going up:
    // 1000 frames at 44100 Hz make 1088.4, so 1088, and 1001 at 96000 Hz make 500.5, so 501. A WAV
    // file with no frames is still a clip, empty and 0 seconds long, and not a failure.
    constexpr Case cases[] = {
        {48000, 480, 480},   {22050, 22050, 48000}, {11025, 11025, 48000}, {44100, 441, 480},
        {44100, 1000, 1088}, {96000, 1001, 501},    {8000, 1, 6},          {16000, 0, 0},
    };
    test::TempFolder bundle;
    test::RecordingLogger log;
    ClipCache cache(bundle.Path(), NativeBackends().sounds, {48000, 1}, log);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.frames << " frames at " << c.rate);
        // One cache serves every case and keeps its clips by path, so each case needs a file name
        // of its own.
        const std::string name = std::to_string(c.rate) + "-" + std::to_string(c.frames) + ".wav";
        WriteWav(bundle.Path() / name, c.rate, 1, std::vector<float>(c.frames, 0.25f));
        const DecodedClip* clip = cache.Get(name);
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(clip->path, name);
        EXPECT_EQ(clip->frames, c.at48k);
        EXPECT_EQ(clip->samples, std::vector<float>(c.at48k, 0.25f));
        // The length comes from the file's own frames and rate: 1000 / 44100 s, where the rounded
        // 1088 / 48000 would be slightly short.
        EXPECT_DOUBLE_EQ(clip->seconds, static_cast<double>(c.frames) / c.rate);
    }
    EXPECT_TRUE(log.errors.empty());
}

TEST(ClipCacheTest, ResampledFramesInterpolateBetweenTheFilesFrames) {
    // 37 and 50 share no factor, so the 50 values all differ and a frame taken from the wrong
    // place shows. They run from -0.375 to 0.390625, clear of the clamp at full scale.
    const std::vector<float> file =
        Samples(50, [](std::size_t i) { return static_cast<float>((i * 37) % 50) / 64 - 0.375f; });
    struct Case {
        int rate;
        std::size_t ratio;  // 48000 / rate
    };
    for (const Case c : {Case{24000, 2}, Case{16000, 3}, Case{12000, 4}}) {
        SCOPED_TRACE(c.rate);
        test::TempFolder bundle;
        WriteWav(bundle.Path() / "clip.wav", c.rate, 1, file);
        test::RecordingLogger log;
        ClipCache cache(bundle.Path(), NativeBackends().sounds, {48000, 1}, log);
        const DecodedClip* clip = cache.Get("clip.wav");
        ASSERT_NE(clip, nullptr);
        ASSERT_EQ(clip->frames, file.size() * c.ratio);
        for (std::size_t i = 0; i < clip->frames; ++i) {
            // Output frame i lies i / ratio file frames in. At 24000 Hz, frame 1 is halfway
            // between -0.375 and 0.203125, which gives -0.0859375. After the last file frame there
            // is no neighbour, so its value is held: frame 99 equals file[49].
            const std::size_t k = i / c.ratio;
            const float next = k + 1 < file.size() ? file[k + 1] : file[k];
            const float fraction = static_cast<float>(i % c.ratio) / static_cast<float>(c.ratio);
            ASSERT_NEAR(clip->samples[i], file[k] + (next - file[k]) * fraction, 1e-6)
                << "frame " << i;
        }
    }
}

TEST(ClipCacheTest, ChannelsAreCopiedOrMixedToTheMixersCount) {
    struct Case {
        const char* what;
        int fileChannels;
        std::vector<float> file;  // two frames
        int mixerChannels;
        std::vector<float> decoded;
    };
    // Mono is copied to both channels. Going to mono averages all channels, as in (0.5 - 0.25 +
    // 0.5) / 3 = 0.25, while going from three to two keeps the first two and drops the third.
    const Case cases[] = {
        {"mono to stereo", 1, {0.5f, -0.25f}, 2, {0.5f, 0.5f, -0.25f, -0.25f}},
        {"stereo to mono", 2, {0.5f, -0.25f, 0.25f, 0.75f}, 1, {0.125f, 0.5f}},
        {"stereo as it is", 2, {0.5f, -0.25f, 0.25f, 0.75f}, 2, {0.5f, -0.25f, 0.25f, 0.75f}},
        {"three channels to stereo",
         3,
         {0.5f, -0.25f, 1, 0.25f, 0.75f, 1},
         2,
         {0.5f, -0.25f, 0.25f, 0.75f}},
        {"three channels to mono", 3, {0.5f, -0.25f, 0.5f, 0.25f, 0.75f, -1}, 1, {0.25f, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        test::TempFolder bundle;
        WriteWav(bundle.Path() / "clip.wav", 48000, c.fileChannels, c.file);
        test::RecordingLogger log;
        ClipCache cache(bundle.Path(), NativeBackends().sounds, {48000, c.mixerChannels}, log);
        const DecodedClip* clip = cache.Get("clip.wav");
        ASSERT_NE(clip, nullptr);
        EXPECT_EQ(clip->frames, 2u);
        EXPECT_EQ(clip->samples, c.decoded);
    }
}

TEST(ClipCacheTest, SixteenBitSamplesReadAsFractionsOfFullScale) {
    test::TempFolder bundle;
    WriteWav(bundle.Path() / "clip.wav", 22050, 1, {0.5f, -0.5f, 0.25f}, test::SampleFormat::Pcm16);
    test::RecordingLogger log;
    ClipCache cache(bundle.Path(), NativeBackends().sounds, {22050, 1}, log);
    const DecodedClip* clip = cache.Get("clip.wav");
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->samples, (std::vector<float>{0.5f, -0.5f, 0.25f}));
}

TEST(ClipCacheTest, FloatSamplesBeyondFullScaleAreClampedAndNonNumbersSilenced) {
    const float infinity = std::numeric_limits<float>::infinity();
    test::TempFolder bundle;
    // Finite values are clamped, so 2 becomes 1 and -3 becomes -1, but infinities become 0 like
    // NaN. They have to be caught before the clamp, which would turn infinity into 1.
    WriteWav(bundle.Path() / "clip.wav", 48000, 1,
             {2.0f, -3.0f, std::numeric_limits<float>::quiet_NaN(), infinity, -infinity, 0.5f});
    test::RecordingLogger log;
    ClipCache cache(bundle.Path(), NativeBackends().sounds, {48000, 1}, log);
    const DecodedClip* clip = cache.Get("clip.wav");
    ASSERT_NE(clip, nullptr);
    EXPECT_EQ(clip->samples, (std::vector<float>{1.0f, -1.0f, 0.0f, 0.0f, 0.0f, 0.5f}));
}

TEST(ClipCacheTest, AClipIsDecodedOnceAndKept) {
    test::TempFolder bundle;
    WriteWav(bundle.Path() / "audio/clip.wav", 22050, 1, std::vector<float>(100, 0.5f));
    test::RecordingLogger log;
    ClipCache cache(bundle.Path(), NativeBackends().sounds, {48000, 2}, log);
    const DecodedClip* first = cache.Get("audio/clip.wav");
    ASSERT_NE(first, nullptr);
    // With the file gone, the second Get can only answer from memory. The address has to stay the
    // same too, as the mixer is handed pointers to clips.
    std::filesystem::remove(bundle.Path() / "audio/clip.wav");
    EXPECT_EQ(cache.Get("audio/clip.wav"), first);
    EXPECT_TRUE(log.errors.empty());
}

TEST(ClipCacheTest, AFileThatCannotBePlayedIsReportedOnce) {
    struct Case {
        const char* name;
        const char* contents;  // null: no file
    };
    constexpr Case cases[] = {
        {"audio/missing.wav", nullptr},
        {"audio/text.wav", "these are not samples"},
        {"audio/empty.wav", ""},
        {"audio/header-only.wav", "RIFF\x24\x00\x00\x00WAVEfmt "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempFolder bundle;
        if (c.contents != nullptr) test::WriteFile(bundle.Path() / c.name, c.contents);
        test::RecordingLogger log;
        ClipCache cache(bundle.Path(), NativeBackends().sounds, {48000, 2}, log);
        EXPECT_EQ(cache.Get(c.name), nullptr);
        EXPECT_EQ(cache.Get(c.name), nullptr);
        ASSERT_EQ(log.errors.size(), 1u);
        // rfind from position 0 matches only at the start, so this checks the line's beginning and
        // leaves the reason open.
        EXPECT_EQ(log.errors[0].rfind(std::string("audio: ") + c.name + ": cannot be", 0), 0u)
            << log.errors[0];
    }
}

TEST(ClipCacheTest, LengthsAgreeWithHeadlessRunsOnTheBundlesClips) {
    const std::filesystem::path bundle = ARBOOK_CONTENT_DIR;
    test::RecordingLogger log;
    Transcript transcript;
    HeadlessMedia headless(bundle, NativeBackends().sounds, transcript, log);
    ClipCache cache(bundle, NativeBackends().sounds, {48000, 2}, log);
    for (const char* path : {"audio-music/theme.wav", "audio/en/skull/MainAudio.wav",
                             "audio/hi/heart/AortaAudio.wav"}) {
        SCOPED_TRACE(path);
        const DecodedClip* clip = cache.Get(path);
        ASSERT_NE(clip, nullptr);
        EXPECT_GT(clip->seconds, 0.5);
        EXPECT_DOUBLE_EQ(clip->seconds, headless.ClipSeconds({path}));
        // Rounding to whole frames shifts the length by at most half a frame, so a tolerance of
        // one frame is enough.
        EXPECT_NEAR(static_cast<double>(clip->frames) / 48000, clip->seconds, 1.0 / 48000);
    }
    EXPECT_TRUE(log.errors.empty());
}

}  // namespace
}  // namespace arbook
