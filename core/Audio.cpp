/*
 * Keeps each source's playing state in the runtime's time and tells the audio output when to start
 * and stop. Whether a clip still sounds is worked out from its start and length when asked, with
 * no word back from the output.
 */
#include "core/Audio.h"

#include <algorithm>

#include "core/Runtime.h"

namespace arbook {

void AudioSource::Register(TypeBuilder<AudioSource>& type) {
    type.OptionalField("clip", &AudioSource::clip)
        .Field("loop", &AudioSource::loop)
        .Field("playOnAwake", &AudioSource::playOnAwake)
        .Field("group", &AudioSource::group)
        .Op("Play", &AudioSource::Play)
        .Op("Stop", &AudioSource::Stop);
}

void AudioSource::Awake() {
    if (playOnAwake) Play();
}

// `Audible` reads the fields cleared below, so it has to be asked first.
void AudioSource::OnDestroy() {
    if (Audible()) Rt().Audio().Stop(*this);
    playing_ = false;
    oneShotsEnd_ = 0;
}

// Without a clip this returns before the group is touched, so its other sources keep playing.
void AudioSource::Play() {
    if (clip.path.empty()) return;
    if (!group.empty()) StopOthersOfGroup();
    playing_ = true;
    startedAt_ = Rt().Time();
    Rt().Audio().Play(*this, clip, loop);
}

void AudioSource::StopOthersOfGroup() {
    const Object* root = &Owner();
    while (root->Parent() != nullptr) root = root->Parent();
    root->ForEachDescendant([this](const Object& object) {
        for (std::size_t i = 0; i < object.ComponentCount(); ++i) {
            auto* other = dynamic_cast<AudioSource*>(&object.ComponentAt(i));
            if (other != nullptr && other != this && other->Alive() && other->group == group)
                other->Stop();
        }
    });
}

void AudioSource::Stop() {
    const bool wasAudible = Audible();
    playing_ = false;
    oneShotsEnd_ = 0;
    if (wasAudible) Rt().Audio().Stop(*this);
}

// The later end wins: a 3 s one-shot at time 10 ends at 13, and a 1 s one at time 11 leaves that
// 13 in place.
void AudioSource::PlayOneShot(const AssetPath& oneShot) {
    if (oneShot.path.empty()) return;
    // The output silences a source's one-shots with its clip, so a stop must know they sound.
    oneShotsEnd_ = std::max(oneShotsEnd_, Rt().Time() + Rt().Audio().ClipSeconds(oneShot));
    Rt().Audio().PlayOneShot(*this, oneShot);
}

bool AudioSource::Audible() const {
    return IsPlaying() || Rt().Time() < oneShotsEnd_;
}

// `playing_` stays true after a clip runs out; a 2 s clip started at 5 counts as playing until 7.
// A looping one plays until stopped.
bool AudioSource::IsPlaying() const {
    return playing_ && (loop || Rt().Time() - startedAt_ < ClipLength());
}

double AudioSource::ClipLength() const {
    return clip.path.empty() ? 0 : Rt().Audio().ClipSeconds(clip);
}

}  // namespace arbook
