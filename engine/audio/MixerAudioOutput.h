#pragma once
// The audio output of a run that plays sound: sources' plays and stops become the mixer's
// commands, clips come decoded from the cache, and clip lengths are the files' own, as in a
// headless run. A device (or a silent clock) renders the mixer.
//
// Which bus a clip plays on: the music bus when it loops or lies under audio-music/ in the bundle
// (the music keeper's looping theme), the narration bus otherwise (organ narrations, the quiz's
// spoken questions). Narrations duck the music and are what captions show.

#include <filesystem>
#include <string_view>

#include "core/Audio.h"
#include "engine/audio/ClipCache.h"
#include "engine/audio/Mixer.h"

namespace arbook {

class Logger;

class MixerAudioOutput final : public AudioOutput {
  public:
    static constexpr std::string_view MusicFolder = "audio-music/";

    MixerAudioOutput(std::filesystem::path bundle, SoundDecoder& sounds, Logger& log,
                     AudioFormat format = {}, Decoding music = Decoding::Now,
                     WorkerStart workerStart = nullptr);

    void Play(const AudioSource& source, const AssetPath& clip, bool loop) override;
    void PlayOneShot(const AudioSource& source, const AssetPath& clip) override;
    void Stop(const AudioSource& source) override;
    double ClipSeconds(const AssetPath& clip) override;

    static AudioBus BusFor(std::string_view clip, bool loop);

    // The bundle path of the narration that plays now (the one started last), empty when none:
    // what the captions look up.
    std::string_view PlayingNarration() const;

    // Logs the music clips found on their worker not to decode; from the app's thread, once a
    // frame. Never waits.
    void ReportFailures() { clips_.ReportFailures(); }

    Mixer& Mix() { return mixer_; }

  private:
    void Check(bool sent);

    Logger& log_;
    Decoding music_;
    ClipCache clips_;
    // After the cache: the mixer points into its clips.
    Mixer mixer_;
    bool reportedFull_ = false;
};

}  // namespace arbook
