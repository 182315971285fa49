#pragma once

// Finds one page in camera frames from what the tracker knows of it: its picture at a working
// size, features of that picture as seen straight on and under simulated tilts (for detection),
// and points spread over it at four scales (for following it from frame to frame).

#include <optional>
#include <vector>

#include <opencv2/core.hpp>
#include <opencv2/features2d.hpp>

#include "tracking/PageIndex.h"

namespace arbook::tracking {

// The features of one frame, found once and matched against every page that needs detection.
struct FrameFeatures {
    std::vector<cv::KeyPoint> keypoints;
    cv::Mat descriptors;
};

FrameFeatures FindFeatures(const cv::Mat& gray);

// A page aligned with a frame.
struct Alignment {
    cv::Matx33d homography;
    double agreeing = 0.0;  // the share of the page's points in view that agree with it
    // The fine detail the frame shows over the page against what its picture has at that scale
    // and contrast: about 1 when sharp, well below once motion or focus blurs the print.
    double detail = 0.0;
    // The normalized correlation of the page's picture, put where the alignment says, with the
    // frame's fine detail over it: well above zero on the page, about zero where its points
    // agree only because the frame there has nothing to move them (a blurred, plain desk).
    double likeness = 0.0;
};

// Half of a page's points in view agree with a true pose: pages that share a layout (a frame, a
// title, buttons in the same places) agree in a quarter of theirs, and so does a lock onto a
// stretch of the page's own pattern beside where it is.
constexpr double kConfirmingShare = 0.5;
// While a page is followed without a jump, a quarter is enough: a hand may hide the rest.
constexpr double kFollowingShare = 0.25;
// And the picture must look like the frame where it is put: points on a plain, blurred desk agree
// with any pose, since nothing there moves them.
constexpr double kConfirmingLikeness = 0.35;

inline bool Confirmed(const Alignment& alignment) {
    return alignment.agreeing >= kConfirmingShare && alignment.likeness >= kConfirmingLikeness;
}

class PageFinder {
  public:
    // gray: the page picture. Its homographies below are in the picture's own pixels.
    explicit PageFinder(const cv::Mat& gray);

    // The page's homography into the frame from a frame's features matched to its own, or none.
    std::optional<cv::Matx33d> Fit(const PageMatches& matches) const;

    // Refines a homography close to the truth (a prediction, or a detection) by aligning the
    // page's picture with the frame; none when fewer than this share of its points in view agree.
    // smear: how far the page moved while the frame was exposed, in frame pixels, which blurs the
    // print along it; the picture is blurred alike before it is compared.
    std::optional<Alignment> Align(const cv::Mat& gray, const cv::Matx33d& guess,
                                   double agreeingShare, cv::Point2d smear = {}) const;

    cv::Size2d Size() const { return size_; }
    // The features of the picture seen straight on and under simulated tilts, for the index.
    const std::vector<cv::Point2f>& FeaturePoints() const { return featurePoints_; }
    const cv::Mat& Descriptors() const { return descriptors_; }
    // The fewest matches or agreeing points a pose is taken on.
    static constexpr std::size_t kMinAgreeing = 12;

  private:
    struct Level {
        cv::Mat image;                    // the working picture halved `index` times
        std::vector<cv::Point2f> points;  // corners found at that scale, in working pixels
    };

    int LevelFor(const cv::Matx33d& toFrame) const;
    double Likeness(const cv::Mat& gray, const cv::Matx33d& homography, cv::Point2d smear) const;
    std::optional<Alignment> AlignOnce(const cv::Mat& gray, const cv::Matx33d& guess,
                                       int pyramidLevels, double agreeingShare,
                                       cv::Point2d smear) const;

    cv::Size2d size_;      // the picture's own size
    double workingScale_;  // working pixels per picture pixel
    std::vector<Level> levels_;
    std::vector<cv::Point2f> featurePoints_;  // in working pixels, one per descriptor row
    cv::Mat descriptors_;
};

}  // namespace arbook::tracking
