// The page tracker on short synthetic clips whose truth is known: statuses, poses and the
// presses of printed buttons as fingers, shadows and light come and go.

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include <opencv2/imgproc.hpp>

#include "tracking/PageTracker.h"
#include "tracking/Pose.h"
#include "tracking/synthetic/SyntheticCamera.h"

namespace arbook::tracking {
namespace {

using synthetic::Camera;
using synthetic::Shot;

const cv::Size kFrame(640, 480);

// The usual view of these clips: the page 0.4 of the frame wide, so 256 pixels, tilted and rolled
// a little so that a clip does not rest on a page seen square on.
Shot Facing(double width = 0.4, double tilt = 15.0) {
    Shot shot;
    shot.view.widthFraction = width;
    shot.view.tiltDegrees = tilt;
    shot.view.tiltDirection = 30.0;
    shot.view.rollDegrees = 8.0;
    return shot;
}

// The mean distance of the page's corners from where they are.
double CornerError(const TargetReport& report, const synthetic::Frame& frame, cv::Size2d page) {
    // Compares in frame pixels, corner by corner, so both lists must run round the page in the
    // same order.
    const std::vector<cv::Point2d> found = ProjectCorners(report.pose.homography, page);
    double sum = 0.0;
    for (std::size_t i = 0; i < 4; ++i) sum += cv::norm(found[i] - frame.corners[i]);
    return sum / 4.0;
}

bool WhollyInView(const synthetic::Frame& frame) {
    return frame.pageVisible &&
           std::all_of(frame.corners.begin(), frame.corners.end(), [](cv::Point2d p) {
               return p.x >= 0.0 && p.y >= 0.0 && p.x < kFrame.width && p.y < kFrame.height;
           });
}

// One clip's reports for a single target, frame by frame.
struct Clip {
    // statuses and covered hold one entry for each frame; errors skips frames, so its index is not
    // a frame number.
    std::vector<TargetStatus> statuses;
    std::vector<std::vector<bool>> covered;
    std::vector<double> errors;  // corner errors where the whole page is in view and tracked
};

// The caller makes the tracker and camera, with its own options, and must have registered exactly
// this one page, as only report 0 is read. State in the tracker carries from frame to frame, so
// the order of the frames matters.
Clip Play(PageTracker& tracker, Camera& camera, const TargetPage& page, int frames,
          const std::function<Shot(int)>& shotAt) {
    Clip run;
    const cv::Size2d size(page.page.cols, page.page.rows);
    for (int f = 0; f < frames; ++f) {
        const synthetic::Frame frame = camera.Shoot(page.page, shotAt(f));
        const std::vector<TargetReport> reports = tracker.Process(frame.image);
        EXPECT_EQ(reports.size(), 1u);
        run.statuses.push_back(reports[0].status);
        run.covered.push_back(reports[0].covered);
        if (WhollyInView(frame) && reports[0].status == TargetStatus::Tracked)
            run.errors.push_back(CornerError(reports[0], frame, size));
    }
    return run;
}

// Presses and releases of one button over a run, as (frame, pressed) changes.
std::vector<std::pair<int, bool>> Changes(const Clip& run, std::size_t button) {
    std::vector<std::pair<int, bool>> changes;
    // A run starts as not pressed: flags 0, 0, 1, 1, 0 give (2, true) and (4, false). A button
    // still covered at the end has no release.
    bool state = false;
    for (std::size_t f = 0; f < run.covered.size(); ++f) {
        if (run.covered[f][button] != state) {
            state = run.covered[f][button];
            changes.emplace_back(static_cast<int>(f), state);
        }
    }
    return changes;
}

TEST(PageTracker, PageAppearsIsPressedReleasedAndLeaves) {
    const TargetPage page = synthetic::MakePage(7);
    PageTracker tracker;
    tracker.AddTarget(page);
    Camera camera(kFrame, 11);
    // The clip in order: empty on frames 0 to 2, page from 3, finger on 12 to 21, sliding from 32,
    // nothing from 38 to 59. The gaps between leave room for the delays allowed below.
    constexpr int kAppears = 3;
    constexpr int kPress = 12;
    constexpr int kRelease = 22;
    constexpr int kLeaves = 32;  // from here the page slides out to the right
    constexpr int kGone = 38;
    const Clip run = Play(tracker, camera, page, 60, [&](int f) {
        Shot shot = Facing();
        shot.pageInFrame = f >= kAppears && f < kGone;
        shot.view.centre.x = 0.5 + 0.05 * std::sin(f / 6.0);  // a hand that is not quite still
        // The first step is 0, so frame 32 is still in place; after it the page jumps 0.2 of the
        // frame, 128 pixels, each frame, and is out of view before frame 38.
        if (f >= kLeaves) shot.view.centre.x += 0.2 * (f - kLeaves);
        if (f >= kPress && f < kRelease) shot.fingers.push_back(Camera::Covering(page, 1, 0.0));
        return shot;
    });

    const auto status = [&run](int f) { return run.statuses[static_cast<std::size_t>(f)]; };
    for (int f = 0; f < kAppears; ++f) EXPECT_EQ(status(f), TargetStatus::NoPose) << f;
    // Found at once, then followed until it leaves.
    for (int f = kAppears; f < kLeaves; ++f) EXPECT_EQ(status(f), TargetStatus::Tracked) << f;
    // At least 29 errors, as many as frames 3 to 31: fewer would mean that the limit below was
    // tested on only part of the followed clip.
    EXPECT_GE(run.errors.size(), static_cast<std::size_t>(kLeaves - kAppears));
    for (double error : run.errors) EXPECT_LT(error, 0.5);

    // One press within three frames of the finger, one release within four of its leaving;
    // no other button moves.
    const auto changes = Changes(run, 1);
    // A press that flickered would give four changes or more. Asserted, as the next lines read
    // both entries.
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_TRUE(changes[0].second);
    EXPECT_GE(changes[0].first, kPress);
    EXPECT_LE(changes[0].first, kPress + 3);
    EXPECT_FALSE(changes[1].second);
    EXPECT_GE(changes[1].first, kRelease);
    EXPECT_LE(changes[1].first, kRelease + 4);
    for (std::size_t b = 0; b < page.buttons.size(); ++b) {
        if (b != 1) {
            EXPECT_TRUE(Changes(run, b).empty()) << page.buttons[b].name;
        }
    }

    // Lost: predicted for a while, then no pose for good.
    const auto firstLost = std::find_if(run.statuses.begin() + kLeaves, run.statuses.end(),
                                        [](TargetStatus s) { return s != TargetStatus::Tracked; });
    // Asserted before it is dereferenced, as a tracker that never lost the page would give end().
    ASSERT_NE(firstLost, run.statuses.end());
    EXPECT_EQ(*firstLost, TargetStatus::ExtendedTracked);
    // Searched from the loss on, since frames 0 to 2 are NoPose too.
    const auto firstNoPose = std::find(firstLost, run.statuses.end(), TargetStatus::NoPose);
    ASSERT_NE(firstNoPose, run.statuses.end());
    // Between the two only predicted frames may lie: a return to Tracked here would be the page
    // found where there is none.
    EXPECT_TRUE(std::all_of(firstLost, firstNoPose,
                            [](TargetStatus s) { return s == TargetStatus::ExtendedTracked; }));
    EXPECT_TRUE(std::all_of(firstNoPose, run.statuses.end(),
                            [](TargetStatus s) { return s == TargetStatus::NoPose; }));
    EXPECT_FALSE(run.covered.back()[1]);
}

TEST(PageTracker, ClipWithoutPageGivesNoPoseAndNoPress) {
    const TargetPage page = synthetic::MakePage(8);
    PageTracker tracker;
    tracker.AddTarget(page);
    Camera camera(kFrame, 12);
    const Clip run = Play(tracker, camera, page, 15, [](int f) {
        Shot shot;
        shot.pageInFrame = false;
        // Brightness climbs from 0.5 to 1.2 over the 15 frames, so a change of light over the bare
        // scene must not pass for a page.
        shot.gain = 0.5 + 0.05 * f;
        return shot;
    });
    for (std::size_t f = 0; f < run.statuses.size(); ++f) {
        EXPECT_EQ(run.statuses[f], TargetStatus::NoPose) << f;
        for (bool covered : run.covered[f]) EXPECT_FALSE(covered) << f;
    }
}

// What must not press a button: light, shadows, a finger beside it, a moving page.
TEST(PageTracker, NothingButAFingerOverAButtonPressesIt) {
    const TargetPage page = synthetic::MakePage(9);
    const double width = page.page.cols;
    const double height = page.page.rows;
    struct Case {
        const char* name;
        std::function<void(Shot&, int)> change;
    };
    const Case cases[] = {
        {"light from dim to bright and back",
         [](Shot& s, int f) { s.gain = 0.35 + 0.85 * std::abs(std::sin(f / 5.0)); }},
        {"a shadow's edge sweeping across the buttons",
         [&](Shot& s, int f) {
             // The edge starts 0.05 of the width before the page and ends at 0.95 of it on frame
             // 25, moving 0.04 a frame.
             s.shadow = synthetic::Shadow{cv::Point2d(width * (-0.05 + 0.04 * f), height / 2.0),
                                          85.0, 0.5};
         }},
        {"a shadow's edge moving down over a column of buttons",
         [&](Shot& s, int f) {
             s.shadow =
                 synthetic::Shadow{cv::Point2d(width / 2.0, height * (0.1 + 0.03 * f)), 3.0, 0.45};
         }},
        {"a finger beside a button",
         [&](Shot& s, int) { s.fingers.push_back(Camera::Beside(page, 2, 90.0)); }},
        {"a moving, blurred page",
         [](Shot& s, int f) {
             // About 7.7 pixels across and 2 degrees of roll a frame, ending at a centre of 0.65
             // and a roll of 50 degrees.
             s.view.centre.x = 0.35 + 0.012 * f;
             s.view.rollDegrees = 2.0 * f;
             s.blurLength = 5.0;
             s.blurDegrees = 0.0;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PageTracker tracker;
        tracker.AddTarget(page);
        Camera camera(kFrame, 13);
        const Clip run = Play(tracker, camera, page, 26, [&](int f) {
            Shot shot = Facing(0.42, 20.0);
            c.change(shot, f);
            return shot;
        });
        // The first frame is not held to Tracked. From the second on it is, since an untracked
        // page could hide a false press.
        for (std::size_t f = 1; f < run.statuses.size(); ++f)
            EXPECT_EQ(run.statuses[f], TargetStatus::Tracked) << f;
        for (std::size_t b = 0; b < page.buttons.size(); ++b)
            EXPECT_TRUE(Changes(run, b).empty()) << page.buttons[b].name;
    }
}

TEST(PageTracker, PoseAgreesWithTheCamera) {
    // As wide as a printed page's picture: the tracker works on it at a third of its size.
    const TargetPage page = synthetic::MakePage(10, 1240);
    struct Case {
        double tilt;
        double direction;
        double roll;
        double width;
    };
    constexpr Case kCases[] = {
        {0.0, 0.0, 0.0, 0.45},     {30.0, 0.0, 20.0, 0.35},  {45.0, 90.0, -40.0, 0.3},
        {40.0, 135.0, 170.0, 0.5}, {10.0, 60.0, 90.0, 0.26},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE("tilt " + std::to_string(c.tilt) + " roll " + std::to_string(c.roll) +
                     " width " + std::to_string(c.width));
        // A new tracker and a single frame: the pose comes from finding the page, with no earlier
        // pose to lean on.
        PageTracker tracker;
        tracker.AddTarget(page);
        Camera camera(kFrame, 14);
        Shot shot;
        shot.view = {c.tilt, c.direction, c.roll, c.width, {0.5, 0.5}};
        const synthetic::Frame frame = camera.Shoot(page.page, shot);
        const TargetReport report = tracker.Process(frame.image)[0];
        ASSERT_EQ(report.status, TargetStatus::Tracked);
        EXPECT_LT(CornerError(report, frame, cv::Size2d(page.page.cols, page.page.rows)), 0.2);
        EXPECT_NEAR(TiltDegrees(report.pose), c.tilt, 1.5);
        // The page's middle straight ahead, at the distance that gives it that width.
        const double distance = camera.FocalLength() * page.page.cols / (c.width * kFrame.width);
        // The pose takes page pixels, measured from the page's corner, to camera space, so
        // distance is in page pixels too. With a width of 0.45 the 1240 pixels show as 288, which
        // makes distance 1240 / 288, about 4.3, times the focal length.
        const cv::Vec3d middle =
            report.pose.rotation * cv::Vec3d(page.page.cols / 2.0, page.page.rows / 2.0, 0.0) +
            report.pose.translation;
        // Depth gets 3 percent and the sideways offsets 1: a small error in the measured width
        // turns straight into depth.
        EXPECT_NEAR(middle[2], distance, 0.03 * distance);
        EXPECT_NEAR(middle[0], 0.0, 0.01 * distance);
        EXPECT_NEAR(middle[1], 0.0, 0.01 * distance);
        // A rotation times its transpose is the identity; a matrix with scale or skew left in it
        // would fail here though its corners might still fit.
        const cv::Matx33d orthogonal = report.pose.rotation.t() * report.pose.rotation;
        EXPECT_LT(cv::norm(orthogonal - cv::Matx33d::eye()), 1e-9);
    }
}

// Too oblique or too small to trust: a pose, but no press.
TEST(PageTracker, DoubtfulPagesAreLimitedAndPressNothing) {
    const TargetPage page = synthetic::MakePage(11);
    struct Case {
        const char* name;
        // Each case crosses one limit and stays clear of the other: 40 degrees is over 25 while
        // 0.45 is over 0.12, and 0.35 is under 0.5 while 10 degrees is under 70. So each limit is
        // tested alone.
        double limitedTilt;
        double limitedWidth;
        double tilt;
        double width;
    };
    constexpr Case kCases[] = {
        {"beyond the trusted tilt", 25.0, 0.12, 40.0, 0.45},
        {"below the trusted width", 70.0, 0.5, 10.0, 0.35},
    };
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        TrackerOptions options;
        options.limitedTiltDegrees = c.limitedTilt;
        options.limitedWidthFraction = c.limitedWidth;
        PageTracker tracker(options);
        tracker.AddTarget(page);
        Camera camera(kFrame, 15);
        const Clip run = Play(tracker, camera, page, 8, [&](int) {
            Shot shot = Facing(c.width, c.tilt);
            // The finger covers the button on all 8 frames, more than the four that a press gets
            // in the first clip, so a missing press is due to the page being Limited and not to a
            // short clip.
            shot.fingers.push_back(Camera::Covering(page, 0, 180.0));
            return shot;
        });
        for (std::size_t f = 0; f < run.statuses.size(); ++f)
            EXPECT_EQ(run.statuses[f], TargetStatus::Limited) << f;
        EXPECT_TRUE(Changes(run, 0).empty());
    }
}

TEST(PageTracker, FollowsWithoutDetectingUnlessToldToDetectEveryFrame) {
    const TargetPage page = synthetic::MakePage(12);
    for (const bool everyFrame : {false, true}) {
        SCOPED_TRACE(everyFrame ? "detect every frame" : "follow");
        TrackerOptions options;
        options.detectEveryFrame = everyFrame;
        PageTracker tracker(options);
        tracker.AddTarget(page);
        Camera camera(kFrame, 16);
        std::vector<bool> detected;
        for (int f = 0; f < 8; ++f) {
            Shot shot = Facing();
            shot.view.centre.y = 0.5 + 0.01 * f;
            const auto reports = tracker.Process(camera.Shoot(page.page, shot).image);
            EXPECT_EQ(reports[0].status, TargetStatus::Tracked) << f;
            detected.push_back(tracker.LastFrameDetected());
        }
        EXPECT_TRUE(detected[0]);
        // Frame 0 has to detect under either setting, as there is no pose yet to follow. After it
        // the flag must match the setting on each frame, while the page is tracked both ways.
        for (std::size_t f = 1; f < detected.size(); ++f) EXPECT_EQ(detected[f], everyFrame) << f;
    }
}

// Detection is costly: with nothing in view it runs when the view changes or on every fourth
// frame, and while one page is followed the others are looked for on every fourth frame.
TEST(PageTracker, DetectsOnABudgetYetFindsAPageAtOnce) {
    const TargetPage shown = synthetic::MakePage(18);
    const TargetPage other = synthetic::MakePage(19, 500, 4);
    // As 10 is not a multiple of 4, a detection on this frame comes from the changed view and not
    // from the regular turn.
    constexpr std::size_t kAppears = 10;
    struct Case {
        const char* name;
        bool twoTargets;
        std::vector<bool> detected;  // from the page's arrival on
    };
    // The page is found on frame 10. Alone, it is then just followed; with another target still to
    // find, detection runs again on frame 14, four after the last one, and not on 12, the next
    // multiple of 4.
    const Case cases[] = {
        {"one target", false, {true, false, false, false, false, false}},
        {"another target not in view", true, {true, false, false, false, true, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PageTracker tracker;
        // The comma expression registers the other page first, so it takes index 0 and the shown
        // one 1. Alone, the shown page is target 0.
        const std::size_t index = c.twoTargets ? (tracker.AddTarget(other), 1u) : 0u;
        tracker.AddTarget(shown);
        Camera camera(kFrame, 20);
        std::vector<bool> detected;
        for (std::size_t f = 0; f < kAppears + c.detected.size(); ++f) {
            Shot shot = Facing();
            shot.pageInFrame = f >= kAppears;
            shot.gain = 0.8 + 0.01 * static_cast<double>(f);  // light alone changes no view
            const auto reports = tracker.Process(camera.Shoot(shown.page, shot).image);
            EXPECT_EQ(reports[index].status,
                      f >= kAppears ? TargetStatus::Tracked : TargetStatus::NoPose)
                << f;
            detected.push_back(tracker.LastFrameDetected());
        }
        // Nothing in view: the first frame, then every fourth.
        for (std::size_t f = 0; f < kAppears; ++f) EXPECT_EQ(detected[f], f % 4 == 0) << f;
        for (std::size_t f = 0; f < c.detected.size(); ++f)
            EXPECT_EQ(detected[kAppears + f], c.detected[f]) << kAppears + f;
    }
}

TEST(PageTracker, ReportsEveryTargetAndFindsTheOneShown) {
    const TargetPage shown = synthetic::MakePage(13);
    const TargetPage other = synthetic::MakePage(14, 500, 4);
    PageTracker tracker;
    EXPECT_EQ(tracker.AddTarget(other), 0u);
    EXPECT_EQ(tracker.AddTarget(shown), 1u);
    Camera camera(kFrame, 17);
    cv::Mat colour;
    // The synthetic shot is grey; as BGR with three equal channels it checks that Process takes a
    // colour frame too.
    cv::cvtColor(camera.Shoot(shown.page, Facing()).image, colour, cv::COLOR_GRAY2BGR);
    const std::vector<TargetReport> reports = tracker.Process(colour);
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0].target, 0u);
    EXPECT_EQ(reports[0].status, TargetStatus::NoPose);
    // Even without a pose the flags match the target's buttons, 4 as asked of MakePage, so a
    // caller may index covered without looking at the status.
    EXPECT_EQ(reports[0].covered.size(), 4u);
    EXPECT_EQ(reports[1].target, 1u);
    EXPECT_EQ(reports[1].status, TargetStatus::Tracked);
    EXPECT_EQ(reports[1].covered.size(), shown.buttons.size());
    // A frame with nothing in it is a frame without the page, not an error.
    EXPECT_EQ(tracker.Process(cv::Mat())[1].status, TargetStatus::ExtendedTracked);
}

TEST(PageTracker, RefusesTargetsItCannotUse) {
    const TargetPage good = synthetic::MakePage(15, 300, 2);
    struct Case {
        const char* name;
        std::function<void(TargetPage&)> spoil;
    };
    const Case cases[] = {
        {"no picture", [](TargetPage& t) { t.page = cv::Mat(); }},
        {"a float picture", [](TargetPage& t) { t.page = cv::Mat(400, 300, CV_32F, 0.5); }},
        {"a button past the page's edge",
         [](TargetPage& t) {
             // The right side falls at 0.94 + 0.13 = 1.07 page widths, past the edge at 1.
             t.buttons[1].area = {0.94f, 0.04f, 0.13f, 0.13f};
         }},
        {"a button without area", [](TargetPage& t) { t.buttons[0].area.width = 0.0f; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The copy shares its pixels with good, so a case must replace the picture whole, as these
        // do: writing into it would spoil good for the cases after.
        TargetPage target = good;
        target.name = "Spoiled";
        c.spoil(target);
        PageTracker tracker;
        try {
            tracker.AddTarget(target);
            // Reached only if AddTarget returned. Another kind of exception passes the catch and
            // fails the test as well.
            ADD_FAILURE() << "taken";
        } catch (const std::invalid_argument& error) {
            EXPECT_NE(std::string(error.what()).find("target Spoiled"), std::string::npos)
                << error.what();
        }
        // A refused target must leave no trace: with none registered, Process has no reports to
        // give.
        EXPECT_TRUE(tracker.Process(cv::Mat::zeros(kFrame, CV_8U)).empty());
    }
}

// A button printed flush with the page's edges is on the page, however its page widths round in
// the picture's pixels: each of these pages and sides rounds a hair past the right edge.
TEST(PageTracker, TakesButtonsFlushWithThePagesEdges) {
    const struct {
        int width;
        float side;  // pixels
    } cases[] = {{209, 64}, {219, 50}, {227, 97}, {235, 80}, {620, 80}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        TargetPage page = synthetic::MakePage(16, c.width, 0);
        const float across = static_cast<float>(page.page.cols);
        // Both axes are measured in page widths, so the bottom edge lies at rows / cols and not at
        // 1. For a page 620 wide a side of 80 is about 0.129 on either axis.
        const float down = static_cast<float>(page.page.rows) / across;
        const float side = c.side / across;
        page.buttons = {{"TopLeft", {0.0f, 0.0f, side, side}},
                        {"Right", {1.0f - side, 0.3f, side, side}},
                        {"Bottom", {0.3f, down - side, side, side}},
                        {"BottomRight", {1.0f - side, down - side, side, side}}};
        PageTracker tracker;
        EXPECT_NO_THROW(tracker.AddTarget(page));
    }
}

TEST(TargetStatus, NamesAreTheScriptsWordsBothWays) {
    // clang-format off
    constexpr struct {
        TargetStatus status;
        std::string_view name;
    } kCases[] = {
        {TargetStatus::NoPose,          "no_pose"},
        {TargetStatus::Limited,         "limited"},
        {TargetStatus::Tracked,         "tracked"},
        {TargetStatus::ExtendedTracked, "extended_tracked"},
    };
    // clang-format on
    static_assert(std::size(kCases) == kTargetStatusNames.size());
    for (const auto& c : kCases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(TargetStatusName(c.status), c.name);
        // Starts as a different status from the expected one, so a lookup that returned true
        // without writing would be caught.
        TargetStatus named =
            c.status == TargetStatus::NoPose ? TargetStatus::Tracked : TargetStatus::NoPose;
        EXPECT_TRUE(TargetStatusNamed(c.name, named));
        EXPECT_EQ(named, c.status);
    }
    TargetStatus kept = TargetStatus::Limited;
    EXPECT_FALSE(TargetStatusNamed("found", kept));
    EXPECT_EQ(kept, TargetStatus::Limited) << "a word that is no status changes nothing";
}

}  // namespace
}  // namespace arbook::tracking
