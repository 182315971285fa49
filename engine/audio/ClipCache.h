#pragma once
// The bundle's clips, each decoded once by the platform's sound decoder and converted to the
// mixer's format: channels mixed down or copied, the rate changed by linear interpolation.
// A clip stays in memory as long as the cache, so the mixer may hold plain pointers to it.

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/audio/DecodedClip.h"
#include "engine/media/SoundDecoder.h"

namespace arbook {

class Logger;

class ClipCache {
  public:
    // Longer clips are refused rather than decoded (10 minutes take 230 MB at 48 kHz stereo).
    static constexpr double MaxSeconds = 600;

    ClipCache(std::filesystem::path bundle, SoundDecoder& decoder, AudioFormat format, Logger& log);

    // The clip at `path` (relative to the bundle), decoded on first use; null for a file that
    // cannot be decoded, which is reported once on the log.
    const DecodedClip* Get(std::string_view path);

    const AudioFormat& Format() const { return format_; }

  private:
    std::unique_ptr<DecodedClip> Decode(std::string_view path);

    std::filesystem::path bundle_;
    SoundDecoder& decoder_;
    AudioFormat format_;
    Logger& log_;
    std::map<std::string, std::unique_ptr<DecodedClip>, std::less<>> clips_;
};

}  // namespace arbook
