// The mixer, offline: commands, then rendered sample buffers compared frame by frame.

#include "engine/audio/Mixer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "tests/support/SoundFiles.h"

namespace arbook {
namespace {

using test::Clip;
using test::Constant;
using test::Samples;

// Drives a Mixer without a sound device: a test hands it plays, stops and volume changes, renders,
// and compares the buffer with samples worked out from the clips. Plays and stops wait in a queue
// until the next render, so a test renders before it looks at Voices or PlayingNarration. The
// mixer works from pointers to clips, so a clip has to outlive its playing. Worked-out fades and
// ramps are compared with a small tolerance, steady levels mostly exactly.
constexpr int Rate = 48000;
constexpr std::size_t FadeFrames = 240;   // 5 ms
// The time for a full change of gain between 1 and 0; a smaller change takes its share, so 1 to
// 0.5 takes 240 frames.
constexpr std::size_t GainFrames = 480;   // 10 ms
// The time between full level and the ducked one, 0.7 apart, so each frame moves the music's gain
// by 0.7 / 4800.
constexpr std::size_t DuckFrames = 4800;  // 100 ms
constexpr SourceId A = 1;
constexpr SourceId B = 2;
constexpr SourceId C = 3;

// `frames` frames, rendered `block` frames at a time.
std::vector<float> Render(Mixer& mixer, std::size_t frames, std::size_t block = 480) {
    const auto channels = static_cast<std::size_t>(mixer.Format().channels);
    // 99 is outside the output's range of -1 to 1, so a sample that the mixer leaves unwritten
    // shows up. The last block is cut to what remains: 1500 frames by 333 end in one of 168.
    std::vector<float> out(frames * channels, 99.0f);
    for (std::size_t done = 0; done < frames; done += block)
        mixer.Render(out.data() + done * channels, std::min(block, frames - done));
    return out;
}

// The gain of the k-th frame (from 0) of a fade-out.
float Fade(std::size_t k) {
    // The first fading frame is already down to 239/240 and the 240th is exactly 0. k has to stay
    // below FadeFrames, or the unsigned subtraction wraps; callers check that first.
    return static_cast<float>(FadeFrames - 1 - k) / FadeFrames;
}

// The largest jump between neighbouring samples: what a listener hears as a click.
float LargestStep(const std::vector<float>& samples) {
    float largest = 0;
    for (std::size_t i = 1; i < samples.size(); ++i)
        largest = std::max(largest, std::abs(samples[i] - samples[i - 1]));
    return largest;
}

DecodedClip Ramp(std::size_t frames) {
    // No frame is 0 and no two are alike, so a skipped, repeated or silent frame shows. The values
    // are exact in a float and stay within full scale up to 4096 frames.
    return Clip(Samples(frames, [](std::size_t i) { return static_cast<float>(i + 1) / 4096; }));
}

TEST(MixerTest, AClipPlaysFromItsBeginningOnceThenFallsSilent) {
    const DecodedClip clip = Ramp(1000);
    for (const AudioBus bus : {AudioBus::Music, AudioBus::Narration}) {
        SCOPED_TRACE(bus == AudioBus::Music ? "music" : "narration");
        Mixer mixer({Rate, 1});
        ASSERT_TRUE(mixer.Play(A, &clip, bus, false));
        // The clip ends inside a block: its last frame, 999, is the first of the fourth block of
        // 333, and the rest of that block has to be silent.
        const std::vector<float> out = Render(mixer, 1500, 333);
        for (std::size_t i = 0; i < 1500; ++i)
            ASSERT_EQ(out[i], i < 1000 ? clip.samples[i] : 0.0f) << "frame " << i;
        EXPECT_EQ(mixer.Voices(), 0u);
    }
}

TEST(MixerTest, ALoopWrapsExactlyWhateverTheBlockSize) {
    const DecodedClip clip = Ramp(100);
    for (const std::size_t block : {1u, 37u, 100u, 512u, 513u, 2000u}) {
        SCOPED_TRACE(block);
        Mixer mixer({Rate, 1});
        mixer.Play(A, &clip, AudioBus::Music, true);
        const std::vector<float> out = Render(mixer, 5000, block);
        for (std::size_t i = 0; i < out.size(); ++i)
            ASSERT_EQ(out[i], clip.samples[i % 100]) << "frame " << i;
        EXPECT_EQ(mixer.Voices(), 1u);
    }
}

TEST(MixerTest, PlayRestartsTheSourcesClipAndFadesOutWhereItWas) {
    const DecodedClip clip = Ramp(2000);
    Mixer mixer({Rate, 1});
    mixer.Play(A, &clip, AudioBus::Narration, false);
    Render(mixer, 300);
    mixer.Play(A, &clip, AudioBus::Narration, false);
    const std::vector<float> out = Render(mixer, 600);
    for (std::size_t i = 0; i < out.size(); ++i) {
        // Two voices sound at once: the new one from frame 0, and the old one going on from frame
        // 300 as it fades. The first sum is clip.samples[0] + clip.samples[300] * 239/240.
        const float old = i < FadeFrames ? clip.samples[300 + i] * Fade(i) : 0.0f;
        ASSERT_NEAR(out[i], clip.samples[i] + old, 1e-6) << "frame " << i;
    }
    EXPECT_EQ(mixer.Voices(), 1u);
}

TEST(MixerTest, PlayWithoutAClipOnlyEndsTheSourcesClip) {
    const DecodedClip clip = Clip(Constant(1000, 0.5f));
    Mixer mixer({Rate, 1});
    mixer.Play(A, &clip, AudioBus::Music, true);
    Render(mixer, 100);
    // A null clip is a valid request: the old voice fades out as on a restart, and nothing takes
    // its place.
    mixer.Play(A, nullptr, AudioBus::Music, true);
    const std::vector<float> out = Render(mixer, 400);
    for (std::size_t i = 0; i < out.size(); ++i)
        ASSERT_NEAR(out[i], i < FadeFrames ? 0.5f * Fade(i) : 0.0f, 1e-6) << "frame " << i;
    EXPECT_EQ(mixer.Voices(), 0u);
}

TEST(MixerTest, OneShotsOverlapAndARestartDoesNotCutThem) {
    const DecodedClip main = Clip(Constant(4000, 0.125f));
    const DecodedClip shot = Clip(Constant(4000, 0.25f));
    Mixer mixer({Rate, 1});
    mixer.Play(A, &main, AudioBus::Narration, false);
    mixer.PlayOneShot(A, shot, AudioBus::Narration);
    EXPECT_EQ(Render(mixer, 100).back(), 0.375f);
    mixer.PlayOneShot(A, shot, AudioBus::Narration);
    EXPECT_EQ(Render(mixer, 100).front(), 0.625f);

    // Only the voice begun by Play is replaced. The two one-shots, 0.5 together, sound on beside
    // the new 0.125, and at 4000 frames each they are still there for the count of three.
    mixer.Play(A, &main, AudioBus::Narration, false);
    const std::vector<float> restarted = Render(mixer, 1000);
    for (std::size_t i = 0; i < restarted.size(); ++i) {
        const float old = i < FadeFrames ? 0.125f * Fade(i) : 0.0f;
        ASSERT_NEAR(restarted[i], 0.625f + old, 1e-6) << "frame " << i;
    }
    EXPECT_EQ(mixer.Voices(), 3u);
}

TEST(MixerTest, StopFadesOutEveryVoiceOfItsSourceAndNoOther) {
    const DecodedClip a = Clip(Constant(1000, 0.25f));
    const DecodedClip b = Clip(Constant(1000, 0.125f));
    Mixer mixer({Rate, 1});
    mixer.Play(A, &a, AudioBus::Narration, true);
    mixer.PlayOneShot(A, a, AudioBus::Narration);
    mixer.Play(B, &b, AudioBus::Narration, true);
    EXPECT_EQ(Render(mixer, 50).back(), 0.625f);
    mixer.Stop(A);
    mixer.Stop(C);  // a source that plays nothing
    const std::vector<float> out = Render(mixer, 1000);
    for (std::size_t i = 0; i < out.size(); ++i)
        ASSERT_NEAR(out[i], 0.125f + (i < FadeFrames ? 0.5f * Fade(i) : 0.0f), 1e-6)
            << "frame " << i;
    EXPECT_LE(LargestStep(out), 0.5f / FadeFrames + 1e-6f);
    EXPECT_EQ(mixer.Voices(), 1u);
}

// Music at 0.5 throughout; a silent narration of `narrationFrames` starts after 1000 frames.
std::vector<float> DuckedMusic(std::size_t narrationFrames, std::size_t block) {
    const DecodedClip music = Clip(Constant(777, 0.5f));
    // Silence still ducks: the music's level follows whether a narration plays, not how loud it
    // is. A silent one leaves the output showing the music's gain alone.
    const DecodedClip narration = Clip(Constant(narrationFrames, 0.0f));
    Mixer mixer({Rate, 1});
    mixer.Play(A, &music, AudioBus::Music, true);
    std::vector<float> out = Render(mixer, 1000, block);
    mixer.Play(B, &narration, AudioBus::Narration, false);
    const std::vector<float> rest = Render(mixer, 20000, block);
    out.insert(out.end(), rest.begin(), rest.end());
    return out;
}

TEST(MixerTest, MusicDucksWhileANarrationPlaysWithoutAClick) {
    constexpr std::size_t narration = 9600;  // 200 ms
    const std::vector<float> out = DuckedMusic(narration, 480);
    const float step = 0.7f / DuckFrames;
    for (std::size_t i = 0; i < out.size(); ++i) {
        // The gain moves from the narration's first frame: 1000 is at 1 - step, and 5799 reaches
        // 0.3. It turns back at 10600, the first frame after the narration, and is at 1 again on
        // 15399.
        float duck = 1;
        if (i >= 1000 && i < 1000 + narration)
            duck = std::max(0.3f, 1 - static_cast<float>(i - 1000 + 1) * step);
        else if (i >= 1000 + narration)
            duck = std::min(1.0f, 0.3f + static_cast<float>(i - 1000 - narration + 1) * step);
        ASSERT_NEAR(out[i], 0.5f * duck, 1e-6) << "frame " << i;
    }
    // Settled levels are exact: down within the ramp's time, and all the way back after it.
    for (std::size_t i = 1000 + DuckFrames + 1; i < 1000 + narration; ++i)
        ASSERT_EQ(out[i], 0.5f * Mixer::DuckLevel) << "frame " << i;
    for (std::size_t i = 1000 + narration + DuckFrames + 1; i < out.size(); ++i)
        ASSERT_EQ(out[i], 0.5f) << "frame " << i;
    EXPECT_LE(LargestStep(out), 0.5f * step * 1.01f);
}

TEST(MixerTest, TheOutputDependsOnFramesNotOnBlockSizes) {
    // 3000 frames are fewer than the ramp's 4800, so the gain turns back on its way, at 1 - 3000 *
    // 0.7 / 4800 = 0.5625. A block of 4096 holds both the start and the end of the narration, so
    // the gain has to follow frames and not blocks.
    const std::vector<float> reference = DuckedMusic(3000, 480);
    for (const std::size_t block : {1u, 7u, 512u, 4096u}) {
        SCOPED_TRACE(block);
        EXPECT_EQ(DuckedMusic(3000, block), reference);
    }
}

TEST(MixerTest, VolumesAndMutesSetEachBusLevel) {
    struct Case {
        AudioBus bus;
        float volume;
        bool muted;
        float level;
    };
    // Volumes are held between 0 and 1, so 2 plays like 1 and -1 is silent, and a mute wins over
    // the volume.
    constexpr Case cases[] = {
        {AudioBus::Music, 1.0f, false, 0.5f},        {AudioBus::Music, 0.5f, false, 0.25f},
        {AudioBus::Music, 0.5f, true, 0.0f},         {AudioBus::Music, 2.0f, false, 0.5f},
        {AudioBus::Narration, 0.25f, false, 0.125f}, {AudioBus::Narration, 1.0f, true, 0.0f},
        {AudioBus::Narration, -1.0f, false, 0.0f},
    };
    const DecodedClip clip = Clip(Constant(1000, 0.5f));
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.bus == AudioBus::Music ? "music " : "narration ")
                                        << c.volume << (c.muted ? " muted" : ""));
        Mixer mixer({Rate, 1});
        mixer.SetVolume(c.bus, c.volume);
        mixer.SetMuted(c.bus, c.muted);
        mixer.Play(A, &clip, c.bus, true);
        // A bus that was silent takes its level at once: there is nothing to click.
        const std::vector<float> out = Render(mixer, 600);
        for (std::size_t i = 0; i < out.size(); ++i) ASSERT_EQ(out[i], c.level) << "frame " << i;
    }
}

