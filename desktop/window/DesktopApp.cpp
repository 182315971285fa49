#include "desktop/window/DesktopApp.h"

#include "app/AppTypes.h"
#include "app/ConfigDefaults.h"
#include "desktop/window/QtVideoOutput.h"
#include "engine/runtime/HeadlessMedia.h"
#include "engine/http/CurlHttp.h"
#include "engine/http/OfflineHttp.h"
#include "engine/signin/OAuthClient.h"

namespace arbook {

DesktopApp::DesktopApp(const RunOptions& options)
    : bundle_(options.content),
      log_(silent_, options.data / "arbook.log", true),
      file_(options.data),
      settings_(file_, log_, silent_),
      random_(options.seed.value_or(Rng::FreshSeed())),
      config_(kConfigDefaults) {
    RegisterAppTypes(registry_);
    std::vector<std::string> errors;
    auto scenes = SceneList::Read(options.content, errors);
    for (const auto& error : errors) log_.Error(error);
    if (!scenes) {
        log_.Error("cannot start: the scene list of " + options.content.string() + " is unusable");
        return;
    }
    if (!Configure(options, config_, log_)) return;
    audio_ = std::make_unique<HeadlessMedia>(options.content, silent_, log_);
    video_ = std::make_unique<QtVideoOutput>(options.content, log_);
    if (options.offline)
        http_ = std::make_unique<OfflineHttp>(silent_);
    else
        http_ = std::make_unique<CurlHttp>(silent_);
    urls_ = std::make_unique<UrlOpener>(options.offline ? std::string{} : config_.Get("url-opener"),
                                        silent_, log_);
    // A person at the window signs in through the system's browser.
    signin_ = std::make_unique<SignInPlatform>(
        OAuthClients(OAuthSettings::From(config_, log_),
                     [this](const std::string& address) { urls_->Open(address); }));
    engine_ = std::make_unique<Engine>(registry_, std::move(*scenes),
                                       EngineServices{settings_, log_, random_, *audio_, *video_,
                                                      *http_, config_, *urls_, *signin_, silent_});
    engine_->Boot();
}

DesktopApp::~DesktopApp() {
    if (engine_) engine_->Shutdown();
}

}  // namespace arbook
