#include "engine/runtime/HeadlessMedia.h"

#include <sndfile.h>

#include "core/Object.h"

namespace arbook {

HeadlessMedia::HeadlessMedia(std::filesystem::path bundle, Transcript& transcript, Logger& log)
    : bundle_(std::move(bundle)), transcript_(transcript), log_(log) {}

void HeadlessMedia::Play(const AudioSource& source, const AssetPath& clip, bool /*loop*/) {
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
    if (const auto known = lengths_.find(clip.path); known != lengths_.end()) return known->second;
    const SoundFile sound = OpenSoundFile(bundle_ / clip.path);
    if (sound.error) log_.Error("audio: " + clip.path + ": cannot be read (" + *sound.error + ")");
    lengths_.emplace(clip.path, sound.seconds);
    return sound.seconds;
}

SoundFile OpenSoundFile(const std::filesystem::path& file) {
    SF_INFO info{};
    SNDFILE* sound = sf_open(file.c_str(), SFM_READ, &info);
    if (sound == nullptr) return {0, sf_strerror(nullptr)};
    double seconds = 0;
    if (info.samplerate > 0)
        seconds = static_cast<double>(info.frames) / static_cast<double>(info.samplerate);
    sf_close(sound);
    return {seconds, std::nullopt};
}

}  // namespace arbook
