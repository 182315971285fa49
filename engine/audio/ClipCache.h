#pragma once
// The bundle's clips, each decoded once by the platform's sound decoder and converted to the
// mixer's format: channels mixed down or copied, the rate changed by linear interpolation.
// A clip stays in memory as long as the cache, so the mixer may hold plain pointers to it.
//
// A long clip (the minute of music the first screen plays) may be decoded on a worker thread, so
// that the frame which asks for it does not wait for it: the clip is handed out at once, and the
// mixer starts it once Ready says its samples are there.

#include <atomic>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "engine/audio/DecodedClip.h"
#include "engine/media/SoundDecoder.h"

namespace arbook {

class Logger;

// How a clip asked for the first time is decoded: within the call, or on a worker thread while
// the call returns. A decoder that a worker may use must allow decoding two files at once.
enum class Decoding { Now, OnWorker };

// What a worker runs before it decodes: the platform's way to make it give way to the app's
// threads, so that on one core the first screen does not share its core with the music.
using WorkerStart = void (*)();

class ClipCache {
  public:
    // Longer clips are refused rather than decoded (10 minutes take 230 MB at 48 kHz stereo).
    static constexpr double MaxSeconds = 600;

    ClipCache(std::filesystem::path bundle, SoundDecoder& decoder, AudioFormat format, Logger& log,
              WorkerStart workerStart = nullptr);
    // Waits for the workers still decoding, which write into the cache's clips.
    ~ClipCache();
    ClipCache(const ClipCache&) = delete;
    ClipCache& operator=(const ClipCache&) = delete;

    // The clip at `path` (relative to the bundle), decoded on first use as `decoding` says; null
    // for a file known not to decode, which is reported once on the log. A clip still decoding
    // on a worker is handed out all the same, not Ready yet.
    const DecodedClip* Get(std::string_view path, Decoding decoding = Decoding::Now);

    // The clip's length in seconds, 0 for a file that cannot be decoded; for a clip still
    // decoding, the length its file's header gives.
    double Seconds(std::string_view path);

    // Logs the clips that a worker found it cannot decode, one line each; from the app's thread,
    // which the log belongs to. Never waits for a worker.
    void ReportFailures();

    const AudioFormat& Format() const { return format_; }

  private:
    struct Entry {
        DecodedClip clip;
        std::atomic<bool> decoded{false};
        // Written by whoever decodes, read once `decoded` is set.
        bool failed = false;
        std::string error;
        std::optional<double> headerSeconds;  // asked for while it was decoding
    };

    // Fills in the entry's clip, or its error; touches nothing else of the cache, as a worker
    // runs it.
    void Decode(Entry& entry) const;

    std::filesystem::path bundle_;
    SoundDecoder& decoder_;
    AudioFormat format_;
    Logger& log_;
    WorkerStart workerStart_;
    std::map<std::string, std::unique_ptr<Entry>, std::less<>> clips_;
    // Clips given to a worker whose failure, if any, has not been reported yet.
    std::vector<Entry*> onWorkers_;
    std::vector<std::thread> workers_;
};

}  // namespace arbook
