/*
 * Reads a whole WAV file into memory on each call and answers either its length or its samples as
 * floats. Seconds and Decode both start with Read, which walks the chunks and refuses what it
 * cannot take, so past it the rate and the channel count are at least 1. Nothing is kept between
 * calls.
 */
#pragma once
// Sound files for the portable tests: the 16-bit PCM WAV files that the tests and the bundle hold,
// read by their RIFF chunks. Nothing else is taken.

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "engine/media/SoundDecoder.h"

namespace arbook::test {

class WavSounds final : public SoundDecoder {
  public:
    Result<double> Seconds(const std::filesystem::path& file) override {
        Result<Wav> wav = Read(file);
        if (!wav) return Failure(wav.Errors());
        return static_cast<double>(wav->frames) / wav->rate;
    }

    Result<SoundSamples> Decode(const std::filesystem::path& file, double maxSeconds) override {
        Result<Wav> wav = Read(file);
        if (!wav) return Failure("cannot be read (" + wav.Error() + ")");
        // Compared in frames, before any sample is converted: at 44100 a second and a limit of 2
        // s, 88200 frames pass and 88201 do not.
        if (static_cast<double>(wav->frames) > maxSeconds * wav->rate)
            return Failure("longer than " + std::to_string(static_cast<int>(maxSeconds)) +
                           " s, not played");
        SoundSamples decoded{{}, wav->frames, wav->channels, wav->rate};
        decoded.samples.reserve(wav->data.size() / 2);
        // Each pair of bytes is a signed sample, low byte first: 00 80 gives 32768, which wraps to
        // -32768 and becomes -1.0. An odd last byte is dropped.
        for (std::size_t i = 0; i + 1 < wav->data.size(); i += 2) {
            const auto low = static_cast<std::uint8_t>(wav->data[i]);
            const auto high = static_cast<std::uint8_t>(wav->data[i + 1]);
            const auto sample = static_cast<std::int16_t>(low | (high << 8));
            decoded.samples.push_back(static_cast<float>(sample) / 32768.0f);
        }
        return decoded;
    }

  private:
    struct Wav {
        int rate = 0;
        int channels = 0;
        std::size_t frames = 0;
        std::string data;
    };

    // Little-endian number, built from its last byte down: 44 AC 00 00 gives 0xAC44, 44100. The
    // caller keeps at + size within bytes, and size at most 4.
    static std::uint32_t Le(std::string_view bytes, std::size_t at, std::size_t size) {
        std::uint32_t value = 0;
        for (std::size_t i = size; i-- > 0;)
            value = (value << 8) | static_cast<std::uint8_t>(bytes[at + i]);
        return value;
    }

    static Result<Wav> Read(const std::filesystem::path& file) {
        std::ifstream in(file, std::ios::binary);
        if (!in) return Failure("System error : No such file or directory.");
        const std::string bytes{std::istreambuf_iterator<char>(in),
                                std::istreambuf_iterator<char>()};
        const std::string_view view = bytes;
        if (view.size() < 12 || view.substr(0, 4) != "RIFF" || view.substr(8, 4) != "WAVE")
            return Failure("Format not recognised.");
        Wav wav;
        int bits = 0;
        bool format = false;
        for (std::size_t at = 12; at + 8 <= view.size();) {
            const std::string_view id = view.substr(at, 4);
            const std::size_t size = Le(view, at + 4, 4);
            const std::size_t body = at + 8;
            // The loop condition keeps body within the file, so the subtraction cannot wrap. A
            // chunk that claims more than is left ends the walk, and what was read before it still
            // counts.
            if (size > view.size() - body) break;
            if (id == "fmt " && size >= 16) {
                format = Le(view, body, 2) == 1;
                wav.channels = static_cast<int>(Le(view, body + 2, 2));
                wav.rate = static_cast<int>(Le(view, body + 4, 4));
                bits = static_cast<int>(Le(view, body + 14, 2));
            } else if (id == "data") {
                wav.data = bytes.substr(body, size);
            }
            // Chunks start on even offsets: a body of 5 bytes is followed by one of padding.
            at = body + size + (size % 2);
        }
        if (!format || bits != 16 || wav.channels < 1 || wav.rate < 1)
            return Failure("Format not recognised.");
        wav.frames = wav.data.size() / (2 * static_cast<std::size_t>(wav.channels));
        return wav;
    }
};

}  // namespace arbook::test
