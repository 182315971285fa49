#pragma once
// The tracker's reports as the app meets them. Each page of the scene, with its picture and its
// printed buttons, is a page the camera looks for; each tracked picture then becomes input-driver
// calls, delivered in the next frame's input step: a page's status when it changed, a press when a
// button became covered, a release when it became uncovered. However many pictures show the same
// thing, the app hears of each change once.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <vector>

#include "core/Ref.h"
#include "core/Tracking.h"
#include "desktop/camera/CameraFeed.h"
#include "desktop/camera/ScenePages.h"

namespace arbook {

class InputDriver;

class TrackerAdapter {
  public:
    // The scene's pages, pictures found under `bundle`. True when they differ from the pages
    // followed before: the camera must look for Pages() then, and tell Looking its number.
    bool Follow(const std::vector<ScenePage>& scene, const std::filesystem::path& bundle);
    const std::vector<PageToFind>& Pages() const { return pages_; }
    void Looking(std::uint64_t number) { looking_ = number; }

    // What the shot's reports change, through the driver. A shot about other pages (those of a
    // scene before) changes nothing.
    void Apply(const CameraShot& shot, InputDriver& driver);

    // Where the last shot applied shows the target's page, while the page is tracked.
    const CameraSight* SightOf(const ImageTarget& target) const;

  private:
    struct Page {
        Ref<ImageTarget> target;
        std::vector<Ref<VirtualButton>> buttons;
        TargetStatus status = TargetStatus::NoPose;
        std::vector<bool> covered;
        std::optional<CameraSight> sight;
    };

    std::vector<Page> tracked_;
    std::vector<PageToFind> pages_;
    std::uint64_t looking_ = 0;
};

}  // namespace arbook
