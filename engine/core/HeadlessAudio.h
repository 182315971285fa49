#pragma once
// Audio without a sound device: every play and stop goes to the transcript, and clip lengths come
// from the files (WAV, OGG, FLAC through libsndfile), read once per clip.

#include <filesystem>
#include <map>
#include <string>

#include "engine/core/Transcript.h"
#include "platform/Audio.h"

namespace arbook {

class Logger;

class HeadlessAudio final : public AudioOutput {
public:
    HeadlessAudio(std::filesystem::path bundle, Transcript& transcript, Logger& log);

    void Play(const AudioSource& source, const AssetPath& clip, bool loop) override;
    void PlayOneShot(const AudioSource& source, const AssetPath& clip) override;
    void Stop(const AudioSource& source) override;
    double ClipSeconds(const AssetPath& clip) override;

private:
    std::filesystem::path bundle_;
    Transcript& transcript_;
    Logger& log_;
    std::map<std::string, double, std::less<>> lengths_;
};

}  // namespace arbook
