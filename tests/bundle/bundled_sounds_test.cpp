// What the bundle's sounds sound like, measured from the built files: the music loops without a
// click, the quiz's sounds reach a phone's speaker, and the narrations are spoken at a child's
// pace.

#include <sndfile.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstddef>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

namespace arbook {
namespace {

namespace fs = std::filesystem;

// Measures built sounds as numbers and holds them to limits. Read() decodes a clip with libsndfile
// into interleaved floats, Channel() pulls one channel out, and RmsDb() and BandShare(), which
// runs Fft(), turn samples into a level or a share of energy. The source tree supplies the list of
// scores and the documentation, the build tree the clips. Two tests run Python tools that check
// the tables in docs/content-build.md against the build, and the narration limits are then applied
// to the rows that PaceTable() parses from that document.
const fs::path kSourceDir = ARBOOK_SOURCE_DIR;
const fs::path kBuilt = ARBOOK_CONTENT_DIR;

struct Sound {
    int rate = 0;
    int channels = 0;
    std::vector<float> samples;  // interleaved
    // A frame is one sample from each channel, so 8 samples in stereo are 4 frames. It divides by
    // `channels`, which must not be zero.
    std::size_t Frames() const { return samples.size() / static_cast<std::size_t>(channels); }
};

// Decodes the whole file into memory. A file that won't open is recorded as a failure and gives a
// Sound with zero rate and channels; ADD_FAILURE() is used because GoogleTest's fatal assertions
// can't stand in a function that returns a value.
Sound Read(const fs::path& file) {
    // libsndfile wants the format field zero when a file is opened for reading.
    SF_INFO info{};
    SNDFILE* in = sf_open(file.c_str(), SFM_READ, &info);
    if (in == nullptr) {
        ADD_FAILURE() << "cannot read " << file;
        return {};
    }
    Sound sound{info.samplerate, info.channels,
                std::vector<float>(static_cast<std::size_t>(info.frames * info.channels))};
    // The count is in frames, not samples, which is why the buffer was sized to frames times
    // channels first.
    sf_readf_float(in, sound.samples.data(), info.frames);
    sf_close(in);
    return sound;
}

// Takes every `channels`-th sample starting at `channel`: channel 1 of a stereo sound is samples
// 1, 3, 5 and so on. `channel` must be below the sound's channel count.
std::vector<float> Channel(const Sound& sound, int channel) {
    std::vector<float> out(sound.Frames());
    for (std::size_t i = 0; i < out.size(); ++i)
        out[i] = sound.samples[i * static_cast<std::size_t>(sound.channels) +
                               static_cast<std::size_t>(channel)];
    return out;
}

// Ten times the log of the mean square is the RMS level in decibels: a steady 0.1 has a mean
// square of 0.01, so -20 dB. The range must lie inside the samples and `count` must not be zero.
double RmsDb(const std::vector<float>& samples, std::size_t from, std::size_t count) {
    double sum = 0;
    for (std::size_t i = from; i < from + count; ++i) sum += double(samples[i]) * samples[i];
    // The tiny addend keeps the logarithm finite: pure silence comes out as -200 dB.
    return 10 * std::log10(sum / static_cast<double>(count) + 1e-20);
}

// In place, radix 2; the size is a power of two.
void Fft(std::vector<std::complex<double>>& data) {
    const std::size_t n = data.size();
    // Reorders the data by bit-reversed index, which the in-place passes below rely on. `j` counts
    // up with its carry running from the top bit down: for n = 8, i = 1, 2, 3 pair with j = 4, 2,
    // 6.
    for (std::size_t i = 1, j = 0; i < n; ++i) {
        std::size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        // Swapping only when i < j moves a pair once; a second swap would put it back.
        if (i < j) std::swap(data[i], data[j]);
    }
    // Each pass joins pairs of finished half-length transforms into one of `length`. Nothing is
    // scaled, which does no harm in BandShare(), where the scale cancels in a ratio.
    for (std::size_t length = 2; length <= n; length <<= 1) {
        const double angle = -2 * std::numbers::pi / static_cast<double>(length);
        const std::complex<double> step(std::cos(angle), std::sin(angle));
        for (std::size_t start = 0; start < n; start += length) {
            std::complex<double> w(1);
            for (std::size_t k = 0; k < length / 2; ++k, w *= step) {
                const auto even = data[start + k];
                const auto odd = data[start + k + length / 2] * w;
                data[start + k] = even + odd;
                data[start + k + length / 2] = even - odd;
            }
        }
    }
}

// The share of a mono sound's energy between `low` and `high` Hz: Hann-windowed frames of 4096
// samples, half overlapping.
double BandShare(const std::vector<float>& samples, int rate, double low, double high) {
    // Fft() needs a power of two. Samples after the last full frame are not measured, and a sound
    // shorter than one frame gives a share of 0.
    constexpr std::size_t size = 4096;
    double band = 0;
    double all = 0;
    for (std::size_t start = 0; start + size <= samples.size(); start += size / 2) {
        std::vector<std::complex<double>> frame(size);
        for (std::size_t i = 0; i < size; ++i) {
            // The window fades the frame's ends to zero; a hard cut there would smear energy into
            // other bins.
            const double hann =
                0.5 - 0.5 * std::cos(2 * std::numbers::pi * static_cast<double>(i) / size);
            frame[i] = samples[start + i] * hann;
        }
        Fft(frame);
        // Bin 0 is the constant offset, not sound, and for real input the upper half mirrors the
        // lower. At 44100 Hz the bins would lie about 10.8 Hz apart.
        for (std::size_t bin = 1; bin < size / 2; ++bin) {
            const double hz = static_cast<double>(bin) * rate / size;
            const double power = std::norm(frame[bin]);
            all += power;
            if (hz >= low && hz < high) band += power;
        }
    }
    // Silence has no energy to share out, and 0 / 0 would give NaN.
    return all > 0 ? band / all : 0;
}

std::vector<fs::path> Scores() {
    std::vector<fs::path> scores;
    for (const auto& entry : fs::directory_iterator(kSourceDir / "content/books/audio-music"))
        if (entry.path().extension() == ".score") scores.push_back(entry.path());
    return scores;
}

TEST(BundledMusic, EveryScoreIsAClipOfAMinuteOrMore) {
    const auto scores = Scores();
    // With no scores the loop would pass without checking a clip.
    ASSERT_FALSE(scores.empty());
    for (const auto& score : scores) {
        const fs::path clip = kBuilt / "audio-music" / score.filename().replace_extension(".wav");
        SCOPED_TRACE(clip.string());
        // symlink_status() looks at the link itself, where a plain is_regular_file(clip) would
        // follow it and accept its target.
        ASSERT_TRUE(fs::is_regular_file(fs::symlink_status(clip)));  // made, not linked
        const Sound sound = Read(clip);
        ASSERT_GT(sound.rate, 0);
        EXPECT_GE(static_cast<double>(sound.Frames()) / sound.rate, 60.0);
    }
}

TEST(BundledMusic, LoopsWithoutAClick) {
    for (const auto& score : Scores()) {
        const fs::path clip = kBuilt / "audio-music" / score.filename().replace_extension(".wav");
        SCOPED_TRACE(clip.string());
        const Sound sound = Read(clip);
        ASSERT_GT(sound.Frames(), 1u);
        // A twentieth of a second: 2205 frames at 44100 Hz.
        const auto edge = static_cast<std::size_t>(sound.rate / 20);
        for (int channel = 0; channel < sound.channels; ++channel) {
            const std::vector<float> samples = Channel(sound, channel);
            std::vector<float> steps(samples.size() - 1);
            for (std::size_t i = 0; i + 1 < samples.size(); ++i)
                steps[i] = std::abs(samples[i + 1] - samples[i]);
            const auto middle = steps.begin() + static_cast<std::ptrdiff_t>(steps.size() / 2);
            // Finds the median step without a full sort. It shuffles `steps`, so positions in it
            // no longer match positions in the clip.
            std::nth_element(steps.begin(), middle, steps.end());
            // A median is hardly moved by a few loud attacks, which would raise a mean and loosen
            // the limit on the seam.
            const float typical = steps[steps.size() / 2];
            // The step from the last sample back to the first is no bigger than a typical step.
            EXPECT_LE(std::abs(samples.front() - samples.back()), typical) << "channel " << channel;
            // And the music plays through the seam: no fade to silence hides a jump.
            EXPECT_GT(RmsDb(samples, 0, edge), -50.0);
            EXPECT_GT(RmsDb(samples, samples.size() - edge, edge), -50.0);
        }
    }
}

TEST(BundledQuizSounds, EveryOneReachesAPhoneSpeaker) {
    std::size_t sounds = 0;
    for (const auto& entry : fs::directory_iterator(kBuilt / "quiz/sounds")) {
        if (entry.path().extension() != ".wav") continue;
        SCOPED_TRACE(entry.path().string());
        const Sound sound = Read(entry.path());
        // BandShare() reads the samples as consecutive moments, so interleaved channels would give
        // false frequencies.
        ASSERT_EQ(sound.channels, 1);
        // A phone's small speaker plays little under 200 Hz.
        EXPECT_GE(BandShare(sound.samples, sound.rate, 200, 4000), 0.1);
        ++sounds;
    }
    // Guards against an empty or half-filled folder, for which the loop alone would pass.
    EXPECT_GE(sounds, 7u);
}

TEST(BundledQuizSounds, TheSpectraTableIsWhatTheBuiltSoundsMeasure) {
    const std::string command = "python3 '" + (kSourceDir / "tools/sound-spectra").string() +
                                "' '" + kBuilt.string() + "' --check '" +
                                (kSourceDir / "docs/content-build.md").string() + "'";
    EXPECT_EQ(std::system(command.c_str()), 0);
}

struct Pace {
    std::string clip;
    int words = 0;
    double wpm = 0;
    double shortestPause = -1;  // -1: one sentence
};

// The rows of the generated table in docs/content-build.md.
std::vector<Pace> PaceTable() {
    std::ifstream doc(kSourceDir / "docs/content-build.md");
    std::vector<Pace> rows;
    bool inTable = false;
    for (std::string line; std::getline(doc, line);) {
        if (line.starts_with("<!-- narration-pace: begin")) inTable = true;
        if (line.starts_with("<!-- narration-pace: end")) inTable = false;
        // The header row is skipped by its first cell; a separator row written as |--- fails the
        // test for a bar and a space.
        if (!inTable || !line.starts_with("| ") || line.starts_with("| clip")) continue;
        std::vector<std::string> cells;
        // Dropping the leading bar keeps the first cell from being empty. The loop then strips one
        // character of padding from both ends, so " 12 " becomes "12"; cells must be padded this
        // way.
        std::stringstream row(line.substr(1));
        for (std::string cell; std::getline(row, cell, '|');)
            cells.push_back(cell.substr(1, cell.size() - 2));
        if (cells.size() < 5) continue;
        Pace pace{cells[0], std::stoi(cells[1]), std::stod(cells[3])};
        // The dash marks a clip with no pause to measure. It leaves the -1 in place, since
        // std::stod() would throw on it.
        if (cells[4] != "–") pace.shortestPause = std::stod(cells[4]);
        rows.push_back(pace);
    }
    return rows;
}

TEST(BundledNarrations, ThePaceTableIsWhatTheBuiltClipsMeasure) {
    const std::string command = "python3 '" + (kSourceDir / "tools/narration-pace").string() +
                                "' '" + kBuilt.string() + "' --check '" +
                                (kSourceDir / "docs/content-build.md").string() + "'";
    EXPECT_EQ(std::system(command.c_str()), 0);
}

// Takes its figures from the document, not the clips, so it means something only while
// ThePaceTableIsWhatTheBuiltClipsMeasure passes too.
TEST(BundledNarrations, EnglishIsUnder165WordsAMinuteWithABreathBetweenSentences) {
    const auto rows = PaceTable();
    std::size_t english = 0;
    std::size_t sentences = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.clip);
        // A word or two (a quiz option read aloud) takes the time the word takes: a pace is a
        // sentence's.
        if (row.clip.starts_with("en/") && row.words >= 4) {
            EXPECT_LT(row.wpm, 165);
            ++english;
        }
        // Unlike the pace, the pause is checked in rows of every language; the -1 of a single
        // sentence is left out.
        if (row.shortestPause >= 0) {
            EXPECT_GE(row.shortestPause, 0.4);
            ++sentences;
        }
    }
    // The organs' narrations at least, whatever else the books speak.
    EXPECT_GE(english, 130u);
    // Both floors also fail the test if the table's markers or layout change and few rows are
    // parsed.
    EXPECT_GT(sentences, 200u);
}

}  // namespace
}  // namespace arbook
