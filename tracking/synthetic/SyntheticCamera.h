#pragma once

// Camera frames of a page made from scratch, with their ground truth: the page under a chosen
// perspective, light, motion blur and noise, over a cluttered desk, with fingers and shadows on
// it. The tracker's tests and its benchmark both draw their frames here.

#include <cstdint>
#include <optional>
#include <random>
#include <vector>

#include <opencv2/core.hpp>

#include "tracking/PageTracker.h"

namespace arbook::tracking::synthetic {

// A printable page of our own: paper, drawn shapes, a title and buttons in the two side columns
// the printed books use. Same seed, same page.
TargetPage MakePage(std::uint32_t seed, int width = 620, int buttons = 6);

// Where the camera sees the page from.
struct View {
    double tiltDegrees = 0.0;         // between the page's normal and the camera's axis
    double tiltDirection = 0.0;       // degrees, the axis in the page plane the page turns about
    double rollDegrees = 0.0;         // the page turned in its own plane
    double widthFraction = 0.5;       // the page's width in the frame when it faces the camera
    cv::Point2d centre = {0.5, 0.5};  // where the page's centre lies, fractions of the frame
};

// A finger pointing from outside the frame to a spot of the page, in page pixels.
struct Finger {
    cv::Point2d tip;
    double width = 0.0;         // page pixels
    double fromDegrees = 90.0;  // the direction the finger comes from, in the frame (90: below)
};

// The straight edge of a shadow across the page: everything on one side darker.
struct Shadow {
    cv::Point2d through;    // page pixels
    double degrees = 0.0;   // the edge's direction in the page
    double darkness = 0.5;  // the shadowed side's light, as a share of the rest
};

// Another page in view beside the one the shot is of, with no truth of its own.
struct OtherPage {
    cv::Mat page;
    View view;
};

struct Shot {
    bool pageInFrame = true;
    View view;
    double gain = 1.0;
    double offset = 0.0;
    double blurLength = 0.0;  // pixels of motion blur
    double blurDegrees = 0.0;
    double noise = 2.0;  // standard deviation of the sensor's noise, gray levels
    std::vector<Finger> fingers;
    std::optional<Shadow> shadow;
    // What a printer makes of the page: its picture in print's tones (paper not quite white, ink
    // not quite black, fine detail softened by the ink's spread) on a white sheet with this
    // margin around it, a share of the page's width on every side; none when below 0.
    double sheetMargin = -1.0;
    // The desk lies under the page and moves with it in the frame, as when the camera moves;
    // otherwise it is fixed to the frame, as when the page is slid over it.
    bool deskMoves = false;
    // What a phone makes of the frame: JPEG at this quality (1-100); none at 0.
    int jpegQuality = 0;
    // Other pages in view, drawn under the shot's page, printed as it is.
    std::vector<OtherPage> others;
};

struct Frame {
    cv::Mat image;  // gray
    bool pageVisible = false;
    cv::Matx33d homography = cv::Matx33d::eye();  // page pixels to frame pixels
    std::vector<cv::Point2d> corners;             // the page's, when visible
    cv::Mat fingers;                              // where fingers hide the page, 255
};

// The share of the area of the page's button that fingers hide in this frame.
double CoveredShare(const Frame& frame, const TargetPage& page, std::size_t button);

class Camera {
  public:
    Camera(cv::Size frameSize, std::uint32_t seed);

    // The homography this view gives a page of this size.
    cv::Matx33d Homography(const View& view, cv::Size pageSize) const;

    Frame Shoot(const cv::Mat& page, const Shot& shot);

    // A finger over the middle of the page's button, wide enough to cover it.
    static Finger Covering(const TargetPage& page, std::size_t button, double fromDegrees = 90.0);
    // A finger whose edge stops just beside the page's button, on the side of the page's middle.
    static Finger Beside(const TargetPage& page, std::size_t button, double fromDegrees = 90.0);

    double FocalLength() const { return focal_; }
    cv::Size FrameSize() const { return size_; }

  private:
    cv::Size size_;
    double focal_;
    cv::Mat desk_;
    std::mt19937 random_;
};

}  // namespace arbook::tracking::synthetic
