#pragma once
// A clip as the mixer plays it: decoded once, at the mixer's rate and channel count, so that
// playing it is a copy of samples and nothing else.

#include <atomic>
#include <cstddef>
#include <string>
#include <vector>

namespace arbook {

struct AudioFormat {
    int rate = 48000;
    int channels = 2;
};

struct DecodedClip {
    // The clip's path in the bundle, as scene data names it.
    std::string path;
    // Interleaved frames of AudioFormat::channels samples in [-1, 1].
    std::vector<float> samples;
    std::size_t frames = 0;
    // The length of the file itself, at its own rate: what the app sees as the clip's length.
    double seconds = 0;
    // Null for a clip decoded before it was handed out. For one decoded on a worker thread, the
    // flag the worker sets once it has filled in the fields above (left empty when the file
    // cannot be decoded); until then only `path` may be read.
    const std::atomic<bool>* decoded = nullptr;
};

// Whether the clip's samples may be read now, from any thread.
inline bool Ready(const DecodedClip& clip) {
    return clip.decoded == nullptr || clip.decoded->load(std::memory_order_acquire);
}

}  // namespace arbook
