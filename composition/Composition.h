#pragma once
// The services of one run and the engine over them, owned in one place. The headless run, the
// window, the tests and the benchmarks take their engine from here, each choosing only what
// differs: where settings live, whether web requests go out, who signs in, what plays sound.

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "composition/Backends.h"
#include "composition/RunOptions.h"
#include "engine/base/ConfigTable.h"
#include "engine/base/EngineLog.h"
#include "engine/base/Rng.h"
#include "engine/base/Transcript.h"
#include "engine/http/HttpBackend.h"
#include "engine/http/Outbox.h"
#include "engine/runtime/AddressOpener.h"
#include "engine/runtime/Engine.h"
#include "engine/runtime/HeadlessMedia.h"
#include "engine/settings/SettingsBackend.h"
#include "engine/settings/SettingsStore.h"
#include "engine/signin/SignInPlatform.h"

namespace arbook {

struct CompositionChoices {
    // The bundle, the data folder, the seed, --set and --offline, as the command line gives them.
    // An empty data folder keeps the settings in memory (starting from `stored`), writes no log
    // file and keeps no outbox.
    RunOptions run{};
    SettingsMap stored{};
    // Every event as a transcript line; none: silent.
    std::ostream* transcript = nullptr;
    bool logToStandardError = false;
    // Real web requests, through the backends' network; else each fails in the next frame, the
    // same way every time.
    bool network = false;
    // The program that opens addresses; none: the url-opener setting, or only reported offline.
    std::optional<std::string> opener{};
    // The sign-in client; the scripted one of headless runs when none is given, and with
    // browserSignIn the system's browser under the oauth-* settings.
    SignInPlatform::ClientFactory signInClients{};
    bool browserSignIn = false;
    // The window's sound and video, made once the log exists; the headless media (real state,
    // no device) when none.
    std::function<std::unique_ptr<AudioOutput>(Logger&)> makeAudio{};
    std::function<std::unique_ptr<VideoOutput>(Logger&)> makeVideo{};
    // Component types beyond the app's, for tests and benchmarks.
    void (*registerMore)(ComponentRegistry&) = nullptr;
};

class Composition {
  public:
    // The engine is made but not booted. It is none when the scene list or the --set values could
    // not be used; the reasons are in the log.
    Composition(CompositionChoices choices, const Backends& backends);
    ~Composition();
    Composition(const Composition&) = delete;
    Composition& operator=(const Composition&) = delete;

    Transcript transcript;
    EngineLog log;
    std::unique_ptr<SettingsBackend> store;
    SettingsStore settings;
    Rng random;
    ConfigTable config;
    HeadlessMedia media;
    std::unique_ptr<AudioOutput> windowAudio;
    std::unique_ptr<VideoOutput> windowVideo;
    std::unique_ptr<Outbox> outbox;
    std::unique_ptr<HttpBackend> http;
    std::unique_ptr<AddressOpener> urls;
    std::unique_ptr<SignInPlatform> signin;
    ComponentRegistry registry;
    std::unique_ptr<Engine> engine;
};

}  // namespace arbook
