/*
 * Drives one mixer in either of two ways: through Pull, whose reads render on demand, or from a
 * timer that renders whatever a clock says is due and drops the samples. The constructor tries the
 * first and turns to GoSilent when there is no device, no common format or a failed start; the
 * state handler does the same when playing stops with an error later. silent_ marks that switch,
 * which is made at most once and not undone.
 */
#include "desktop/audio/QtAudioSink.h"

#include <QAudioFormat>
#include <QAudioSink>
#include <QIODevice>
#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/Services.h"
#include "engine/audio/Mixer.h"

namespace arbook {
namespace {

// The most frames rendered in one go. The scratch buffers are sized by it, so a larger request is
// split into several Render calls.
constexpr std::size_t ScratchFrames = Mixer::ChunkFrames;

std::string Describe(const QAudioDevice& device) {
    return "device " + device.description().toStdString() + " (" + device.id().toStdString() + ")";
}

// The end of a log line that begins with the device's description; NoError and values not listed
// read "stopped".
const char* Describe(QAudio::Error error) {
    switch (error) {
        case QAudio::NoError:
            break;
        case QAudio::OpenError:
            return "could not be opened";
        case QAudio::IOError:
            return "could not be written to";
        case QAudio::UnderrunError:
            return "ran out of samples";
        case QAudio::FatalError:
            return "failed";
    }
    return "stopped";
}

}  // namespace

// What the sink reads: every read renders the mixer, so there is always as much as it asks for.
class QtAudioSink::Pull final : public QIODevice {
  public:
    Pull(Mixer& mixer, QAudioFormat::SampleFormat format)
        : mixer_(mixer),
          channels_(static_cast<std::size_t>(mixer.Format().channels)),
          int16_(format == QAudioFormat::Int16),
          frameBytes_(channels_ * (int16_ ? sizeof(std::int16_t) : sizeof(float))),
          scratch_(ScratchFrames * channels_),
          converted_(int16_ ? ScratchFrames * channels_ : 0) {}

    bool isSequential() const override { return true; }
    // Promises a chunk at any time, as samples are made when read and none wait in a buffer.
    qint64 bytesAvailable() const override {
        return static_cast<qint64>(ScratchFrames * frameBytes_) + QIODevice::bytesAvailable();
    }

  protected:
    // Gives whole frames only. With two float channels a frame is 8 bytes, so a request for 4100
    // bytes renders 512 frames and returns 4096. A negative size counts as zero.
    qint64 readData(char* data, qint64 maxSize) override {
        const std::size_t frames =
            static_cast<std::size_t>(std::max<qint64>(maxSize, 0)) / frameBytes_;
        for (std::size_t done = 0; done < frames;) {
            const std::size_t count = std::min(frames - done, ScratchFrames);
            mixer_.Render(scratch_.data(), count);
            const std::size_t samples = count * channels_;
            // Copied rather than rendered in place: the sink's buffer need not be aligned for
            // floats.
            if (int16_) {
                // Full scale maps to the symmetric range: 1.0 becomes 32767 and -1.0 becomes
                // -32767.
                for (std::size_t i = 0; i < samples; ++i)
                    converted_[i] = static_cast<std::int16_t>(std::lrint(scratch_[i] * 32767.0f));
                std::memcpy(data + done * frameBytes_, converted_.data(), count * frameBytes_);
            } else {
                std::memcpy(data + done * frameBytes_, scratch_.data(), count * frameBytes_);
            }
            done += count;
        }
        return static_cast<qint64>(frames * frameBytes_);
    }
    qint64 writeData(const char* /*data*/, qint64 /*size*/) override { return -1; }

  private:
    Mixer& mixer_;
    std::size_t channels_;
    bool int16_;
    std::size_t frameBytes_;
    std::vector<float> scratch_;
    std::vector<std::int16_t> converted_;
};

QtAudioSink::QtAudioSink(Mixer& mixer, Logger& log, const QAudioDevice& device)
    : mixer_(mixer), log_(log) {
    if (device.isNull()) {
        GoSilent("no audio output device");
        return;
    }
    QAudioFormat format;
    format.setSampleRate(mixer.Format().rate);
    format.setChannelCount(mixer.Format().channels);
    format.setSampleFormat(QAudioFormat::Float);
    // Floats come first because the mixer renders them and they need no conversion. The check
    // below then tests whichever format was left set.
    if (!device.isFormatSupported(format)) format.setSampleFormat(QAudioFormat::Int16);
    if (!device.isFormatSupported(format)) {
        GoSilent(Describe(device) + " plays neither floats nor 16-bit samples at " +
                 std::to_string(format.sampleRate()) + " Hz in " +
                 std::to_string(format.channelCount()) + " channels");
        return;
    }
    pull_ = std::make_unique<Pull>(mixer, format.sampleFormat());
    pull_->open(QIODevice::ReadOnly);
    sink_ = std::make_unique<QAudioSink>(device, format);
    // A device that goes away later (unplugged, its server ended) leaves the app silent too.
    QObject::connect(sink_.get(), &QAudioSink::stateChanged, [this, device](QAudio::State state) {
        // A stop without an error is no reason to switch. Testing silent_ here and after start
        // keeps one failure, seen in both places, from being logged twice and connecting the timer
        // twice.
        if (state == QAudio::StoppedState && sink_->error() != QAudio::NoError && !silent_)
            GoSilent(Describe(device) + " " + Describe(sink_->error()));
    });
    sink_->start(pull_.get());
    if (sink_->error() != QAudio::NoError && !silent_)
        GoSilent(Describe(device) + " " + Describe(sink_->error()));
}

QtAudioSink::~QtAudioSink() {
    if (sink_) {
        // Disconnected first, so that the state change stop() causes cannot call back into an
        // object being destroyed.
        QObject::disconnect(sink_.get(), nullptr, nullptr, nullptr);
        sink_->stop();
    }
}

void QtAudioSink::GoSilent(const std::string& why) {
    silent_ = true;
    log_.Error("audio: " + why + "; the app runs silent");
    // Sized only here, since Pull renders into a buffer of its own.
    scratch_.resize(ScratchFrames * static_cast<std::size_t>(mixer_.Format().channels));
    silentTimer_.setTimerType(Qt::PreciseTimer);
    silentTimer_.setInterval(10);
    QObject::connect(&silentTimer_, &QTimer::timeout, [this] { SilentTick(); });
    silentClock_.start();
    silentTimer_.start();
}

// The clock, not the number of ticks, decides how much is rendered, so a late or lost tick is made
// up by the next. At 48000 Hz, 2.5 seconds give 2 * 48000 + 24000 = 120000 frames due in all, and
// silentFrames_ says how many of them are done.
void QtAudioSink::SilentTick() {
    // Seconds and their remainder apart, so that a long run does not overflow the product.
    constexpr std::uint64_t second = 1'000'000'000;
    const auto elapsed = static_cast<std::uint64_t>(silentClock_.nsecsElapsed());
    const auto rate = static_cast<std::uint64_t>(mixer_.Format().rate);
    const std::uint64_t due = elapsed / second * rate + elapsed % second * rate / second;
    while (silentFrames_ < due) {
        const auto count =
            static_cast<std::size_t>(std::min<std::uint64_t>(due - silentFrames_, ScratchFrames));
        mixer_.Render(scratch_.data(), count);
        silentFrames_ += count;
    }
}

}  // namespace arbook
