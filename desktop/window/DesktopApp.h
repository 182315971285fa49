#pragma once
// The desktop composition: the one composition of services with the window's sound and video
// outputs. Nothing is written to a transcript; the log goes to standard error and to the data
// folder's arbook.log, and a person signs in through the system's browser.

#include <memory>

#include "app/Commands.h"
#include "app/Composition.h"

namespace arbook {

class QtVideoOutput;

class DesktopApp {
  public:
    // The engine exists only when the bundle and the settings could be read (Ready()).
    explicit DesktopApp(const RunOptions& options);
    ~DesktopApp();
    DesktopApp(const DesktopApp&) = delete;
    DesktopApp& operator=(const DesktopApp&) = delete;

    bool Ready() const { return services_.engine != nullptr; }
    Engine& GetEngine() { return *services_.engine; }
    QtVideoOutput& Video() { return *video_; }
    const std::filesystem::path& Bundle() const { return bundle_; }
    Logger& Log() { return services_.log; }

  private:
    CompositionChoices Choices(const RunOptions& options);

    std::filesystem::path bundle_;
    QtVideoOutput* video_ = nullptr;  // owned by the services
    Composition services_;
};

}  // namespace arbook
