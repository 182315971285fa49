#pragma once
// The camera of an AR scene, as the window meets it: pictures from a video device or a video
// file, read on one thread and tracked on another, so that the window's frames never wait for a
// device. Each hands on only its latest: a picture the tracker had no time for is skipped, never
// queued.
//
// A file plays at its own frame rate on the clock the window advances (the frames' own times),
// once, from when the first pages are looked for (the first AR page opens): until then it shows
// its first picture, as a camera not yet pointed at the book. At its end the last picture stays
// in view, as a camera held still. Under a script its frames wait for the tracker: each frame
// has the picture due at its time tracked, so a script in the window sees the same pictures and
// the same reports at the same moments on every machine, however fast the machine tracks.
// Played for a person, a file never holds a frame up.
//
// Reading and tracking (OpenCV, its video readers and what they bring: some two hundred shared
// libraries) live in a module of their own, desktop/camera/feed, which the first camera opened
// loads: a window that opens none starts without them.

#include <QImage>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/PrintedPage.h"
#include "core/Result.h"
#include "core/Tracking.h"
#include "desktop/renderer/PageCamera.h"

namespace arbook {

// A printed button of a page to look for: where it is printed.
struct PageButton {
    std::string name;
    ButtonArea area;
    friend bool operator==(const PageButton&, const PageButton&) = default;
};

// A page to look for: its picture on disk and its printed buttons.
struct PageToFind {
    std::string name;
    std::filesystem::path picture;
    std::vector<PageButton> buttons;
    friend bool operator==(const PageToFind&, const PageToFind&) = default;
};

// The page seen by the camera: the page renderer's camera (its world has the page in y = 0, one
// unit wide, its top edge towards -z) and the engine's pose.
struct CameraSight {
    PageCamera camera;
    TargetPose pose;
};

// What the tracker saw of one page in a picture.
struct PageReport {
    std::size_t target = 0;  // the page's place in the list LookFor was given
    TargetStatus status = TargetStatus::NoPose;
    std::vector<bool> covered;  // one per printed button, in the page's order
    // Where the picture shows the page: while it is found, and the tracker's pose can be a view
    // of the page from in front of it.
    std::optional<CameraSight> sight;
};

// One camera picture and what the tracker saw in it.
struct CameraShot {
    std::uint64_t number = 0;  // counts the pictures tracked
    QImage picture;
    // Which list of pages the reports are about, as LookFor numbered it.
    std::uint64_t pages = 0;
    std::vector<PageReport> reports;
};

class CameraFeed {
  public:
    // `camera` is N for the video device /dev/videoN, anything else a video file; why in one
    // line when it, or the camera's module at `module`, cannot be opened. A file under a
    // `scripted` window waits for the tracker at each frame.
    static Result<std::unique_ptr<CameraFeed>> Open(const std::string& camera,
                                                    bool scripted = false,
                                                    const std::filesystem::path& module = Module());
    // The module: the one this build makes, unless ARBOOK_CAMERA_MODULE names another.
    static std::filesystem::path Module();

    virtual ~CameraFeed() = default;

    // The pages to track from now on (a scene's); returns the number the shots about them carry.
    // The first pages start a file's clock.
    virtual std::uint64_t LookFor(std::vector<PageToFind> pages) = 0;
    // The window's frame: a file's clock moves on by its length once it started; under a script,
    // the call returns once the file's picture due then is tracked for the latest pages (or the
    // file ended and its last picture is).
    virtual void Advance(double seconds) = 0;
    // The latest tracked picture; none before the first.
    virtual std::shared_ptr<const CameraShot> Latest() const = 0;
    // What happened since the last call that the log should hear, a line each, for the log on
    // the window's thread: problems, and a file's end.
    struct Note {
        bool problem = true;
        std::string line;
    };
    virtual std::vector<Note> TakeNotes() = 0;
};

// What the camera's module gives, under the name kCameraModuleEntry: the feed's opener.
struct CameraModule {
    Result<std::unique_ptr<CameraFeed>> (*open)(const std::string& camera, bool scripted);
};
inline constexpr char kCameraModuleEntry[] = "arbook_camera_module";

}  // namespace arbook
