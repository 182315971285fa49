#pragma once
// Sound files with given samples, written with libsndfile, and clips made in memory, for the
// mixer's tests.

#include <sndfile.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <numbers>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/audio/DecodedClip.h"

namespace arbook::test {

enum class SampleFormat { Float, Pcm16 };

// Interleaved `samples` of `channels` each as a WAV file at `rate`.
inline void WriteWav(const std::filesystem::path& file, int rate, int channels,
                     const std::vector<float>& samples, SampleFormat format = SampleFormat::Float) {
    std::filesystem::create_directories(file.parent_path());
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format =
        SF_FORMAT_WAV | (format == SampleFormat::Float ? SF_FORMAT_FLOAT : SF_FORMAT_PCM_16);
    SNDFILE* out = sf_open(file.c_str(), SFM_WRITE, &info);
    if (out == nullptr) throw std::runtime_error("cannot write " + file.string());
    sf_writef_float(out, samples.data(), static_cast<sf_count_t>(samples.size()) / channels);
    sf_close(out);
}

// `frames` mono samples, each `sample(i)`.
inline std::vector<float> Samples(std::size_t frames,
                                  const std::function<float(std::size_t)>& sample) {
    std::vector<float> samples(frames);
    for (std::size_t i = 0; i < frames; ++i) samples[i] = sample(i);
    return samples;
}

inline std::vector<float> Constant(std::size_t frames, float value) {
    return std::vector<float>(frames, value);
}

inline std::vector<float> Sine(std::size_t frames, int rate, double hertz, float amplitude) {
    return Samples(frames, [&](std::size_t i) {
        return amplitude * static_cast<float>(std::sin(2 * std::numbers::pi * hertz *
                                                       static_cast<double>(i) / rate));
    });
}

// A clip as the cache would make it, from interleaved samples already in the mixer's format.
inline DecodedClip Clip(std::vector<float> samples, int channels = 1,
                        std::string path = "clip.wav") {
    DecodedClip clip;
    clip.path = std::move(path);
    clip.frames = samples.size() / static_cast<std::size_t>(channels);
    clip.samples = std::move(samples);
    return clip;
}

}  // namespace arbook::test
