#include "engine/audio/ClipCache.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "core/Services.h"

namespace arbook {
namespace {

// Frames of `in` (inChannels each) with outChannels each: a mono target takes the mean of the
// channels, a mono file is copied to every channel, and otherwise channel c takes c modulo the
// file's count.
std::vector<float> MapChannels(std::vector<float> in, std::size_t frames, int inChannels,
                               int outChannels) {
    const auto inCount = static_cast<std::size_t>(inChannels);
    const auto outCount = static_cast<std::size_t>(outChannels);
    if (inCount == outCount) return in;
    std::vector<float> out(frames * outCount);
    for (std::size_t frame = 0; frame < frames; ++frame) {
        const float* from = in.data() + frame * inCount;
        float* to = out.data() + frame * outCount;
        if (outCount == 1) {
            float sum = 0;
            for (std::size_t c = 0; c < inCount; ++c) sum += from[c];
            to[0] = sum / static_cast<float>(inCount);
        } else {
            for (std::size_t c = 0; c < outCount; ++c) to[c] = from[c % inCount];
        }
    }
    return out;
}

std::size_t ResampledFrames(std::size_t frames, int fromRate, int toRate) {
    const auto from = static_cast<std::uint64_t>(fromRate);
    const auto to = static_cast<std::uint64_t>(toRate);
    return static_cast<std::size_t>((frames * to + from / 2) / from);
}

// Linear interpolation between the two file frames around each output frame's exact position
// (integer arithmetic, so the result does not drift over a long clip); past the last file frame
// the last one holds.
std::vector<float> Resample(const std::vector<float>& in, std::size_t frames, int channels,
                            int fromRate, int toRate) {
    const auto count = static_cast<std::size_t>(channels);
    const auto from = static_cast<std::uint64_t>(fromRate);
    const auto to = static_cast<std::uint64_t>(toRate);
    const std::size_t outFrames = ResampledFrames(frames, fromRate, toRate);
    std::vector<float> out(outFrames * count);
    // Output frame k lies at k * from / to file frames: whole frames `whole` and `part` / `to`
    // of one, stepped along without a division per frame (a minute of music is millions).
    std::uint64_t whole = 0, part = 0;
    const std::uint64_t stepWhole = from / to, stepPart = from % to;
    for (std::size_t frame = 0; frame < outFrames; ++frame) {
        const auto index = std::min(static_cast<std::size_t>(whole), frames - 1);
        const std::size_t next = std::min(index + 1, frames - 1);
        const auto fraction =
            static_cast<float>(static_cast<double>(part) / static_cast<double>(to));
        whole += stepWhole;
        part += stepPart;
        if (part >= to) {
            part -= to;
            ++whole;
        }
        for (std::size_t c = 0; c < count; ++c) {
            const float a = in[index * count + c];
            const float b = in[next * count + c];
            out[frame * count + c] = a + (b - a) * fraction;
        }
    }
    return out;
}

}  // namespace

ClipCache::ClipCache(std::filesystem::path bundle, SoundDecoder& decoder, AudioFormat format,
                     Logger& log, WorkerStart workerStart)
    : bundle_(std::move(bundle)),
      decoder_(decoder),
      format_(format),
      log_(log),
      workerStart_(workerStart) {}

ClipCache::~ClipCache() {
    for (std::thread& worker : workers_) worker.join();
}

const DecodedClip* ClipCache::Get(std::string_view path, Decoding decoding) {
    auto known = clips_.find(path);
    if (known == clips_.end()) {
        auto entry = std::make_unique<Entry>();
        entry->clip.path = std::string(path);
        Entry& added = *clips_.emplace(entry->clip.path, std::move(entry)).first->second;
        if (decoding == Decoding::OnWorker) {
            added.clip.decoded = &added.decoded;
            onWorkers_.push_back(&added);
            workers_.emplace_back([this, &added] {
                if (workerStart_ != nullptr) workerStart_();
                Decode(added);
                added.decoded.store(true, std::memory_order_release);
            });
            return &added.clip;
        }
        Decode(added);
        if (added.failed) log_.Error(added.error);
        known = clips_.find(path);
    }
    const Entry& entry = *known->second;
    if (!Ready(entry.clip)) return &entry.clip;
    return entry.failed ? nullptr : &entry.clip;
}

double ClipCache::Seconds(std::string_view path) {
    const DecodedClip* clip = Get(path);
    if (clip == nullptr) return 0;
    if (Ready(*clip)) return clip->seconds;
    Entry& entry = *clips_.find(path)->second;
    if (!entry.headerSeconds) {
        const Result<double> header = decoder_.Seconds(bundle_ / entry.clip.path);
        entry.headerSeconds = header ? *header : 0;
    }
    return *entry.headerSeconds;
}

void ClipCache::ReportFailures() {
    std::erase_if(onWorkers_, [this](const Entry* entry) {
        if (!Ready(entry->clip)) return false;
        if (entry->failed) log_.Error(entry->error);
        return true;
    });
}

void ClipCache::Decode(Entry& entry) const {
    DecodedClip& clip = entry.clip;
    Result<SoundSamples> read = decoder_.Decode(bundle_ / clip.path, MaxSeconds);
    if (!read) {
        entry.failed = true;
        entry.error = "audio: " + clip.path + ": " + read.Error();
        return;
    }
    SoundSamples& file = *read;
    // Float files may hold anything; the mixer takes samples within full scale, and a value
    // that is no number would turn the whole mix into noise.
    for (float& sample : file.samples)
        sample = std::isfinite(sample) ? std::clamp(sample, -1.0f, 1.0f) : 0;

    clip.seconds = static_cast<double>(file.frames) / static_cast<double>(file.rate);
    std::vector<float> samples =
        MapChannels(std::move(file.samples), file.frames, file.channels, format_.channels);
    if (file.frames > 0 && file.rate != format_.rate) {
        clip.samples = Resample(samples, file.frames, format_.channels, file.rate, format_.rate);
        clip.frames = ResampledFrames(file.frames, file.rate, format_.rate);
    } else {
        clip.samples = std::move(samples);
        clip.frames = file.frames;
    }
}

}  // namespace arbook
