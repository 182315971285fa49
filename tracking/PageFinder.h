#pragma once

// Finds one page in camera frames from what the tracker knows of it: its picture at a working
// size, features of that picture as seen straight on and under simulated tilts (for detection),
// and points spread over it at four scales (for following it from frame to frame).

#include <optional>
#include <vector>

#include <opencv2/core.hpp>
#include <opencv2/features2d.hpp>

namespace arbook::tracking {

// The features of one frame, found once and matched against every page that needs detection.
struct FrameFeatures {
    std::vector<cv::KeyPoint> keypoints;
    cv::Mat descriptors;
};

FrameFeatures FindFeatures(const cv::Mat& gray);

class PageFinder {
  public:
    // gray: the page picture. Its homographies below are in the picture's own pixels.
    explicit PageFinder(const cv::Mat& gray);

    // The page's homography into the frame from features alone, or none.
    std::optional<cv::Matx33d> Detect(const FrameFeatures& frame) const;

    // Refines a homography close to the truth (a prediction, or a detection) by aligning the
    // page's picture with the frame; none when too few of its points agree. A detection must
    // be confirmed by half of the points in view: pages that share a layout (a frame, a title,
    // buttons in the same places) agree in a quarter of theirs.
    std::optional<cv::Matx33d> Align(const cv::Mat& gray, const cv::Matx33d& guess,
                                     bool detected = false) const;

    cv::Size2d Size() const { return size_; }

  private:
    struct Level {
        cv::Mat image;                    // the working picture halved `index` times
        std::vector<cv::Point2f> points;  // corners found at that scale, in working pixels
    };

    std::optional<cv::Matx33d> AlignOnce(const cv::Mat& gray, const cv::Matx33d& guess,
                                         int pyramidLevels, double agreeingShare) const;

    cv::Size2d size_;      // the picture's own size
    double workingScale_;  // working pixels per picture pixel
    std::vector<Level> levels_;
    std::vector<cv::Point2f> featurePoints_;  // in working pixels, one per descriptor row
    cv::Mat descriptors_;
};

}  // namespace arbook::tracking
