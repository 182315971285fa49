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
    sounds_[Key(file)] = std::move(samples);
}

void WebSounds::Refuse(const std::filesystem::path& file, std::string why) {
    refused_[Key(file)] = std::move(why);
}

Result<double> WebSounds::Seconds(const std::filesystem::path& file) {
    const auto found = sounds_.find(Key(file));
    if (found == sounds_.end()) {
        const auto refused = refused_.find(Key(file));
        return Failure(refused != refused_.end() ? refused->second
                                                 : std::string("not loaded by the page yet"));
    }
    const SoundSamples& sound = found->second;
    return sound.rate > 0 ? static_cast<double>(sound.frames) / sound.rate : 0.0;
}

Result<SoundSamples> WebSounds::Decode(const std::filesystem::path& file, double maxSeconds) {
    const Result<double> seconds = Seconds(file);
    if (!seconds) return Failure("cannot be decoded (" + seconds.Errors().front() + ")");
    if (*seconds > maxSeconds) {
        std::ostringstream line;
        line << "longer than " << maxSeconds << " s, not played";
        return Failure(line.str());
    }
    return sounds_.find(Key(file))->second;
}

}  // namespace arbook
