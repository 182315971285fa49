#include "core/Audio.h"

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

void AudioSource::OnDestroy() {
    if (IsPlaying()) Rt().Audio().Stop(*this);
    playing_ = false;
}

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
    if (!playing_) return;
    const bool wasAudible = IsPlaying();
    playing_ = false;
    if (wasAudible) Rt().Audio().Stop(*this);
}

void AudioSource::PlayOneShot(const AssetPath& oneShot) {
    if (!oneShot.path.empty()) Rt().Audio().PlayOneShot(*this, oneShot);
}

bool AudioSource::IsPlaying() const {
    return playing_ && (loop || Rt().Time() - startedAt_ < ClipLength());
}

double AudioSource::ClipLength() const {
    return clip.path.empty() ? 0 : Rt().Audio().ClipSeconds(clip);
}

}  // namespace arbook
