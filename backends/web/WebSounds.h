#pragma once
// The bundle's sounds as the browser decoded them: the page fetches each sound a start or a book
// needs (through the web bundle's files.json) and decodes it with decodeAudioData before the app
// asks for it, handing the samples over with Give. A sound the page has not given is one the app
// cannot play yet, refused with one line as any undecodable file is. The samples are handed on
// at the first Decode (the engine's clip cache keeps its own copy, in the mixer's format): only
// the length stays here.

#include <map>
#include <string>

#include "engine/media/SoundDecoder.h"

namespace arbook {

class WebSounds final : public SoundDecoder {
  public:
    void Give(const std::filesystem::path& file, SoundSamples samples);
    // Only the length, for runs that play nothing (the runner's scripts).
    void GiveLength(const std::filesystem::path& file, double seconds);
    // The page could not fetch or decode the file: its reason, said when the app asks for it.
    void Refuse(const std::filesystem::path& file, std::string why);

    Result<double> Seconds(const std::filesystem::path& file) override;
    Result<SoundSamples> Decode(const std::filesystem::path& file, double maxSeconds) override;

  private:
    std::map<std::string, SoundSamples, std::less<>> sounds_;
    std::map<std::string, double, std::less<>> seconds_;
    std::map<std::string, std::string, std::less<>> refused_;
};

}  // namespace arbook
