/*
 * Composes the services around a video output given the bundle, and ties the engine's boot and
 * shutdown to this object's lifetime.
 */
#include "desktop/window/DesktopApp.h"

#include "desktop/window/QtVideoOutput.h"

namespace arbook {

// Declaration order matters: bundle_ and video_ come before services_, so a video factory called
// while composing finds bundle_ set, and video_ is not nulled afterwards.
DesktopApp::DesktopApp(const RunOptions& options)
    : bundle_(options.content), services_(Choices(options)) {
    if (services_.engine) services_.engine->Boot();
}

CompositionChoices DesktopApp::Choices(const RunOptions& options) {
    return {.run = options,
            .logToStandardError = true,
            .network = true,
            .browserSignIn = true,
            .makeVideo = [this](Logger& log) {
                auto video = std::make_unique<QtVideoOutput>(bundle_, log);
                video_ = video.get();
                return video;
            }};
}

DesktopApp::~DesktopApp() {
    // Members are destroyed only after this body, so the engine shuts down while services_ still
    // exists.
    if (services_.engine) services_.engine->Shutdown();
}

}  // namespace arbook
