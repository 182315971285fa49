#pragma once
// Sound files read with libsndfile: WAV, OGG, FLAC and the other formats it knows.

#include "engine/media/SoundDecoder.h"

namespace arbook {

class SndfileSounds final : public SoundDecoder {
  public:
    Result<double> Seconds(const std::filesystem::path& file) override;
    Result<SoundSamples> Decode(const std::filesystem::path& file, double maxSeconds) override;
};

}  // namespace arbook
