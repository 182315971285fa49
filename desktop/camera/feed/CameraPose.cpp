#include "desktop/camera/feed/CameraPose.h"

#include <cmath>
#include <opencv2/core.hpp>

namespace arbook {
namespace {

// The picture's depth range, in page widths: from a page held at the lens to one across a room.
constexpr float kNear = 0.01f, kFar = 100.0f;

}  // namespace

CameraLens CameraLens::Typical(int width, int height) {
    const double longer = std::max(width, height);
    return {width, height, longer / (2 * std::tan(65.0 * CV_PI / 360))};
}

std::optional<CameraSight> SightOfPage(const PageHomography& pageToPicture, const CameraLens& lens,
                                       float pageAspect) {
    if (lens.width <= 0 || lens.height <= 0 || !(lens.focal > 0)) return std::nullopt;
    const cv::Matx33d h(pageToPicture.data());
    const cv::Matx33d k(lens.focal, 0, lens.width / 2.0, 0, lens.focal, lens.height / 2.0, 0, 0, 1);
    // K^-1 H = s [r1 r2 t]: the page's axes and origin as the camera sees them, up to scale.
    const cv::Matx33d m = k.inv() * h;
    const cv::Vec3d m1(m(0, 0), m(1, 0), m(2, 0)), m2(m(0, 1), m(1, 1), m(2, 1)),
        m3(m(0, 2), m(1, 2), m(2, 2));
    const double length = (cv::norm(m1) + cv::norm(m2)) / 2;
    if (!std::isfinite(length) || length < 1e-12) return std::nullopt;
    // The page lies in front of the camera.
    const double scale = (m3[2] < 0 ? -1.0 : 1.0) / length;
    const cv::Vec3d t = m3 * scale;
    const cv::Vec3d r1 = m1 * scale, r2 = m2 * scale;
    // The page's axes as measured, and the upright at right angles to both, of their mean
    // length: a view that lays the page exactly as the homography does, even where noise or
    // another focal length leaves the axes slightly skewed. The pose is the nearest rotation.
    const cv::Vec3d normal = r1.cross(r2);
    const cv::Vec3d r3 = normal / std::sqrt(cv::norm(normal));
    const cv::Matx33d axes(r1[0], r2[0], r3[0], r1[1], r2[1], r3[1], r1[2], r2[2], r3[2]);
    cv::SVD svd(axes);
    const cv::Matx33d r(cv::Mat(svd.u * svd.vt));
    // The camera looks at the printed side: it stands above the page, where z is negative. A
    // homography that mirrors the page puts it below.
    const cv::Vec3d eye = -(r.t() * t);
    if (!(eye[2] < 0) || !std::isfinite(eye[2])) return std::nullopt;

    CameraSight sight;
    for (std::size_t i = 0; i < 9; ++i)
        sight.pose.homography[i] = static_cast<float>(pageToPicture[i]);
    for (int row = 0; row < 3; ++row) {
        const auto at = static_cast<std::size_t>(row) * 4;
        for (int column = 0; column < 3; ++column)
            sight.pose.camera[at + static_cast<std::size_t>(column)] =
                static_cast<float>(r(row, column));
        sight.pose.camera[at + 3] = static_cast<float>(t[row]);
    }

    // The renderer's world point w is the page point (w.x + 1/2, w.z + aspect/2, -w.y); the
    // camera's axes (x right, y down, z ahead) become OpenGL's (x right, y up, z behind).
    const double half = pageAspect / 2.0;
    const cv::Matx33d worldToPage(1, 0, 0, 0, 0, 1, 0, -1, 0);
    const cv::Matx33d turn = axes * worldToPage;
    const cv::Vec3d shift = axes * cv::Vec3d(0.5, half, 0) + t;
    glm::mat4 view(1.0f);
    for (int row = 0; row < 3; ++row) {
        const float flip = row == 0 ? 1.0f : -1.0f;
        for (int column = 0; column < 3; ++column)
            view[column][row] = flip * static_cast<float>(turn(row, column));
        view[3][row] = flip * static_cast<float>(shift[row]);
    }
    // The pinhole's projection onto the whole picture, in OpenGL's clip space (y up); the
    // principal point in the middle leaves no offset.
    const auto f = static_cast<float>(lens.focal);
    glm::mat4 projection(0.0f);
    projection[0][0] = 2 * f / static_cast<float>(lens.width);
    projection[1][1] = 2 * f / static_cast<float>(lens.height);
    projection[2][2] = -(kFar + kNear) / (kFar - kNear);
    projection[2][3] = -1;
    projection[3][2] = -2 * kFar * kNear / (kFar - kNear);
    sight.camera = {view, projection};
    return sight;
}

}  // namespace arbook
