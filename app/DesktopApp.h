#pragma once
// The desktop composition: the one composition of services with the window's sound and video
// outputs. Nothing is written to a transcript; the log goes to standard error and to the data
// folder's arbook.log, and a person signs in through the system's browser.

#include <QAudioDevice>
#include <QMediaDevices>
#include <memory>

#include "app/Commands.h"
#include "composition/Composition.h"
#include "desktop/audio/QtAudioSink.h"
#include "desktop/window/WindowServices.h"
#include "engine/audio/MixerAudioOutput.h"
#include "engine/audio/NarrationTexts.h"
#include "engine/audio/SoundPreferences.h"

namespace arbook {

class QtVideoOutput;

class DesktopApp {
  public:
    // The engine exists only when the bundle and the settings could be read (Ready()). The mixer
    // plays through `device`; a null one runs it silent, on a clock of its own.
    explicit DesktopApp(const RunOptions& options,
                        const QAudioDevice& device = QMediaDevices::defaultAudioOutput());
    ~DesktopApp();
    DesktopApp(const DesktopApp&) = delete;
    DesktopApp& operator=(const DesktopApp&) = delete;

    bool Ready() const { return services_.engine != nullptr; }
    Engine& GetEngine() { return *services_.engine; }
    QtVideoOutput& Video() { return *video_; }
    // The sound: only when Ready().
    MixerAudioOutput& Audio() { return *audio_; }
    SoundPreferences& Sound() { return *preferences_; }
    const NarrationTexts& Narrations() const { return narrations_; }
    const std::filesystem::path& Bundle() const { return bundle_; }
    Logger& Log() { return services_.log; }
    // What a window over this composition needs: only when Ready().
    WindowServices Window() {
        return {GetEngine(), bundle_, Log(),        Video(),
                Sound(),     Audio(), Narrations(), [this] { return sink_->Audible(); }};
    }

  private:
    CompositionChoices Choices(const RunOptions& options);

    std::filesystem::path bundle_;
    QtVideoOutput* video_ = nullptr;     // owned by the services
    MixerAudioOutput* audio_ = nullptr;  // owned by the services
    // The engine goes with the services, its sources stopping into a mixer that is still there.
    Composition services_;
    NarrationTexts narrations_;
    std::unique_ptr<SoundPreferences> preferences_;
    // Last: the device stops pulling before anything it renders goes.
    std::unique_ptr<QtAudioSink> sink_;
};

}  // namespace arbook
