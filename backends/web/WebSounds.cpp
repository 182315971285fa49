/*
 * Answers for lengths and samples from three tables keyed by normalized path: samples, lengths and
 * refusals. Give, GiveLength and Refuse fill them, and Seconds and Decode answer at once from what
 * is there.
 */
#include "backends/web/WebSounds.h"

#include <sstream>

namespace arbook {

namespace {

std::string Key(const std::filesystem::path& file) {
    return file.lexically_normal().string();
}

}  // namespace

void WebSounds::Give(const std::filesystem::path& file, SoundSamples samples) {
    refused_.erase(Key(file));
    // 44100 frames at a rate of 22050 make 2 seconds; a rate of 0 gives length 0 instead of a
    // division by zero. Computed before the samples are moved away below.
    seconds_[Key(file)] =
        samples.rate > 0 ? static_cast<double>(samples.frames) / samples.rate : 0.0;
    sounds_[Key(file)] = std::move(samples);
}

void WebSounds::Refuse(const std::filesystem::path& file, std::string why) {
    refused_[Key(file)] = std::move(why);
}

void WebSounds::GiveLength(const std::filesystem::path& file, double seconds) {
    refused_.erase(Key(file));
    seconds_[Key(file)] = seconds;
}

Result<double> WebSounds::Seconds(const std::filesystem::path& file) {
    const auto found = seconds_.find(Key(file));
    // A known length wins over a refusal, so a reason given to Refuse shows only for a file
    // without one.
    if (found != seconds_.end()) return found->second;
    const auto refused = refused_.find(Key(file));
    return Failure(refused != refused_.end() ? refused->second
                                             : std::string("not loaded by the page yet"));
}

Result<SoundSamples> WebSounds::Decode(const std::filesystem::path& file, double maxSeconds) {
    const Result<double> seconds = Seconds(file);
    if (!seconds) return Failure("cannot be decoded (" + seconds.Errors().front() + ")");
    if (*seconds > maxSeconds) {
        std::ostringstream line;
        line << "longer than " << maxSeconds << " s, not played";
        return Failure(line.str());
    }
    // Samples are missing after an earlier Decode, and also when only GiveLength was called.
    const auto found = sounds_.find(Key(file));
    if (found == sounds_.end()) return Failure("cannot be decoded (handed on already)");
    SoundSamples samples = std::move(found->second);
    sounds_.erase(found);
    return samples;
}

}  // namespace arbook
