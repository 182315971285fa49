#pragma once
// The listener's sound settings, kept in the stored settings: a volume (0 to 100) and a mute for
// each bus, and whether captions show. The window's controls call the setters; every change goes
// to the mixer at once and is written to disk with the runtime's next save.

#include <string_view>

#include "core/Services.h"
#include "engine/audio/Mixer.h"

namespace arbook {

class SoundPreferences {
  public:
    static constexpr std::u16string_view MusicVolumeKey = u"volume-music";
    static constexpr std::u16string_view MusicMuteKey = u"mute-music";
    static constexpr std::u16string_view NarrationVolumeKey = u"volume-narration";
    static constexpr std::u16string_view NarrationMuteKey = u"mute-narration";
    static constexpr std::u16string_view CaptionsKey = u"captions";
    static constexpr int MaxVolume = 100;

    // Gives the mixer the stored volumes and mutes.
    SoundPreferences(StoredSettings& settings, Mixer& mixer);

    // A stored volume outside 0 to 100 reads as the nearest end; no stored volume is 100.
    int Volume(AudioBus bus) const;
    // Clamped to 0 to 100.
    void SetVolume(AudioBus bus, int volume);
    // Unmuted unless stored as anything but 0.
    bool Muted(AudioBus bus) const;
    void SetMuted(AudioBus bus, bool muted);
    // On unless stored as 0.
    bool CaptionsOn() const;
    void SetCaptionsOn(bool on);

  private:
    void Apply(AudioBus bus);

    StoredSettings& settings_;
    Mixer& mixer_;
};

}  // namespace arbook
