/*
 * Turns the app's plays and stops into mixer commands, fetching each clip from the cache first and
 * choosing its bus from its path and loop flag. Failed sends all end in Check.
 */
#include "engine/audio/MixerAudioOutput.h"

#include "core/Services.h"

namespace arbook {
namespace {

SourceId IdOf(const AudioSource& source) {
    // The address is the identity, so two sources alive at once never share an id.
    return reinterpret_cast<SourceId>(&source);
}

}  // namespace

MixerAudioOutput::MixerAudioOutput(std::filesystem::path bundle, SoundDecoder& sounds, Logger& log,
                                   AudioFormat format, Decoding music, WorkerStart workerStart)
    : log_(log),
      music_(music),
      clips_(std::move(bundle), sounds, format, log, workerStart),
      mixer_(format) {}

AudioBus MixerAudioOutput::BusFor(std::string_view clip, bool loop) {
    return loop || clip.starts_with(MusicFolder) ? AudioBus::Music : AudioBus::Narration;
}

void MixerAudioOutput::Play(const AudioSource& source, const AssetPath& clip, bool loop) {
    const AudioBus bus = BusFor(clip.path, loop);
    const Decoding decoding = bus == AudioBus::Music ? music_ : Decoding::Now;
    // Get gives null for a clip that failed to decode; the command is sent even so, since it fades
    // out what the source was playing.
    Check(mixer_.Play(IdOf(source), clips_.Get(clip.path, decoding), bus, loop));
}

void MixerAudioOutput::PlayOneShot(const AudioSource& source, const AssetPath& clip) {
    // No clip means nothing to send here, as a one-shot replaces nothing.
    if (const DecodedClip* decoded = clips_.Get(clip.path))
        Check(mixer_.PlayOneShot(IdOf(source), *decoded, BusFor(clip.path, false)));
}

void MixerAudioOutput::Stop(const AudioSource& source) {
    Check(mixer_.Stop(IdOf(source)));
}

double MixerAudioOutput::ClipSeconds(const AssetPath& clip) {
    return clips_.Seconds(clip.path);
}

std::string_view MixerAudioOutput::PlayingNarration() const {
    const DecodedClip* playing = mixer_.PlayingNarration();
    return playing != nullptr ? std::string_view(playing->path) : std::string_view();
}

void MixerAudioOutput::Check(bool sent) {
    // Only a device that stopped pulling while the app went on sending can fill the queue.
    if (sent || reportedFull_) return;
    // Logged once per output, or a stalled device would add a line for each dropped command.
    reportedFull_ = true;
    log_.Error("audio: the mixer is not keeping up; plays and stops are being dropped");
}

}  // namespace arbook
