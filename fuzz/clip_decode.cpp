// A sound file of the bundle decoded for the mixer: every sample through libsndfile, then mixed
// to stereo and interpolated to 48 kHz.

#include <cmath>

#include "app/NativeBackends.h"
#include "engine/audio/ClipCache.h"
#include "fuzz/FuzzSupport.h"
#include "tests/support/RecordingLogger.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace arbook;
    using namespace arbook::fuzz;
    WriteBytes(Scratch() / "clip.wav", Bytes(data, size));
    test::RecordingLogger log;
    // Made anew for each input, so no clip of an earlier one is found under the same name.
    ClipCache cache(Scratch(), NativeBackends().sounds, {48000, 2}, log);
    const DecodedClip* clip = cache.Get("clip.wav");
    RequireErrorLines(log.errors, "audio: clip.wav: ");
    // A null clip must come with exactly one error: a refusal without one, or a clip returned
    // along with one, breaks the promise.
    Require((clip == nullptr) == (log.errors.size() == 1), "a refusal without one error, or with");
    if (clip == nullptr) return 0;
    Require(clip->samples.size() == clip->frames * 2, "samples that are not whole stereo frames");
    Require(std::isfinite(clip->seconds) && clip->seconds >= 0 &&
                clip->seconds <= ClipCache::MaxSeconds,
            "a clip length that is not a length");
    // One frame of slack for rounding: 1000 frames at 44100 Hz last 1088.4 frames at 48 kHz, so
    // 1088 and 1089 both pass.
    Require(std::abs(static_cast<double>(clip->frames) / 48000 - clip->seconds) <= 1.0 / 48000,
            "a decoded length apart from the file's");
    // A NaN fails too, since no comparison with it holds.
    for (const float sample : clip->samples)
        Require(sample >= -1 && sample <= 1, "a sample beyond full scale");
    return 0;
}
