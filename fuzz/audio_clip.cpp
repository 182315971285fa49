// A sound file of the bundle whose length a clip's playing time comes from, read once per clip
// through libsndfile.

#include <cmath>

#include "app/NativeBackends.h"
#include "engine/runtime/HeadlessMedia.h"
#include "fuzz/FuzzSupport.h"
#include "tests/support/RecordingLogger.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace arbook;
    using namespace arbook::fuzz;
    WriteBytes(Scratch() / "clip.wav", Bytes(data, size));
    Transcript silent;
    test::RecordingLogger log;
    HeadlessMedia media(Scratch(), NativeBackends().sounds, silent, log);
    const double seconds = media.ClipSeconds({"clip.wav"});
    Require(std::isfinite(seconds) && seconds >= 0, "a clip length that is not a length");
    Require(log.errors.size() <= 1, "a clip is reported more than once");
    RequireErrorLines(log.errors, "audio: ");
    for (const auto& error : log.errors)
        Require(error.find("clip.wav") != std::string::npos, "an error does not name the clip");
    return 0;
}
