// Sources played through the mixer from a bundle on disk: which bus a clip takes, ducking of the
// music under a narration, the narration that plays now, clip lengths, and music decoded on a
// worker thread.

#include "app/NativeBackends.h"
#include "engine/audio/MixerAudioOutput.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <fstream>
#include <mutex>
#include <thread>
#include <vector>

#include "tests/support/RecordingLogger.h"
#include "tests/support/SoundFiles.h"
#include "tests/support/TempFolder.h"

namespace arbook {
namespace {

using test::Constant;
using test::WriteWav;

// The platform's decoder, which holds every decode back until the test opens it: what a play
// asked for before its clip is decoded does is then the test's to see.
class HeldDecoder final : public SoundDecoder {
  public:
    Result<double> Seconds(const std::filesystem::path& file) override {
        return NativeBackends().sounds.Seconds(file);
    }
    Result<SoundSamples> Decode(const std::filesystem::path& file, double maxSeconds) override {
        std::unique_lock lock(mutex_);
        opened_.wait(lock, [this] { return open_; });
        return NativeBackends().sounds.Decode(file, maxSeconds);
    }
    void Open() {
        const std::lock_guard lock(mutex_);
        open_ = true;
        opened_.notify_all();
    }

  private:
    std::mutex mutex_;
    std::condition_variable opened_;
    bool open_ = false;
};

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

// Renders chunks of the mixer's size until `done` holds of what the last one left; all of them
// in order. The worker decodes meanwhile; a test that never sees `done` fails after 30 s.
template <typename Done>
std::vector<float> RenderUntil(MixerAudioOutput& output, Done done) {
    std::vector<float> all;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < deadline) {
        const std::vector<float> chunk = Render(output, Mixer::ChunkFrames);
        all.insert(all.end(), chunk.begin(), chunk.end());
        if (done(chunk)) return all;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ADD_FAILURE() << "the worker never finished";
    return all;
}

bool Sounds(const std::vector<float>& samples) {
    for (const float sample : samples)
        if (sample != 0) return true;
    return false;
}

TEST(MixerAudioOutputTest, MusicAskedForBeforeItsClipIsDecodedStartsFromItsBeginningOnceItIs) {
    test::TempFolder bundle;
    // At the mixer's format, so the samples played are the file's: no frame is 0, so the first
    // frame that sounds shows where the clip started.
    constexpr std::size_t themeFrames = 4800;
    const std::vector<float> theme = test::Samples(
        themeFrames * 2, [](std::size_t i) { return 0.25f + static_cast<float>(i % 997) / 4096; });
    WriteWav(bundle.Path() / "audio-music/theme.wav", 48000, 2, theme);
    WriteWav(bundle.Path() / "audio/en/a.wav", 48000, 2, Constant(960, 0.125f));
    HeldDecoder decoder;
    test::RecordingLogger log;
    MixerAudioOutput output(bundle.Path(), decoder, log, {}, Decoding::OnWorker);
    AudioSource music;
    AudioSource stopped;

    output.Play(music, {"audio-music/theme.wav"}, true);
    // A source that stops before the clip is there never sounds.
    output.Play(stopped, {"audio-music/theme.wav"}, true);
    output.Stop(stopped);
    EXPECT_FALSE(Sounds(Render(output, 4800)));
    EXPECT_EQ(output.Mix().Voices(), 1u);
    // Its length is the file's header's meanwhile.
    EXPECT_DOUBLE_EQ(output.ClipSeconds({"audio-music/theme.wav"}), 0.1);

    decoder.Open();
    const std::vector<float> rendered = RenderUntil(output, Sounds);
    const std::size_t start = static_cast<std::size_t>(
        std::find_if(rendered.begin(), rendered.end(), [](float s) { return s != 0; }) -
        rendered.begin());
    const std::vector<float> first(rendered.begin() + static_cast<std::ptrdiff_t>(start),
                                   rendered.end());
    EXPECT_EQ(start % (Mixer::ChunkFrames * 2), 0u);
    EXPECT_EQ(first, std::vector<float>(theme.begin(), theme.begin() + Mixer::ChunkFrames * 2));

    // From then on it plays on as any music: on to its end, round again, ducked under a
    // narration, which is decoded at once.
    const std::vector<float> rest = Render(output, themeFrames - Mixer::ChunkFrames + 1);
    EXPECT_EQ(std::vector<float>(rest.begin(), rest.end() - 2),
              std::vector<float>(theme.begin() + Mixer::ChunkFrames * 2, theme.end()));
    EXPECT_EQ(rest[rest.size() - 2], theme[0]);
    output.Play(stopped, {"audio/en/a.wav"}, false);
    EXPECT_EQ(output.PlayingNarration(), "");
    Render(output, 1);
    EXPECT_EQ(output.PlayingNarration(), "audio/en/a.wav");
    EXPECT_DOUBLE_EQ(output.ClipSeconds({"audio-music/theme.wav"}), 0.1);
    output.ReportFailures();
    EXPECT_TRUE(log.errors.empty());
}

TEST(MixerAudioOutputTest, TheBundlesMusicDecodedOnAWorkerSoundsAsDecodedAtOnce) {
    const std::filesystem::path bundle = ARBOOK_CONTENT_DIR;
    const AssetPath theme{"audio-music/theme.wav"};
    test::RecordingLogger log;
    MixerAudioOutput now(bundle, NativeBackends().sounds, log);
    MixerAudioOutput worker(bundle, NativeBackends().sounds, log, {}, Decoding::OnWorker);
    AudioSource source;
    now.Play(source, theme, true);
    worker.Play(source, theme, true);
    // Rendered until the worker's first sounding chunk (the theme sounds from its first chunk on):
    // from there on, a second of both the same.
    const std::vector<float> waited = RenderUntil(worker, Sounds);
    std::vector<float> heard(waited.end() - static_cast<std::ptrdiff_t>(Mixer::ChunkFrames * 2),
                             waited.end());
    const std::vector<float> rest = Render(worker, 48000 - Mixer::ChunkFrames);
    heard.insert(heard.end(), rest.begin(), rest.end());
    EXPECT_EQ(heard, Render(now, 48000));
    EXPECT_TRUE(Sounds(heard));
    EXPECT_TRUE(log.errors.empty());
}

TEST(MixerAudioOutputTest, MusicThatFailsToDecodeOnItsWorkerIsOneLineAndSilence) {
    test::TempFolder bundle;
    std::filesystem::create_directories(bundle.Path() / "audio-music");
    std::ofstream(bundle.Path() / "audio-music/theme.wav") << "RIFF, but no sound in it";
    test::RecordingLogger log;
    MixerAudioOutput output(bundle.Path(), NativeBackends().sounds, log, {}, Decoding::OnWorker);
    AudioSource music;

    output.Play(music, {"audio-music/theme.wav"}, true);
    const std::vector<float> rendered =
        RenderUntil(output, [&](const std::vector<float>&) { return output.Mix().Voices() == 0; });
    EXPECT_FALSE(Sounds(rendered));
    for (int frame = 0; frame < 3; ++frame) output.ReportFailures();
    // Asked for again, it is known not to decode: no second line, and silence.
    output.Play(music, {"audio-music/theme.wav"}, true);
    EXPECT_FALSE(Sounds(Render(output, 4800)));
    output.ReportFailures();
    EXPECT_EQ(output.ClipSeconds({"audio-music/theme.wav"}), 0);
    ASSERT_EQ(log.errors.size(), 1u);
    EXPECT_EQ(log.errors[0].rfind("audio: audio-music/theme.wav: cannot be ", 0), 0u)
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
