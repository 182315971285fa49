/*
 * Splits a homography into the page's rotation and translation, and measures from it how well the
 * page can be seen. PageTracker puts the pose in its report, then limits the page by its tilt and
 * apparent width; the projected corners tell it when a prediction has folded the page and must be
 * dropped. The functions share no state.
 */
#include "tracking/Pose.h"

#include <cmath>
#include <numbers>

namespace arbook::tracking {

TargetPose PoseFromHomography(const cv::Matx33d& homography, double focalLength,
                              cv::Size frameSize) {
    const cv::Matx33d inverseCamera(1.0 / focalLength, 0.0, -frameSize.width / (2.0 * focalLength),
                                    0.0, 1.0 / focalLength, -frameSize.height / (2.0 * focalLength),
                                    0.0, 0.0, 1.0);
    const cv::Matx33d m = inverseCamera * homography;
    cv::Vec3d c1(m(0, 0), m(1, 0), m(2, 0));
    cv::Vec3d c2(m(0, 1), m(1, 1), m(2, 1));
    cv::Vec3d c3(m(0, 2), m(1, 2), m(2, 2));
    // A homography has no scale of its own, but rotation columns have length one, so their mean
    // length sets it: lengths 0.9 and 1.1 give 2 / 2.0 = 1.
    double scale = 2.0 / (cv::norm(c1) + cv::norm(c2));
    // The page lies in front of the camera.
    if (c3[2] * scale < 0.0) scale = -scale;
    c1 *= scale;
    c2 *= scale;
    // A cross product as third column keeps the determinant positive, so the SVD below yields a
    // rotation and not a mirror image.
    const cv::Vec3d c3r = c1.cross(c2);
    const cv::Matx33d raw(c1[0], c2[0], c3r[0], c1[1], c2[1], c3r[1], c1[2], c2[2], c3r[2]);
    // The nearest rotation to the noisy columns.
    cv::SVD svd(cv::Mat(raw), cv::SVD::FULL_UV);
    cv::Mat rotation = svd.u * svd.vt;
    TargetPose pose;
    pose.homography = homography;
    pose.rotation = cv::Matx33d(rotation);
    pose.translation = c3 * scale;
    return pose;
}

double TiltDegrees(const TargetPose& pose) {
    // The cosine between normal and axis; 0.342 gives 70 degrees. Rounding can push it just past
    // 1, where acos would return NaN.
    const double z = std::clamp(std::abs(pose.rotation(2, 2)), 0.0, 1.0);
    return std::acos(z) * 180.0 / std::numbers::pi;
}

cv::Point2d Project(const cv::Matx33d& h, cv::Point2d p) {
    const double w = h(2, 0) * p.x + h(2, 1) * p.y + h(2, 2);
    return {(h(0, 0) * p.x + h(0, 1) * p.y + h(0, 2)) / w,
            (h(1, 0) * p.x + h(1, 1) * p.y + h(1, 2)) / w};
}

std::vector<cv::Point2d> ProjectCorners(const cv::Matx33d& homography, cv::Size2d page) {
    return {Project(homography, {0.0, 0.0}), Project(homography, {page.width, 0.0}),
            Project(homography, {page.width, page.height}),
            Project(homography, {0.0, page.height})};
}

double ApparentWidth(const cv::Matx33d& homography, cv::Size2d page) {
    const std::vector<cv::Point2d> corners = ProjectCorners(homography, page);
    double area = 0.0;
    for (std::size_t i = 0; i < corners.size(); ++i) {
        const cv::Point2d& a = corners[i];
        const cv::Point2d& b = corners[(i + 1) % corners.size()];
        area += a.x * b.y - b.x * a.y;
    }
    // The sum is twice the area. A 200x100 page shown at half size covers 5000 pixels, and
    // sqrt(5000 * 200 / 100) gives its width, 100.
    return std::sqrt(std::abs(area) / 2.0 * page.width / page.height);
}

bool PlausibleQuad(const std::vector<cv::Point2d>& corners) {
    // Every turn goes the same way as the page's own (clockwise in image coordinates).
    for (std::size_t i = 0; i < corners.size(); ++i) {
        // Needs exactly four corners. With y pointing down, a clockwise turn has a positive cross
        // product.
        const cv::Point2d a = corners[(i + 1) % 4] - corners[i];
        const cv::Point2d b = corners[(i + 2) % 4] - corners[(i + 1) % 4];
        if (a.cross(b) <= 0.0) return false;
        // A NaN passes the comparison above, so it has to be caught here.
        if (!std::isfinite(corners[i].x) || !std::isfinite(corners[i].y)) return false;
    }
    return true;
}

}  // namespace arbook::tracking
