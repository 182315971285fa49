#pragma once

// Whether a printed button is covered: its area rectified from the frame and compared, cell by
// cell, with the same area of the page image. Each cell is compared by normalized correlation, so
// a change of light over the page leaves it alike; a shadow edge or a fingertip spoils only a few
// cells, while a finger over the button spoils most. The state changes only after a few frames
// agree.

#include <opencv2/core.hpp>

#include "tracking/PageTracker.h"

namespace arbook::tracking {

class ButtonJudge {
  public:
    // page is the gray page image on which the button is printed.
    ButtonJudge(const cv::Mat& page, const ButtonArea& area, const TrackerOptions& options);

    // The share of the button's textured cells that are unlike the page in this frame.
    // homography maps page-image pixels to frame pixels.
    double Occlusion(const cv::Mat& frame, const cv::Matx33d& homography) const;

    // Whether the whole area, with a margin, is in the frame and large enough to judge.
    bool InView(cv::Size frame, const cv::Matx33d& homography) const;

    // Takes one frame's judgement; returns the covered state after it.
    bool Update(double occlusion);
    // The button cannot be judged any more: it is released.
    void Reset();
    bool Covered() const { return covered_; }
    // False for a button without enough print in it to judge.
    bool Judgeable() const { return textured_ > 0; }

  private:
    static constexpr int kSide = 24;
    static constexpr int kCells = 4;

    cv::Rect2f area_;    // in the page image's pixels
    cv::Mat reference_;  // kSide x kSide, float, smoothed
    cv::Matx<double, kCells, kCells> mean_;
    cv::Matx<double, kCells, kCells> deviation_;
    int textured_ = 0;
    double pressShare_;
    double releaseShare_;
    int pressFrames_;
    int releaseFrames_;
    bool covered_ = false;
    int streak_ = 0;  // frames in a row that argue for the other state
};

}  // namespace arbook::tracking
