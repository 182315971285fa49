// The mixer's cost per 10 ms of audio (480 stereo frames at 48 kHz) with 8 voices: the music
// theme twice and six narrations, all looping so that every buffer mixes all eight, with the
// music ducked. Reported as a share of real time (the aim: under 2%) and heap allocations per
// buffer (there must be none: Render runs on the audio thread).

#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

#include "app/NativeBackends.h"
#include "bench/AllocationCounter.h"
#include "engine/audio/ClipCache.h"
#include "engine/audio/Mixer.h"
#include "engine/base/EngineLog.h"

namespace arbook {
namespace {

constexpr std::size_t Frames = 480;

void BM_MixerRender10ms(benchmark::State& state) {
    Transcript transcript;
    EngineLog log(transcript, nullptr, true);
    const AudioFormat format{48000, 2};
    ClipCache clips(ARBOOK_CONTENT_DIR, NativeBackends().sounds, format, log);
    Mixer mixer(format);
    const char* music = "audio-music/theme.wav";
    const char* narrations[] = {"audio/en/skull/MainAudio.wav",  "audio/en/heart/HeartAudio.wav",
                                "audio/hi/skull/MainAudio.wav",  "audio/hi/heart/AortaAudio.wav",
                                "audio/en/heart/AortaAudio.wav", "audio/en/quiz/riddle-lungs.wav"};
    SourceId source = 1;
    for (int i = 0; i < 2; ++i) mixer.Play(source++, clips.Get(music), AudioBus::Music, true);
    for (const char* narration : narrations)
        mixer.Play(source++, clips.Get(narration), AudioBus::Narration, true);
    mixer.SetVolume(AudioBus::Music, 0.8f);
    std::vector<float> out(Frames * 2);
    mixer.Render(out.data(), Frames);
    if (mixer.Voices() != 8) state.SkipWithError("a clip of the bundle did not decode");

    // Counted over renders of their own, apart from the benchmark's bookkeeping.
    constexpr int counted = 1000;
    const long before = bench::Allocations();
    for (int i = 0; i < counted; ++i) mixer.Render(out.data(), Frames);
    state.counters["allocations_per_buffer"] =
        static_cast<double>(bench::Allocations() - before) / counted;

    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        mixer.Render(out.data(), Frames);
        benchmark::DoNotOptimize(out.data());
    }
    const std::chrono::duration<double> spent = std::chrono::steady_clock::now() - start;
    const double audio = static_cast<double>(state.iterations()) * 0.01;
    state.counters["percent_of_real_time"] = 100 * spent.count() / audio;
}
BENCHMARK(BM_MixerRender10ms)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace arbook

BENCHMARK_MAIN();
