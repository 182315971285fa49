#pragma once

// Nearest binary descriptors by brute force. OpenCV's own matcher, as Debian builds it, spends
// several times longer on the same search for want of the processor's popcount instruction.

#include <array>
#include <vector>

#include <opencv2/core.hpp>

namespace arbook::tracking {

struct Neighbours {
    std::array<int, 3> index = {-1, -1, -1};  // rows of the searched set, nearest first
    std::array<int, 3> distance = {0, 0, 0};
};

// For each 32-byte row of queries, its three nearest rows of the set (fewer when the set is
// smaller, the rest -1).
std::vector<Neighbours> NearestThree(const cv::Mat& queries, const cv::Mat& set);

}  // namespace arbook::tracking
