#pragma once

// Finds printed pages in camera frames and follows them: per frame and per registered page, its
// status, its pose and which of its printed buttons are covered. Knows nothing of the engine.

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include <opencv2/core.hpp>

#include "core/PrintedPage.h"

namespace arbook::tracking {

struct PrintedButton {
    std::string name;
    ButtonArea area;
    friend bool operator==(const PrintedButton&, const PrintedButton&) = default;
};

// Where the button lies in a picture of its page this many pixels wide, in the picture's pixels.
cv::Rect2f InPagePixels(const ButtonArea& area, int pageWidth);

// A page to look for: its picture (gray or BGR) and its printed buttons.
struct TargetPage {
    std::string name;
    cv::Mat page;
    std::vector<PrintedButton> buttons;
};

struct TargetPose {
    // Page-image pixels to frame pixels.
    cv::Matx33d homography = cv::Matx33d::eye();
    // The page plane (page pixels, z = 0) in camera coordinates: x_cam = rotation * (u, v, 0) +
    // translation, in page-pixel units, with the camera looking along +z.
    cv::Matx33d rotation = cv::Matx33d::eye();
    cv::Vec3d translation = {0.0, 0.0, 0.0};
};

struct TargetReport {
    std::size_t target = 0;  // as AddTarget returned it
    TargetStatus status = TargetStatus::NoPose;
    TargetPose pose;            // meaningful unless status is NoPose
    std::vector<bool> covered;  // one per button, in the order of TargetPage::buttons
    // Tracked this frame, the pose confirmed by half of the page's points in view, and the frame
    // sharp there (the page barely moved since the last frame and its print keeps its detail): a
    // pose on which what covers the print can be told from the print itself.
    bool confirmed = false;
};

struct TrackerOptions {
    // The camera's focal length in pixels; 0 takes the frame's width (about 53 degrees across).
    double focalLength = 0.0;
    // The baseline: find the page afresh in every frame instead of following it.
    bool detectEveryFrame = false;
    // Detection on a budget: while a page is followed, the others are looked for on one frame
    // in this many; with none in view, also on every frame whose view has changed since
    // detection last found nothing. A page coming into view is found within this many frames
    // less one.
    int detectionInterval = 4;
    // Frames a lost page keeps a predicted pose before it has none.
    int extendedFrames = 10;
    // Beyond this tilt (degrees between the page's normal and the view) or below this width (a
    // fraction of the frame's width) a page is Limited.
    double limitedTiltDegrees = 70.0;
    double limitedWidthFraction = 0.12;
    // A button is pressed once this share of its centre has been hidden, by a covering that
    // reaches it from beyond the button, for pressFrames frames in a row, and released once the
    // share has stayed below releaseShare (or the covering left) as long.
    double pressShare = 0.6;
    double releaseShare = 0.3;
    int pressFrames = 2;
    int releaseFrames = 2;
};

class PageTracker {
  public:
    explicit PageTracker(TrackerOptions options = {});
    ~PageTracker();
    PageTracker(PageTracker&&) noexcept;
    PageTracker& operator=(PageTracker&&) noexcept;

    // Registers a page and returns its index in the reports. Throws std::invalid_argument, naming
    // the target, for an empty page or a button outside it.
    std::size_t AddTarget(TargetPage page);

    // One report per registered target, in the order they were added. The frame is gray or BGR.
    std::vector<TargetReport> Process(const cv::Mat& frame);

    // How the last Process call found its pages: whether it ran a full detection.
    bool LastFrameDetected() const;

  private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace arbook::tracking
