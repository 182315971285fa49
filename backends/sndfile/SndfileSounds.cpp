/*
 * Reads a sound's length from what libsndfile reports on opening, or decodes it whole into
 * interleaved float samples within a time limit. Each call opens the file anew and closes it
 * before returning.
 */
#include "backends/sndfile/SndfileSounds.h"

#include <sndfile.h>

#include <algorithm>

#include <string>

namespace arbook {

Result<double> SndfileSounds::Seconds(const std::filesystem::path& file) {
    SF_INFO info{};
    SNDFILE* sound = sf_open(file.c_str(), SFM_READ, &info);
    if (sound == nullptr) return Failure(sf_strerror(nullptr));
    double seconds = 0;
    // Without a usable sample rate the length stays 0 instead of dividing by zero.
    if (info.samplerate > 0)
        seconds = static_cast<double>(info.frames) / static_cast<double>(info.samplerate);
    sf_close(sound);
    return seconds;
}

Result<SoundSamples> SndfileSounds::Decode(const std::filesystem::path& file, double maxSeconds) {
    SF_INFO info{};
    SNDFILE* sound = sf_open(file.c_str(), SFM_READ, &info);
    if (sound == nullptr)
        return Failure(std::string("cannot be read (") + sf_strerror(nullptr) + ")");
    const auto channels = static_cast<std::size_t>(info.channels);
    // At 44100 frames a second, 2.5 seconds allow 110250 frames.
    const auto maxFrames = static_cast<std::size_t>(maxSeconds * info.samplerate);
    constexpr std::size_t chunk = 4096;
    SoundSamples decoded{{}, 0, info.channels, info.samplerate};
    // Room for what the header promises, so that a long clip is not copied as it grows; frames
    // are still read until the file ends.
    if (info.frames > 0)
        decoded.samples.reserve(
            (std::min(static_cast<std::size_t>(info.frames), maxFrames) + chunk) * channels);
    bool tooLong = false;
    for (;;) {
        // Makes room for one more chunk behind the frames already read: with 2 channels and 4096
        // frames done, the buffer grows to 16384 floats and reading goes on at index 8192.
        decoded.samples.resize((decoded.frames + chunk) * channels);
        const sf_count_t read =
            sf_readf_float(sound, decoded.samples.data() + decoded.frames * channels,
                           static_cast<sf_count_t>(chunk));
        if (read <= 0) break;
        decoded.frames += static_cast<std::size_t>(read);
        // A clip of exactly maxFrames passes; a longer one stops here, at most one chunk over.
        if (decoded.frames > maxFrames) {
            tooLong = true;
            break;
        }
    }
    // A read of 0 frames can be the end or an error, and the handle can tell which only before it
    // is closed.
    const int error = sf_error(sound);
    const std::string errorText = sf_strerror(sound);
    sf_close(sound);
    if (tooLong)
        return Failure("longer than " + std::to_string(static_cast<int>(maxSeconds)) +
                       " s, not played");
    if (error != SF_ERR_NO_ERROR) return Failure("cannot be decoded (" + errorText + ")");
    decoded.samples.resize(decoded.frames * channels);
    return decoded;
}

}  // namespace arbook
