#include "app/DesktopApp.h"

#include "app/NativeBackends.h"
#include "backends/posix/ThreadPriority.h"
#include "desktop/window/QtVideoOutput.h"

namespace arbook {

DesktopApp::DesktopApp(const RunOptions& options, const QAudioDevice& device)
    : bundle_(options.content), services_(Choices(options), NativeBackends()) {
    if (!services_.engine) return;
    narrations_ = NarrationTexts::Read(bundle_, services_.log);
    // The stored volumes and mutes reach the mixer before the first sound does.
    preferences_ = std::make_unique<SoundPreferences>(services_.settings, audio_->Mix());
    sink_ = std::make_unique<QtAudioSink>(audio_->Mix(), services_.log, device);
    services_.engine->Boot();
}

CompositionChoices DesktopApp::Choices(const RunOptions& options) {
    return {.run = options,
            .logToStandardError = true,
            .network = true,
            .browserSignIn = true,
            .makeAudio =
                [this](Logger& log) {
                    // libsndfile reads two files at once, so the music's minute is decoded
                    // beside the first screen rather than before its first picture.
                    auto audio = std::make_unique<MixerAudioOutput>(
                        bundle_, NativeBackends().sounds, log, AudioFormat{}, Decoding::OnWorker,
                        &LowerThisThreadsPriority);
                    audio_ = audio.get();
                    return audio;
                },
            .makeVideo =
                [this](Logger& log) {
                    auto video = std::make_unique<QtVideoOutput>(bundle_, log);
                    video_ = video.get();
                    return video;
                }};
}

DesktopApp::~DesktopApp() {
    if (services_.engine) services_.engine->Shutdown();
}

}  // namespace arbook
