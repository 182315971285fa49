/*
 * Stands in for sound and video output by writing each play and stop to the transcript, with the
 * owner's path and, for a play, the clip. ClipSeconds alone touches the bundle's files, and it
 * remembers each answer by clip path.
 */
#include "engine/core/HeadlessMedia.h"

#include <sndfile.h>

#include "platform/Object.h"

namespace arbook {

HeadlessMedia::HeadlessMedia(std::filesystem::path bundle, Transcript& transcript, Logger& log)
    : bundle_(std::move(bundle)), transcript_(transcript), log_(log) {}

void HeadlessMedia::Play(const AudioSource& source, const AssetPath& clip, bool /*loop*/) {
    // Asking first saves building the owner's path, which climbs to the root, when nobody records
    // it.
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
    // Failures are remembered too: an unreadable clip logs one error, and later calls return 0
    // without opening it again.
    if (const auto known = lengths_.find(clip.path); known != lengths_.end()) return known->second;
    SF_INFO info{};
    SNDFILE* file = sf_open((bundle_ / clip.path).c_str(), SFM_READ, &info);
    double seconds = 0;
    // Without a handle, sf_strerror tells why the last open failed.
    if (file == nullptr) {
        log_.Error("audio: " + clip.path + ": cannot be read (" + sf_strerror(nullptr) + ")");
    } else {
        // A frame holds one sample for every channel, so the channel count plays no part: 88200
        // frames at 44100 per second give 2 seconds.
        if (info.samplerate > 0)
            seconds = static_cast<double>(info.frames) / static_cast<double>(info.samplerate);
        sf_close(file);
    }
    lengths_.emplace(clip.path, seconds);
    return seconds;
}

}  // namespace arbook
