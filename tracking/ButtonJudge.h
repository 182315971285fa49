#pragma once

// Whether a fingertip rests on a printed button. A child's fingertip hides about half of the
// printed circle: its centre and a band of the ring to the edge it came over. So the button's
// surroundings are rectified from the frame with it and compared, pixel by pixel, with the page
// picture brought to the frame's light; a pixel is hidden where it is unlike the print and not
// the print under other light: not brighter than the paper (glare; skin is darker than paper)
// and, in a colour frame, not the print's own colours darkened (a shadow) or washed towards white
// (glare), and in a gray frame not the print's own pattern. A press is the centre hidden by a
// covering that reaches it from outside the button, as a finger does; a hand beside the button,
// the page's own print and a blob of light are not. The state changes only after a few frames
// agree.

#include <opencv2/core.hpp>

#include "tracking/PageTracker.h"

namespace arbook::tracking {

class ButtonJudge {
  public:
    // What one frame shows of the button.
    struct Cover {
        double centre = 0.0;       // hidden share of the button's centre
        double circle = 0.0;       // hidden share of the printed circle around it
        bool fromOutside = false;  // the covering over the centre reaches beyond the button
        bool whole = false;        // nearly all of the surroundings unlike: no finger, a bad pose
    };

    // page is the page picture (gray, BGR or BGRA) on which the button is printed.
    ButtonJudge(const cv::Mat& page, const ButtonArea& area, const TrackerOptions& options);

    // homography maps page-picture pixels to frame pixels; the frame is gray, BGR or BGRA.
    Cover Occlusion(const cv::Mat& frame, const cv::Matx33d& homography) const;

    // Whether the whole area, with a margin, is in the frame and large enough to judge.
    bool InView(cv::Size frame, const cv::Matx33d& homography) const;

    // Takes one frame's judgement; returns the covered state after it. A frame that may not
    // press (a blurred one, or a pose not confirmed) can still release.
    bool Update(const Cover& cover, bool mayPress);
    // The button cannot be judged any more: it is released.
    void Reset();
    bool Covered() const { return covered_; }
    // False for a button without enough print in it to tell the page from a finger.
    bool Judgeable() const { return judgeable_; }

  private:
    // A square of the page around the button rectified to a small picture: the page as the
    // camera would blur it (CV_32FC3 and gray CV_32F), where it lies on the page (CV_8U), and its
    // pixels' centres in the page picture.
    struct Window {
        cv::Mat colour;
        cv::Mat gray;
        cv::Mat inPage;
        cv::Matx33d toPage;
    };
    static Window Rectify(const cv::Mat& page, cv::Rect2f area, int side, int margin);

    // The button and a quarter of its side around it, where a finger is looked for.
    static constexpr int kButton = 32;
    static constexpr int kMargin = 8;
    static constexpr int kWindow = kButton + 2 * kMargin;
    // The button's side all round it, coarser, where the frame's light is read: a finger over
    // the button hides only a part of it.
    static constexpr int kAroundButton = 16;
    static constexpr int kAroundMargin = 16;

    cv::Rect2f area_;  // the button, in the page picture's pixels
    Window near_;
    Window around_;
    cv::Mat textured_;    // CV_8U, 255 where the page has print to compare a gray frame with
    cv::Mat centre_;      // CV_8U, 255 over the button's centre
    cv::Mat circle_;      // CV_8U, 255 over the printed circle
    double paper_ = 0.0;  // the page's brightest gray around the button: its paper
    bool judgeable_ = false;
    double pressShare_;
    double releaseShare_;
    int pressFrames_;
    int releaseFrames_;
    bool covered_ = false;
    int streak_ = 0;  // frames in a row that argue for the other state
};

}  // namespace arbook::tracking
