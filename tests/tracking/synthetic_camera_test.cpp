// The synthetic camera's truth: the tracker's figures are only as good as the frames' own
// account of where the page is.

#include <gtest/gtest.h>

#include <string>

#include <opencv2/imgproc.hpp>

#include "tracking/Pose.h"
#include "tracking/synthetic/SyntheticCamera.h"

namespace arbook::tracking {
namespace {

// The centre of the darkness in a window of the frame, the paper's own gray taken as none.
cv::Point2d DarkCentre(const cv::Mat& frame, cv::Rect window, double paper) {
    double sum = 0.0;
    cv::Point2d at(0.0, 0.0);
    for (int y = window.y; y < window.br().y; ++y) {
        for (int x = window.x; x < window.br().x; ++x) {
            const double dark = std::max(0.0, paper - frame.at<unsigned char>(y, x));
            sum += dark;
            at += dark * cv::Point2d(x, y);
        }
    }
    return at * (1.0 / sum);
}

TEST(SyntheticCamera, DrawsThePageWhereItsHomographySays) {
    // A large page, so that the camera shrinks it several times before the warp.
    constexpr double kPaper = 238.0;
    cv::Mat page(1754, 1240, CV_8UC1, cv::Scalar(kPaper));
    const cv::Point2d dot(600.0, 800.0);
    cv::circle(page, cv::Point(600, 800), 48, cv::Scalar(30), cv::FILLED);
    for (const double width : {0.2, 0.35, 0.6, 0.9}) {
        SCOPED_TRACE("width " + std::to_string(width));
        synthetic::Camera camera(cv::Size(640, 480), 3);
        synthetic::Shot shot;
        shot.view.widthFraction = width;
        shot.noise = 0.0;
        const synthetic::Frame frame = camera.Shoot(page, shot);
        const cv::Point2d expected = Project(frame.homography, dot);
        const int reach = 10 + static_cast<int>(48.0 * width * 640.0 / page.cols);
        const cv::Rect window(static_cast<int>(expected.x) - reach,
                              static_cast<int>(expected.y) - reach, 2 * reach, 2 * reach);
        const cv::Point2d seen = DarkCentre(frame.image, window, kPaper);
        EXPECT_NEAR(seen.x, expected.x, 0.05);
        EXPECT_NEAR(seen.y, expected.y, 0.05);
    }
}

// What a printer and a phone make of the page moves nothing: its print still lies where the
// homography says, on a white sheet whose margin shows around it, however the desk lies.
TEST(SyntheticCamera, PutsAPrintedSheetWhereItsHomographySays) {
    cv::Mat page(1754, 1240, CV_8UC1, cv::Scalar(238));
    const cv::Point2d dot(600.0, 800.0);
    cv::circle(page, cv::Point(600, 800), 48, cv::Scalar(30), cv::FILLED);
    struct Case {
        const char* name;
        bool deskMoves;
        int jpegQuality;
    };
    const Case cases[] = {{"desk fixed to the frame", false, 0},
                          {"desk moving with the sheet, JPEG", true, 85}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        synthetic::Camera camera(cv::Size(640, 480), 3);
        synthetic::Shot shot;
        shot.view.widthFraction = 0.4;
        shot.view.rollDegrees = 20.0;
        shot.noise = 0.0;
        shot.sheetMargin = 0.05;
        shot.deskMoves = c.deskMoves;
        shot.jpegQuality = c.jpegQuality;
        const synthetic::Frame frame = camera.Shoot(page, shot);
        const cv::Point2d expected = Project(frame.homography, dot);
        const cv::Rect window(static_cast<int>(expected.x) - 16, static_cast<int>(expected.y) - 16,
                              32, 32);
        double paper = 0.0;
        cv::minMaxLoc(frame.image(window), nullptr, &paper);
        const cv::Point2d seen = DarkCentre(frame.image, window, paper);
        EXPECT_NEAR(seen.x, expected.x, 0.3);
        EXPECT_NEAR(seen.y, expected.y, 0.3);
        // Half the margin beyond the page's left edge, halfway down: the sheet's white paper.
        const cv::Point2d margin =
            Project(frame.homography, cv::Point2d(-0.025 * page.cols, page.rows / 2.0));
        EXPECT_GT(frame.image.at<unsigned char>(cvRound(margin.y), cvRound(margin.x)), 235);
    }
}

}  // namespace
}  // namespace arbook::tracking
