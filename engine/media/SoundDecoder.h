#pragma once
// Reading the bundle's sound files, which each platform does with decoders of its own (libsndfile
// on the desktop). The engine converts what a decoder hands back to the mixer's format itself.

#include <cstddef>
#include <filesystem>
#include <vector>

#include "core/Result.h"

namespace arbook {

// A sound file's samples as the file holds them: interleaved frames at its own rate and channel
// count, each sample a float (not yet limited to [-1, 1]: a float file may hold anything).
struct SoundSamples {
    std::vector<float> samples;
    std::size_t frames = 0;
    int channels = 1;
    int rate = 0;
};

class SoundDecoder {
  public:
    virtual ~SoundDecoder() = default;
    // The length the file's header gives, in seconds; else one line with the decoder's reason
    // ("Format not recognised." or the like), which the caller names the file around.
    virtual Result<double> Seconds(const std::filesystem::path& file) = 0;
    // Every frame of the file; the frame count of the header is not trusted, frames are read
    // until the file ends. A file longer than `maxSeconds` is refused rather than decoded whole.
    // Else one line that says what went wrong as the rest of a sentence that names the file:
    // "cannot be read (WHY)", "cannot be decoded (WHY)", "longer than 600 s, not played".
    virtual Result<SoundSamples> Decode(const std::filesystem::path& file, double maxSeconds) = 0;
};

}  // namespace arbook
