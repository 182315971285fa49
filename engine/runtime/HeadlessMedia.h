#pragma once
// Sound and video without a device: every play and stop goes to the transcript, and clip lengths
// come from the files' headers through the platform's sound decoder, read once per clip.

#include <filesystem>
#include <map>
#include <string>

#include "core/Audio.h"
#include "core/Video.h"
#include "engine/base/Transcript.h"
#include "engine/media/SoundDecoder.h"

namespace arbook {

class Logger;

class HeadlessMedia final : public AudioOutput, public VideoOutput {
  public:
    HeadlessMedia(std::filesystem::path bundle, SoundDecoder& sounds, Transcript& transcript,
                  Logger& log);

    void Play(const AudioSource& source, const AssetPath& clip, bool loop) override;
    void PlayOneShot(const AudioSource& source, const AssetPath& clip) override;
    void Stop(const AudioSource& source) override;
    double ClipSeconds(const AssetPath& clip) override;
    void Play(const VideoPlayer& player, const AssetPath& clip, bool loop) override;
    void Stop(const VideoPlayer& player) override;

  private:
    std::filesystem::path bundle_;
    SoundDecoder& sounds_;
    Transcript& transcript_;
    Logger& log_;
    std::map<std::string, double, std::less<>> lengths_;
};

}  // namespace arbook
