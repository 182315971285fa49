/*
 * Keeps the stored sound settings and the mixer in step. Setters write to the settings first, then
 * Apply reads the values back and sends them on, so the mixer gets what a later start would load.
 * Since Apply queues mixer commands, construction and the volume and mute setters belong on the
 * app's thread.
 */
#include "engine/audio/SoundPreferences.h"

#include <algorithm>

namespace arbook {
namespace {

std::u16string_view VolumeKey(AudioBus bus) {
    return bus == AudioBus::Music ? SoundPreferences::MusicVolumeKey
                                  : SoundPreferences::NarrationVolumeKey;
}

std::u16string_view MuteKey(AudioBus bus) {
    return bus == AudioBus::Music ? SoundPreferences::MusicMuteKey
                                  : SoundPreferences::NarrationMuteKey;
}

}  // namespace

SoundPreferences::SoundPreferences(StoredSettings& settings, Mixer& mixer)
    : settings_(settings), mixer_(mixer) {
    Apply(AudioBus::Music);
    Apply(AudioBus::Narration);
}

int SoundPreferences::Volume(AudioBus bus) const {
    // Clamped on reading as well, since the stored number need not have come from SetVolume.
    return std::clamp(settings_.GetInt(VolumeKey(bus), MaxVolume), 0, MaxVolume);
}

void SoundPreferences::SetVolume(AudioBus bus, int volume) {
    settings_.SetInt(VolumeKey(bus), std::clamp(volume, 0, MaxVolume));
    Apply(bus);
}

bool SoundPreferences::Muted(AudioBus bus) const {
    return settings_.GetInt(MuteKey(bus), 0) != 0;
}

void SoundPreferences::SetMuted(AudioBus bus, bool muted) {
    // The volume has its own key and is left alone, so unmuting brings back the earlier level.
    settings_.SetInt(MuteKey(bus), muted ? 1 : 0);
    Apply(bus);
}

bool SoundPreferences::CaptionsOn() const {
    return settings_.GetInt(CaptionsKey, 1) != 0;
}

void SoundPreferences::SetCaptionsOn(bool on) {
    settings_.SetInt(CaptionsKey, on ? 1 : 0);
}

void SoundPreferences::Apply(AudioBus bus) {
    // The mixer takes 0 to 1, so a stored 35 is sent as 0.35.
    mixer_.SetVolume(bus, static_cast<float>(Volume(bus)) / static_cast<float>(MaxVolume));
    mixer_.SetMuted(bus, Muted(bus));
}

}  // namespace arbook
