#pragma once

// The camera pose of a page plane from its homography, and the measures that decide whether a
// pose can be trusted.

#include <opencv2/core.hpp>

#include "tracking/PageTracker.h"

namespace arbook::tracking {

// The page plane's rotation and translation for a camera with this focal length and its
// principal point at the frame's centre.
TargetPose PoseFromHomography(const cv::Matx33d& homography, double focalLength,
                              cv::Size frameSize);

// Degrees between the page's normal and the camera's axis.
double TiltDegrees(const TargetPose& pose);

// The four corners of a page of this size, as the homography puts them in the frame (top left,
// top right, bottom right, bottom left).
std::vector<cv::Point2d> ProjectCorners(const cv::Matx33d& homography, cv::Size2d page);

// The width a page of this size shows in the frame: the side of its projected area, corrected
// for the page's aspect.
double ApparentWidth(const cv::Matx33d& homography, cv::Size2d page);

// Whether the homography keeps the page a convex quadrilateral facing the camera.
bool PlausibleQuad(const std::vector<cv::Point2d>& corners);

cv::Point2d Project(const cv::Matx33d& homography, cv::Point2d point);

}  // namespace arbook::tracking
