// The tracker with a whole book's pages registered, as the app's scenes register them, on short
// synthetic clips: the page shown is the one found, a jump never leaves a pose off the page, a
// printed sheet at a steep angle is found, and a pose is called confirmed only when it is sharp.

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "tracking/PageTracker.h"
#include "tracking/Pose.h"
#include "tracking/synthetic/SyntheticCamera.h"

namespace arbook::tracking {
namespace {

using synthetic::Camera;
using synthetic::Shot;

const cv::Size kFrame(640, 480);
constexpr std::size_t kBook = 7;

std::vector<TargetPage> Book() {
    std::vector<TargetPage> pages;
    for (std::uint32_t i = 0; i < kBook; ++i) pages.push_back(synthetic::MakePage(40 + i));
    return pages;
}

PageTracker Registered(const std::vector<TargetPage>& pages) {
    PageTracker tracker;
    for (const TargetPage& page : pages) tracker.AddTarget(page);
    return tracker;
}

Shot Printed(double tilt, double direction) {
    Shot shot;
    shot.view.widthFraction = 0.42;
    shot.view.tiltDegrees = tilt;
    shot.view.tiltDirection = direction;
    shot.view.rollDegrees = 110.0;
    shot.sheetMargin = 0.05;
    shot.deskMoves = true;
    shot.jpegQuality = 80;
    return shot;
}

double CornerError(const TargetReport& report, const synthetic::Frame& frame, cv::Size2d page) {
    const std::vector<cv::Point2d> found = ProjectCorners(report.pose.homography, page);
    double sum = 0.0;
    for (std::size_t i = 0; i < 4; ++i) sum += cv::norm(found[i] - frame.corners[i]);
    return sum / 4.0;
}

bool Posed(const TargetReport& report) {
    return report.status == TargetStatus::Tracked || report.status == TargetStatus::Limited;
}

TEST(BookPages, TheShownPageOfSevenRegisteredIsFoundAndNoOther) {
    const std::vector<TargetPage> pages = Book();
    for (const std::size_t shown : {std::size_t{0}, std::size_t{3}, std::size_t{6}}) {
        SCOPED_TRACE("page " + std::to_string(shown));
        PageTracker tracker = Registered(pages);
        Camera camera(kFrame, 60 + static_cast<std::uint32_t>(shown));
        const cv::Size2d size(pages[shown].page.cols, pages[shown].page.rows);
        for (int f = 0; f < 4; ++f) {
            Shot shot = Printed(20.0, 40.0 * f);
            shot.view.centre.x = 0.45 + 0.02 * f;
            const synthetic::Frame frame = camera.Shoot(pages[shown].page, shot);
            const std::vector<TargetReport> reports = tracker.Process(frame.image);
            ASSERT_EQ(reports.size(), kBook);
            for (std::size_t p = 0; p < kBook; ++p) {
                if (p == shown) {
                    ASSERT_EQ(reports[p].status, TargetStatus::Tracked) << f;
                    EXPECT_LT(CornerError(reports[p], frame, size), 2.0) << f;
                } else {
                    EXPECT_EQ(reports[p].status, TargetStatus::NoPose) << f << " page " << p;
                }
            }
        }
    }
}

// While one page is followed, every other page of the book is looked for on every fourth frame:
// a second page laid beside it is found within three frames, and neither is confused with the
// rest of the book.
TEST(BookPages, APageLaidBesideAFollowedOneIsFoundPromptly) {
    const std::vector<TargetPage> pages = Book();
    PageTracker tracker = Registered(pages);
    Camera camera(kFrame, 75);
    constexpr int kLaid = 6;
    int foundAt = -1;
    for (int f = 0; f < kLaid + 6; ++f) {
        Shot shot = Printed(10.0, 0.0);
        shot.view.widthFraction = 0.3;
        shot.view.centre = {0.27, 0.5};
        if (f >= kLaid) {
            synthetic::View beside = shot.view;
            beside.centre.x = 0.73;
            beside.rollDegrees = 95.0;
            shot.others.push_back({pages[5].page, beside});
        }
        const std::vector<TargetReport> reports =
            tracker.Process(camera.Shoot(pages[1].page, shot).image);
        EXPECT_EQ(reports[1].status, TargetStatus::Tracked) << f;
        if (f >= kLaid && reports[5].status == TargetStatus::Tracked) {
            if (foundAt < 0) foundAt = f;
            // Where the camera put it.
            const cv::Size2d size(pages[5].page.cols, pages[5].page.rows);
            const std::vector<cv::Point2d> truth =
                ProjectCorners(camera.Homography(shot.others[0].view, pages[5].page.size()), size);
            const std::vector<cv::Point2d> found = ProjectCorners(reports[5].pose.homography, size);
            for (std::size_t c = 0; c < 4; ++c) EXPECT_LT(cv::norm(found[c] - truth[c]), 2.0) << f;
        }
        for (std::size_t p = 0; p < kBook; ++p) {
            if (p != 1 && (p != 5 || f < kLaid)) {
                EXPECT_FALSE(Posed(reports[p])) << f << " page " << p;
            }
        }
    }
    EXPECT_GE(foundAt, kLaid);
    EXPECT_LE(foundAt, kLaid + 3);
}

// A page followed, then snatched away to another place in one frame, gone, and back: the pose
// from before the jump must not settle on the page's own pattern beside where it now lies.
TEST(BookPages, AJumpNeverLeavesATrackedPoseOffThePage) {
    const std::vector<TargetPage> pages = Book();
    const TargetPage& page = pages[2];
    const cv::Size2d size(page.page.cols, page.page.rows);
    struct Jump {
        const char* name;
        cv::Point2d to;  // the page's centre after the jump
        bool gone;       // frames without the page between
    };
    const Jump jumps[] = {
        {"a third of the frame across", {0.78, 0.5}, false},
        {"a little down and across", {0.62, 0.62}, false},
        {"away, then back elsewhere", {0.3, 0.45}, true},
    };
    for (const Jump& jump : jumps) {
        SCOPED_TRACE(jump.name);
        PageTracker tracker = Registered(pages);
        Camera camera(kFrame, 70);
        for (int f = 0; f < 24; ++f) {
            Shot shot = Printed(15.0, 30.0);
            shot.view.widthFraction = 0.36;
            shot.view.centre = f < 8 ? cv::Point2d(0.45, 0.5) : jump.to;
            shot.pageInFrame = !(jump.gone && f >= 8 && f < 12);
            const synthetic::Frame frame = camera.Shoot(page.page, shot);
            const std::vector<TargetReport> reports = tracker.Process(frame.image);
            for (std::size_t p = 0; p < kBook; ++p) {
                if (p != 2 || !frame.pageVisible) {
                    EXPECT_FALSE(Posed(reports[p])) << f << " page " << p;
                } else if (reports[p].status == TargetStatus::Tracked) {
                    EXPECT_LT(CornerError(reports[p], frame, size), 10.0) << f;
                }
            }
            if (f == 23) {
                EXPECT_EQ(reports[2].status, TargetStatus::Tracked);
            }
        }
    }
}

TEST(BookPages, APrintedSheetAtSixtyDegreesIsFound) {
    const std::vector<TargetPage> pages = Book();
    PageTracker tracker(TrackerOptions{.detectEveryFrame = true});
    for (const TargetPage& page : pages) tracker.AddTarget(page);
    Camera camera(kFrame, 80);
    const TargetPage& page = pages[4];
    const cv::Size2d size(page.page.cols, page.page.rows);
    for (const double direction : {0.0, 45.0, 90.0, 135.0}) {
        SCOPED_TRACE(direction);
        Shot shot = Printed(60.0, direction);
        shot.view.widthFraction = 0.5;
        const synthetic::Frame frame = camera.Shoot(page.page, shot);
        const TargetReport report = tracker.Process(frame.image)[4];
        ASSERT_TRUE(Posed(report));
        EXPECT_LT(CornerError(report, frame, size), 10.0);
    }
}

// A press may be judged only on a confirmed pose: a page held still is, even with a hand's shadow
// over half of it, one smeared by motion or blurred is not, though it is tracked.
TEST(BookPages, OnlyASharpStillPageIsConfirmed) {
    const std::vector<TargetPage> pages = Book();
    struct Case {
        const char* name;
        double speed;     // the page's centre, pixels a frame, from the fifth frame
        double blur;      // from the fifth frame
        double darkness;  // of a shadow over the page's left half from the fifth frame; 1: none
        bool confirmed;
    };
    const Case cases[] = {
        {"still", 0.0, 0.0, 1.0, true},
        {"still, half of it in a deep shadow", 0.0, 0.0, 0.4, true},
        {"moving 10 px a frame", 10.0, 5.0, 1.0, false},
        {"still but out of focus", 0.0, 7.0, 1.0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PageTracker tracker = Registered(pages);
        Camera camera(kFrame, 90);
        std::vector<TargetReport> reports;
        for (int f = 0; f < 8; ++f) {
            Shot shot = Printed(10.0, 0.0);
            const int moving = std::max(0, f - 4);
            shot.view.centre.x = 0.4 + c.speed * moving / kFrame.width;
            if (f >= 4) {
                shot.blurLength = c.blur;
                shot.blurDegrees = 0.0;
                if (c.darkness < 1.0) {
                    const cv::Point2d middle(pages[1].page.cols / 2.0, pages[1].page.rows / 2.0);
                    shot.shadow = synthetic::Shadow{middle, 90.0, c.darkness};
                }
            }
            reports = tracker.Process(camera.Shoot(pages[1].page, shot).image);
            if (f == 3) {
                EXPECT_TRUE(reports[1].confirmed) << "held still first";
            }
        }
        EXPECT_EQ(reports[1].status, TargetStatus::Tracked);
        EXPECT_EQ(reports[1].confirmed, c.confirmed);
    }
}

// A dim frame is smoothed and stretched before its features are found: on a copy, as the
// caller's frame (the camera's picture, shown in the window) is not the tracker's to change.
TEST(BookPages, LeavesTheCallersFrameAsItWas) {
    const std::vector<TargetPage> pages = Book();
    for (const double gain : {0.15, 1.0}) {
        SCOPED_TRACE(gain);
        PageTracker tracker = Registered(pages);
        Camera camera(kFrame, 95);
        Shot shot = Printed(10.0, 0.0);
        shot.gain = gain;
        const cv::Mat frame = camera.Shoot(pages[3].page, shot).image;
        const cv::Mat before = frame.clone();
        for (int f = 0; f < 3; ++f) tracker.Process(frame);
        EXPECT_EQ(cv::norm(frame, before, cv::NORM_INF), 0.0);
    }
}

}  // namespace
}  // namespace arbook::tracking
