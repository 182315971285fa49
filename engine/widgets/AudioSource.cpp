/*
 * Plays a component's clip through the runtime's audio service and judges from the runtime's
 * clock, not from the service, whether it still sounds.
 */
#include "platform/Audio.h"

#include "platform/Runtime.h"

namespace arbook {

void AudioSource::Register(TypeBuilder<AudioSource>& type) {
    type.OptionalField("clip", &AudioSource::clip)
        .Field("loop", &AudioSource::loop)
        .Field("playOnAwake", &AudioSource::playOnAwake);
}

void AudioSource::Awake() {
    if (playOnAwake) Play();
}

void AudioSource::OnDestroy() {
    if (IsPlaying()) Rt().Audio().Stop(*this);
    playing_ = false;
}

void AudioSource::Play() {
    if (clip.path.empty()) return;
    playing_ = true;
    startedAt_ = Rt().Time();
    Rt().Audio().Play(*this, clip, loop);
}

void AudioSource::Stop() {
    if (!playing_) return;
    // Asked before the flag falls, because IsPlaying is false without it.
    const bool wasAudible = IsPlaying();
    playing_ = false;
    if (wasAudible) Rt().Audio().Stop(*this);
}

void AudioSource::PlayOneShot(const AssetPath& oneShot) {
    if (!oneShot.path.empty()) Rt().Audio().PlayOneShot(*this, oneShot);
}

bool AudioSource::IsPlaying() const {
    // A clip that runs out leaves playing_ set: 2 seconds long and started at 10, it stops
    // counting at 12.
    return playing_ && (loop || Rt().Time() - startedAt_ < ClipLength());
}

double AudioSource::ClipLength() const {
    return clip.path.empty() ? 0 : Rt().Audio().ClipSeconds(clip);
}

}  // namespace arbook