TEST(MixerTest, AVolumeChangeWhilePlayingRampsWithoutAClick) {
    const DecodedClip clip = Clip(Constant(1000, 0.5f));
    Mixer mixer({Rate, 1});
    mixer.Play(A, &clip, AudioBus::Music, true);
    std::vector<float> out = Render(mixer, 100);
    mixer.SetVolume(AudioBus::Music, 0.5f);
    const std::vector<float> lower = Render(mixer, 1000);
    for (std::size_t i = 0; i < GainFrames / 2; ++i)
        ASSERT_NEAR(lower[i], 0.5f * (1 - static_cast<float>(i + 1) / GainFrames), 1e-5)
            << "frame " << i;
    EXPECT_EQ(lower.back(), 0.25f);
    mixer.SetMuted(AudioBus::Music, true);
    const std::vector<float> muted = Render(mixer, 1000);
    EXPECT_EQ(muted.back(), 0.0f);
    out.insert(out.end(), lower.begin(), lower.end());
    out.insert(out.end(), muted.begin(), muted.end());
    // The three renders are joined first, so a jump between two of them, where a change takes
    // effect, counts too. The ramp may move the 0.5 signal by 0.5 / 480 a frame.
    EXPECT_LE(LargestStep(out), 0.5f / GainFrames + 1e-6f);
}

