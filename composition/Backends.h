#pragma once
// What the platform provides beneath the engine: files, decoders, the network, the system's opener
// and browser sign-in. A front end's composition fills it in (app/NativeBackends for the desktop
// and the headless runs); the engine and the app's components reach each one only through its
// interface, so another platform is another set of backends, not a fork.

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "core/Result.h"
#include "engine/base/ConfigTable.h"
#include "engine/base/EngineLog.h"
#include "engine/base/Transcript.h"
#include "engine/http/HttpBackend.h"
#include "engine/http/Outbox.h"
#include "engine/media/SoundDecoder.h"
#include "engine/runtime/AddressOpener.h"
#include "engine/settings/FileLayer.h"
#include "engine/signin/SignInPlatform.h"

namespace arbook {

struct Backends {
    // The settings file and the outbox in the data folder.
    FileLayer& files;
    // Clip lengths for the headless media.
    SoundDecoder& sounds;
    // The log file in the data folder; none: the log keeps no file.
    LogFileOpener openLog{};
    // Web requests that go out, keeping form posts in the outbox when there is one; none: every
    // request fails in the next frame, as offline.
    std::function<std::unique_ptr<HttpBackend>(Transcript&, Outbox*, Logger&, const ConfigTable&)>
        network{};
    // The system's opener started with the address; none: addresses are only reported.
    std::function<std::unique_ptr<AddressOpener>(const std::string& program, Transcript&, Logger&)>
        opener{};
    // Sign-in through the system's browser, which it opens with the opener; none: the scripted
    // sign-in of headless runs only.
    std::function<SignInPlatform::ClientFactory(const ConfigTable&, Logger&, AddressOpener&)>
        browserSignIn{};
};

}  // namespace arbook
