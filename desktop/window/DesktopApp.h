#pragma once
// The desktop composition: the services a window run owns and the engine they feed. Nothing is
// written to a transcript; the log goes to standard error and to the data folder's arbook.log.

#include <memory>

#include "app/Commands.h"
#include "engine/runtime/ConfigTable.h"
#include "engine/runtime/Engine.h"
#include "engine/runtime/EngineLog.h"
#include "engine/runtime/Rng.h"
#include "engine/http/HttpBackend.h"
#include "engine/settings/SettingsFile.h"
#include "engine/settings/SettingsStore.h"

namespace arbook {

class HeadlessMedia;
class QtVideoOutput;

class DesktopApp {
  public:
    // The engine exists only when the bundle and the settings could be read (Ready()).
    explicit DesktopApp(const RunOptions& options);
    ~DesktopApp();
    DesktopApp(const DesktopApp&) = delete;
    DesktopApp& operator=(const DesktopApp&) = delete;

    bool Ready() const { return engine_ != nullptr; }
    Engine& GetEngine() { return *engine_; }
    QtVideoOutput& Video() { return *video_; }
    const std::filesystem::path& Bundle() const { return bundle_; }
    Logger& Log() { return log_; }

  private:
    std::filesystem::path bundle_;
    Transcript silent_;
    EngineLog log_;
    SettingsFile file_;
    SettingsStore settings_;
    Rng random_;
    ConfigTable config_;
    // Sound plays silently until the mixer's output takes this place.
    std::unique_ptr<HeadlessMedia> audio_;
    std::unique_ptr<QtVideoOutput> video_;
    std::unique_ptr<HttpBackend> http_;
    std::unique_ptr<UrlOpener> urls_;
    std::unique_ptr<SignInPlatform> signin_;
    ComponentRegistry registry_;
    std::unique_ptr<Engine> engine_;
};

}  // namespace arbook