TEST(MixerTest, ThePlayingNarrationIsTheOneStartedLast) {
    const DecodedClip first = Clip(Constant(2000, 0.1f), 1, "audio/first.wav");
    const DecodedClip second = Clip(Constant(1000, 0.1f), 1, "audio/second.wav");
    const DecodedClip music = Clip(Constant(100, 0.1f), 1, "audio-music/theme.wav");
    Mixer mixer({Rate, 1});
    EXPECT_EQ(mixer.PlayingNarration(), nullptr);
    mixer.Play(A, &first, AudioBus::Narration, false);
    mixer.Play(C, &music, AudioBus::Music, true);
    Render(mixer, 100);
    EXPECT_EQ(mixer.PlayingNarration(), &first);
    mixer.PlayOneShot(B, second, AudioBus::Narration);
    Render(mixer, 100);
    EXPECT_EQ(mixer.PlayingNarration(), &second);
    mixer.Stop(B);  // fading out, no longer what is said
    Render(mixer, 10);
    EXPECT_EQ(mixer.PlayingNarration(), &first);
    // The first clip has played 210 of its 2000 frames and ends here. The looping music is the one
    // voice left, and it is not reported as a narration.
    Render(mixer, 2000);
    EXPECT_EQ(mixer.PlayingNarration(), nullptr);
    EXPECT_EQ(mixer.Voices(), 1u);
}

