#pragma once
// Where the camera stands, from how it sees the page. The tracker measures a homography from the
// page (in page widths, x right and y down from its top-left corner) to the camera picture's
// pixels; with the camera's focal length that is the camera's pose, and so the view and the
// projection that stand the model on the page in the picture. The page itself lands exactly where
// the homography puts it whatever the focal length; the focal length only sets how tall the model
// looks, so a guess that fits common webcams and phones is enough.

#include <array>
#include <optional>

#include "desktop/camera/CameraFeed.h"

namespace arbook {

// Row-major, page widths to picture pixels.
using PageHomography = std::array<double, 9>;

struct CameraLens {
    int width = 0, height = 0;  // the picture, in pixels
    double focal = 0;           // in pixels; the principal point is the picture's middle
    // About 65 degrees across the picture's longer side.
    static CameraLens Typical(int width, int height);
};

// The page seen through the lens (CameraSight, CameraFeed.h). None when the homography cannot be
// a view of the page from in front of it.
std::optional<CameraSight> SightOfPage(const PageHomography& pageToPicture, const CameraLens& lens,
                                       float pageAspect);

}  // namespace arbook
