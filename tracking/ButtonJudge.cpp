#include "tracking/ButtonJudge.h"

#include <cmath>

#include <opencv2/imgproc.hpp>

#include "tracking/Pose.h"

namespace arbook::tracking {
namespace {

constexpr double kMinCellDeviation = 6.0;  // gray levels; below it a cell holds no print to judge
constexpr double kAlike = 0.45;            // a cell correlating less than this is covered

// Maps the patch's pixel centres onto the button's area in the page.
cv::Matx33d PatchToPage(cv::Rect2f area, int side) {
    const double sx = static_cast<double>(area.width) / side;
    const double sy = static_cast<double>(area.height) / side;
    return {sx, 0.0, area.x + 0.5 * sx - 0.5, 0.0, sy, area.y + 0.5 * sy - 0.5, 0.0, 0.0, 1.0};
}

void Smooth(cv::Mat& patch) {
    cv::GaussianBlur(patch, patch, cv::Size(3, 3), 0.8);
}

}  // namespace

ButtonJudge::ButtonJudge(const cv::Mat& page, const ButtonArea& area, const TrackerOptions& options)
    : area_(InPagePixels(area, page.cols)),
      pressShare_(options.pressShare),
      releaseShare_(options.releaseShare),
      pressFrames_(options.pressFrames),
      releaseFrames_(options.releaseFrames) {
    cv::Mat region;
    const cv::Rect whole = cv::Rect(area_) & cv::Rect(0, 0, page.cols, page.rows);
    cv::resize(page(whole), region, cv::Size(kSide, kSide), 0, 0, cv::INTER_AREA);
    region.convertTo(reference_, CV_32F);
    Smooth(reference_);
    const int cell = kSide / kCells;
    for (int r = 0; r < kCells; ++r) {
        for (int c = 0; c < kCells; ++c) {
            cv::Scalar m;
            cv::Scalar d;
            cv::meanStdDev(reference_(cv::Rect(c * cell, r * cell, cell, cell)), m, d);
            mean_(r, c) = m[0];
            deviation_(r, c) = d[0];
            if (d[0] >= kMinCellDeviation) ++textured_;
        }
    }
}

bool ButtonJudge::InView(cv::Size frame, const cv::Matx33d& homography) const {
    const std::vector<cv::Point2d> corners =
        ProjectCorners(homography * cv::Matx33d(1, 0, area_.x, 0, 1, area_.y, 0, 0, 1),
                       cv::Size2d(area_.width, area_.height));
    constexpr double kMargin = 2.0;
    constexpr double kMinSide = 10.0;
    for (const cv::Point2d& p : corners) {
        if (p.x < kMargin || p.y < kMargin || p.x > frame.width - 1 - kMargin ||
            p.y > frame.height - 1 - kMargin)
            return false;
    }
    return cv::norm(corners[1] - corners[0]) >= kMinSide &&
           cv::norm(corners[3] - corners[0]) >= kMinSide;
}

double ButtonJudge::Occlusion(const cv::Mat& frame, const cv::Matx33d& homography) const {
    if (textured_ == 0) return 0.0;
    cv::Mat patch;
    cv::warpPerspective(frame, patch, cv::Mat(homography * PatchToPage(area_, kSide)),
                        cv::Size(kSide, kSide), cv::INTER_LINEAR | cv::WARP_INVERSE_MAP,
                        cv::BORDER_REPLICATE);
    patch.convertTo(patch, CV_32F);
    Smooth(patch);
    const int cell = kSide / kCells;
    int unlike = 0;
    for (int r = 0; r < kCells; ++r) {
        for (int c = 0; c < kCells; ++c) {
            if (deviation_(r, c) < kMinCellDeviation) continue;
            const cv::Rect box(c * cell, r * cell, cell, cell);
            cv::Scalar m;
            cv::Scalar d;
            cv::meanStdDev(patch(box), m, d);
            double correlation = 0.0;
            if (d[0] > 1.0) {
                cv::Mat a = reference_(box) - mean_(r, c);
                cv::Mat b = patch(box) - m[0];
                correlation =
                    a.dot(b) / (static_cast<double>(cell * cell) * d[0] * deviation_(r, c));
            }
            if (correlation < kAlike) ++unlike;
        }
    }
    return static_cast<double>(unlike) / textured_;
}

bool ButtonJudge::Update(double occlusion) {
    const bool argues = covered_ ? occlusion <= releaseShare_ : occlusion >= pressShare_;
    streak_ = argues ? streak_ + 1 : 0;
    if (streak_ >= (covered_ ? releaseFrames_ : pressFrames_)) {
        covered_ = !covered_;
        streak_ = 0;
    }
    return covered_;
}

void ButtonJudge::Reset() {
    covered_ = false;
    streak_ = 0;
}

}  // namespace arbook::tracking