TEST(MixerTest, AVoiceBeyondTheLimitTakesTheOldestOnesPlace) {
    const DecodedClip oldest = Clip(Constant(1000, 0.5f));
    const DecodedClip other = Clip(Constant(1000, 1.0f / 128));
    Mixer mixer({Rate, 1});
    mixer.PlayOneShot(A, oldest, AudioBus::Music);
    for (std::size_t i = 0; i < Mixer::MaxVoices; ++i) mixer.PlayOneShot(B, other, AudioBus::Music);
    // The displaced voice goes without a fade: at this tenth frame a fade would still add 0.5 *
    // 230/240. The others add 1/128 each, a power of two, so the sum is exact.
    EXPECT_EQ(Render(mixer, 10).back(), Mixer::MaxVoices / 128.0f);
    EXPECT_EQ(mixer.Voices(), Mixer::MaxVoices);
}

TEST(MixerTest, CommandsBeyondTheQueueAreRefusedUntilTheNextRender) {
    Mixer mixer({Rate, 1});
    // A stop for a source that plays nothing still takes a place in the queue. Rendering a single
    // frame is enough to make room again.
    for (std::size_t i = 0; i < Mixer::QueueCapacity; ++i) ASSERT_TRUE(mixer.Stop(A));
    EXPECT_FALSE(mixer.Stop(A));
    Render(mixer, 1);
    EXPECT_TRUE(mixer.Stop(A));
}

TEST(MixerTest, StereoFramesStayInterleavedAndTheSumIsClamped) {
    const DecodedClip clip = Clip({0.75f, -0.25f, 0.5f, -0.5f}, 2);
    Mixer mixer({Rate, 2});
    mixer.Play(A, &clip, AudioBus::Narration, true);
    mixer.Play(B, &clip, AudioBus::Narration, true);
    const std::vector<float> out = Render(mixer, 4, 3);
    // The sums are 1.5, -0.5, 1 and -1, and only 1.5 is cut, to 1. Blocks of three frames split
    // the two-frame loop, so the second call has to go on from the clip's second frame.
    EXPECT_EQ(out, (std::vector<float>{1.0f, -0.5f, 1.0f, -1.0f, 1.0f, -0.5f, 1.0f, -1.0f}));
}

}  // namespace
}  // namespace arbook
