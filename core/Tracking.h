#pragma once
// What the camera tracker reports about printed pages: each page is an image target with a
// status, and each printed button beside a model is a virtual button, pressed while covered.

#include <array>
#include <string_view>
#include <vector>

#include "core/Event.h"
#include "core/Object.h"
#include "core/PrintedPage.h"
#include "core/Reflection.h"

namespace arbook {

// Where the tracker sees the page: the homography from page coordinates (fractions of the page's
// width, y down from its top edge) to image pixels, and the camera's pose relative to the page,
// both row-major. The identity when nothing has been seen.
struct TargetPose {
    std::array<float, 9> homography{1, 0, 0, 0, 1, 0, 0, 0, 1};
    std::array<float, 16> camera{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    friend bool operator==(const TargetPose&, const TargetPose&) = default;
};

// A printed area of a page. Each registration adds one handler for the life of the scene; a press
// or a release calls every handler registered for it, in registration order, with the button.
class VirtualButton final : public Component {
  public:
    static constexpr std::string_view TypeName = "VirtualButton";
    static void Register(TypeBuilder<VirtualButton>& type);

    using Handler = Event<VirtualButton&>::Handler;
    void AddPressHandler(Handler handler) { pressed_.Add(std::move(handler)); }
    void AddReleaseHandler(Handler handler) { released_.Add(std::move(handler)); }

    // The tracker's reports: the button became covered, or uncovered. A report that changes
    // nothing calls no handler.
    void Press();
    void Release();
    bool IsPressed() const { return covered_; }
    // Where the button is printed on its page.
    ButtonArea Area() const { return ButtonArea::Square(area.x, area.y, area.z); }

  private:
    Vec3 area;  // the square's top-left corner and side on the page, in page widths
    std::vector<Binding> onPressed;  // run after the handlers, as scene data binds them
    Event<VirtualButton&> pressed_;
    Event<VirtualButton&> released_;
    bool covered_ = false;
};

// A printed page the tracker looks for. Every status report reaches the subscribers; the page is
// found when its status becomes tracked or extended tracked from no pose or limited, and lost on
// the way back, and scene data binds operations to both.
class ImageTarget final : public Component {
  public:
    static constexpr std::string_view TypeName = "ImageTarget";
    static void Register(TypeBuilder<ImageTarget>& type);

    using StatusHandler = Event<ImageTarget&, TargetStatus>::Handler;
    void Subscribe(StatusHandler handler) { reported_.Add(std::move(handler)); }
    TargetStatus Status() const { return status_; }
    // The printed page's picture, which the tracker looks for and the virtual page shows.
    const AssetPath& Page() const { return page; }

    // A report with the page's pose keeps it for whoever draws on the page; one without keeps
    // the last pose seen.
    void Report(TargetStatus status);
    void Report(TargetStatus status, const TargetPose& pose);
    const TargetPose& Pose() const { return pose_; }

  private:
    AssetPath page;
    std::vector<Binding> onFound;
    std::vector<Binding> onLost;
    Event<ImageTarget&, TargetStatus> reported_;
    TargetStatus status_ = TargetStatus::NoPose;
    TargetPose pose_;
};

}  // namespace arbook
