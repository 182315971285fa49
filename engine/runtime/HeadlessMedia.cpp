/*
 * Reports playback instead of performing it: plays and stops become transcript lines that name the
 * owning object's path, and for plays the clip's too. Clip lengths are real, though, read through
 * the decoder on first request and remembered in lengths_ for the life of the object.
 */
#include "engine/runtime/HeadlessMedia.h"

#include "core/Object.h"

namespace arbook {

HeadlessMedia::HeadlessMedia(std::filesystem::path bundle, SoundDecoder& sounds,
                             Transcript& transcript, Logger& log)
    : bundle_(std::move(bundle)), sounds_(sounds), transcript_(transcript), log_(log) {}

void HeadlessMedia::Play(const AudioSource& source, const AssetPath& clip, bool /*loop*/) {
    // Tested first so that no path is fetched or joined when the transcript is off.
    if (transcript_.Enabled())
        transcript_.Emit("audio play", source.Owner().Path() + " " + clip.path);
}

void HeadlessMedia::PlayOneShot(const AudioSource& source, const AssetPath& clip) {
    if (transcript_.Enabled())
        transcript_.Emit("audio oneshot", source.Owner().Path() + " " + clip.path);
}

void HeadlessMedia::Stop(const AudioSource& source) {
    if (transcript_.Enabled()) transcript_.Emit("audio stop", source.Owner().Path());
}

// The transcript keeps its fixed form; whether the clip loops shows only in the window.
void HeadlessMedia::Play(const VideoPlayer& player, const AssetPath& clip, bool /*loop*/) {
    if (transcript_.Enabled())
        transcript_.Emit("video play", player.Owner().Path() + " " + clip.path);
}

void HeadlessMedia::Stop(const VideoPlayer& player) {
    if (transcript_.Enabled()) transcript_.Emit("video stop", player.Owner().Path());
}

double HeadlessMedia::ClipSeconds(const AssetPath& clip) {
    // The key is the path as written, so two spellings of one file are read separately.
    if (const auto known = lengths_.find(clip.path); known != lengths_.end()) return known->second;
    const Result<double> seconds = sounds_.Seconds(bundle_ / clip.path);
    if (!seconds) log_.Error("audio: " + clip.path + ": cannot be read (" + seconds.Error() + ")");
    const double length = seconds ? *seconds : 0;
    // A failed read is stored as 0 as well, so a broken clip is logged once and later calls return
    // 0 without trying the file again.
    lengths_.emplace(clip.path, length);
    return length;
}

}  // namespace arbook
