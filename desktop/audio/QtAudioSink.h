#pragma once
// Plays the mixer through Qt Multimedia's audio sink in pull mode: the sink asks for bytes and the
// mixer renders them, as floats or 16-bit integers, whichever the device takes. Without a usable
// device one line goes to the log and a silent clock renders the mixer at its rate instead, so
// that voices still advance and end and captions follow them. Needs a running Qt event loop.

#include <QAudioDevice>
#include <QElapsedTimer>
#include <QMediaDevices>
#include <QTimer>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class QAudioSink;

namespace arbook {

class Logger;
class Mixer;

class QtAudioSink {
  public:
    // The mixer and the log outlive the sink.
    QtAudioSink(Mixer& mixer, Logger& log,
                const QAudioDevice& device = QMediaDevices::defaultAudioOutput());
    ~QtAudioSink();
    QtAudioSink(const QtAudioSink&) = delete;
    QtAudioSink& operator=(const QtAudioSink&) = delete;

    // Whether a device plays the mixer (otherwise the silent clock runs it).
    bool Audible() const { return !silent_; }

  private:
    class Pull;

    void GoSilent(const std::string& why);
    void SilentTick();

    Mixer& mixer_;
    Logger& log_;
    std::unique_ptr<Pull> pull_;
    std::unique_ptr<QAudioSink> sink_;
    bool silent_ = false;
    QTimer silentTimer_;
    QElapsedTimer silentClock_;
    std::uint64_t silentFrames_ = 0;
    std::vector<float> scratch_;
};

}  // namespace arbook
