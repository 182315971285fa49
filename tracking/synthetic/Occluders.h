#pragma once

// Colour camera frames of a page with what a child's hand and a room's light put on it: a
// fingertip resting on a printed button, a hand lying beside, glare moving over the glossy print,
// a shadow rolling across, motion blur. Built on the synthetic camera's views and desk; the press
// tests and the press benchmark draw their frames here.

#include <cstdint>
#include <optional>
#include <vector>

#include <opencv2/core.hpp>

#include "tracking/PageTracker.h"
#include "tracking/synthetic/SyntheticCamera.h"

namespace arbook::tracking::synthetic {

// Skin, in BGR, from light to dark.
inline const cv::Scalar kSkinTones[] = {
    {172, 192, 232}, {128, 160, 212}, {96, 132, 186}, {70, 98, 146}, {48, 66, 104}};

// A fingertip whose pad rests on a spot of the page, the finger reaching in from beyond the
// frame; its tip is rounded, its middle lit, its edges in shade.
struct Fingertip {
    cv::Point2d pad;             // page pixels
    double width = 0.0;          // page pixels
    double fromDegrees = 180.0;  // the direction, in the page, the finger comes from (180: left)
    cv::Scalar skin = kSkinTones[1];
};

// A hand lying flat on the page from one side: palm and four fingers, their tips at `reach`.
struct Hand {
    cv::Point2d reach;  // page pixels
    double size = 0.0;  // the palm's width, page pixels
    double fromDegrees = 0.0;
    cv::Scalar skin = kSkinTones[1];
};

// Light mirrored by the glossy print: a soft bright blob, white at its middle.
struct Glare {
    cv::Point2d centre;     // page pixels
    double radius = 0.0;    // page pixels, where it has faded to about a tenth
    double strength = 1.0;  // the share of the way to white at its middle
};

// A shadow with a soft edge across the page, as a hand or a head above it casts.
struct SoftShadow {
    cv::Point2d through;     // a point of the edge, page pixels
    double degrees = 0.0;    // the edge's direction in the page
    double darkness = 0.5;   // the shadowed side's light, as a share of the rest
    double softness = 20.0;  // the edge's width, page pixels
};

struct Scene {
    bool pageInFrame = true;
    View view;
    double gain = 1.0;
    double blurLength = 0.0;  // pixels of motion blur
    double blurDegrees = 0.0;
    double noise = 2.0;  // gray levels, each channel
    std::vector<Fingertip> fingertips;
    std::vector<Hand> hands;
    std::vector<Glare> glares;
    std::optional<SoftShadow> shadow;
};

struct ColourFrame {
    cv::Mat image;  // BGR
    bool pageVisible = false;
    cv::Matx33d homography = cv::Matx33d::eye();  // page pixels to frame pixels
    cv::Mat skin;                                 // where a hand hides the page, 255
};

// The synthetic page in print colours: cream paper, each button's circle in a colour of its own.
cv::Mat Coloured(const TargetPage& page);

// A fingertip resting on the middle of a button, wide enough to hide this share of its printed
// circle (a child's: 0.45 to 0.6), coming from this side.
Fingertip OnButton(const TargetPage& page, std::size_t button, double circleShare,
                   double fromDegrees, cv::Scalar skin = kSkinTones[1]);

// The share of a button's printed circle a hand hides in this frame, and whether its centre is.
struct ButtonCover {
    double circle = 0.0;
    bool centre = false;
};
ButtonCover Covered(const ColourFrame& frame, const TargetPage& page, std::size_t button);

// The page (BGR, or gray) as the camera sees it under the scene.
ColourFrame Film(Camera& camera, const cv::Mat& page, const Scene& scene);

}  // namespace arbook::tracking::synthetic
