// Sources played through the mixer from a bundle on disk: which bus a clip takes, ducking of the
// music under a narration, the narration that plays now, and clip lengths.

#include "app/NativeBackends.h"
#include "engine/audio/MixerAudioOutput.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/support/RecordingLogger.h"
#include "tests/support/SoundFiles.h"
#include "tests/support/TempFolder.h"

namespace arbook {
namespace {

using test::Constant;
using test::WriteWav;

TEST(MixerAudioOutputTest, MusicIsWhatLoopsOrLiesUnderTheMusicFolder) {
    struct Case {
        const char* clip;
        bool loop;
        AudioBus bus;
    };
    constexpr Case cases[] = {
        {"audio-music/theme.wav", true, AudioBus::Music},
        {"audio-music/theme.wav", false, AudioBus::Music},
        {"audio/music.wav", true, AudioBus::Music},
        {"audio/en/skull/MainAudio.wav", false, AudioBus::Narration},
        {"audio/en/quiz/riddle-lungs.wav", false, AudioBus::Narration},
        {"audio/audio-music/x.wav", false, AudioBus::Narration},
        {"audio-musical.wav", false, AudioBus::Narration},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.clip << (c.loop ? " looping" : ""));
        EXPECT_EQ(MixerAudioOutput::BusFor(c.clip, c.loop), c.bus);
    }
}

// What the output renders next, `frames` stereo frames in one go.
std::vector<float> Render(MixerAudioOutput& output, std::size_t frames) {
    std::vector<float> out(frames * 2);
    output.Mix().Render(out.data(), frames);
    return out;
}

TEST(MixerAudioOutputTest, ANarrationDucksTheMusicAndIsThePlayingNarration) {
    test::TempFolder bundle;
    // The formats of the bundle's clips: music at 11025 Hz, narrations at 22050 Hz, both mono.
    WriteWav(bundle.Path() / "audio-music/theme.wav", 11025, 1, Constant(11025, 0.5f),
             test::SampleFormat::Pcm16);
    WriteWav(bundle.Path() / "audio/en/a.wav", 22050, 1, Constant(11025, 0.25f),
             test::SampleFormat::Pcm16);
    test::RecordingLogger log;
    MixerAudioOutput output(bundle.Path(), NativeBackends().sounds, log);
    AudioSource music;
    AudioSource narration;

    output.Play(music, {"audio-music/theme.wav"}, true);
    EXPECT_EQ(Render(output, 1000).back(), 0.5f);
    EXPECT_EQ(output.PlayingNarration(), "");

    output.Play(narration, {"audio/en/a.wav"}, false);
    const std::vector<float> ducked = Render(output, 12000);  // 250 ms of a 500 ms narration
    EXPECT_EQ(output.PlayingNarration(), "audio/en/a.wav");
    EXPECT_NEAR(ducked.back(), 0.5f * Mixer::DuckLevel + 0.25f, 1e-6);
    EXPECT_EQ(ducked[ducked.size() - 2], ducked.back());  // both channels

    const std::vector<float> after = Render(output, 24000);
    EXPECT_EQ(output.PlayingNarration(), "");
    EXPECT_EQ(after.back(), 0.5f);

    output.Stop(music);
    EXPECT_EQ(Render(output, 480).back(), 0.0f);
    EXPECT_EQ(output.Mix().Voices(), 0u);
    EXPECT_TRUE(log.errors.empty());
}

TEST(MixerAudioOutputTest, ClipLengthsAreTheFilesOwnAndAMissingClipIsSilent) {
    test::TempFolder bundle;
    WriteWav(bundle.Path() / "audio/a.wav", 22050, 1, Constant(33075, 0.25f));
    test::RecordingLogger log;
    MixerAudioOutput output(bundle.Path(), NativeBackends().sounds, log);
    EXPECT_DOUBLE_EQ(output.ClipSeconds({"audio/a.wav"}), 1.5);

    AudioSource source;
    output.Play(source, {"audio/a.wav"}, false);
    Render(output, 100);
    // A restart on a clip that cannot be read ends the old clip and plays nothing.
    output.Play(source, {"audio/missing.wav"}, false);
    output.PlayOneShot(source, {"audio/missing.wav"});
    EXPECT_EQ(Render(output, 480).back(), 0.0f);
    EXPECT_EQ(output.Mix().Voices(), 0u);
    EXPECT_EQ(output.ClipSeconds({"audio/missing.wav"}), 0);
    ASSERT_EQ(log.errors.size(), 1u);
    EXPECT_EQ(log.errors[0].rfind("audio: audio/missing.wav: cannot be read", 0), 0u)
        << log.errors[0];
}

TEST(MixerAudioOutputTest, AMixerThatIsNotRenderedIsReportedOnce) {
    test::TempFolder bundle;
    test::RecordingLogger log;
    MixerAudioOutput output(bundle.Path(), NativeBackends().sounds, log);
    AudioSource source;
    for (std::size_t i = 0; i < Mixer::QueueCapacity + 10; ++i) output.Stop(source);
    ASSERT_EQ(log.errors.size(), 1u);
    EXPECT_EQ(log.errors[0],
              "audio: the mixer is not keeping up; plays and stops are being dropped");
}

}  // namespace
}  // namespace arbook
