// Printed buttons under a child's hand and a room's light, on short synthetic colour clips: a
// fingertip resting on a button presses it once and lifting it releases it; a hand beside, glare,
// a rolling shadow and a blurred, sliding page press nothing.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "tracking/ButtonJudge.h"
#include "tracking/PageTracker.h"
#include "tracking/synthetic/Occluders.h"
#include "tracking/synthetic/SyntheticCamera.h"

namespace arbook::tracking {
namespace {

using synthetic::Scene;

const cv::Size kFrame(640, 480);

// The page a little tilted, held by a hand that is not quite still.
Scene Held(int f, double width = 0.45) {
    Scene scene;
    scene.view.widthFraction = width;
    scene.view.tiltDegrees = 18.0;
    scene.view.tiltDirection = 40.0;
    scene.view.rollDegrees = -6.0;
    // The centre is in fractions of the frame, so it sways at most 12.8 pixels across and 7.2
    // down, and moves under 3 pixels in a frame. Cases that set the centre themselves lose this
    // sway.
    scene.view.centre = {0.5 + 0.02 * std::sin(f / 5.0), 0.5 + 0.015 * std::cos(f / 7.0)};
    return scene;
}

struct Presses {
    // Per button, the frames on which it became pressed and released.
    std::vector<std::vector<int>> pressed;
    std::vector<std::vector<int>> released;
    // Frames with status Tracked. Two tests set a floor on it, as a page that was never followed
    // would press nothing either.
    int framesTracked = 0;
};

// Films the scenes with a fresh camera and tracker and turns the covered flags into changes: flags
// of 0, 1, 1, 0 give a press on frame 1 and a release on frame 3. Every button starts as not
// covered, so one covered on the first frame counts as pressed on frame 0.
Presses Play(const TargetPage& page, int frames, std::uint32_t seed,
             const std::function<Scene(int)>& sceneAt) {
    PageTracker tracker;
    tracker.AddTarget(page);
    synthetic::Camera camera(kFrame, seed);
    Presses presses;
    presses.pressed.resize(page.buttons.size());
    presses.released.resize(page.buttons.size());
    std::vector<bool> before(page.buttons.size(), false);
    for (int f = 0; f < frames; ++f) {
        const synthetic::ColourFrame frame = synthetic::Film(camera, page.page, sceneAt(f));
        const TargetReport report = tracker.Process(frame.image).at(0);
        if (report.status == TargetStatus::Tracked) ++presses.framesTracked;
        for (std::size_t b = 0; b < page.buttons.size(); ++b) {
            if (report.covered[b] && !before[b]) presses.pressed[b].push_back(f);
            if (!report.covered[b] && before[b]) presses.released[b].push_back(f);
            before[b] = report.covered[b];
        }
    }
    return presses;
}

TargetPage ColouredPage(std::uint32_t seed) {
    TargetPage page = synthetic::MakePage(seed);
    // The coloured picture replaces the page's own before anything uses it, so the tracker learns
    // the same print that the camera films.
    page.page = synthetic::Coloured(page);
    return page;
}

struct Fingertip {
    std::string name;
    double share;  // of the printed circle
    double fromDegrees;
    int skin;
    std::size_t button;
    // At 0.235, with a page 0.45 of the frame wide, the left edge lies near 0.01: a finger from
    // the left must enter from outside the frame.
    double pageCentre = 0.5;  // across the frame: near its edge the finger comes from beyond it
};

TEST(ButtonPress, AChildsFingertipRestingOnAButtonPressesItOnceAndLiftingItReleases) {
    const Fingertip cases[] = {
        {"small, from the left, light skin", 0.45, 180.0, 0, 0},
        {"small, from below, dark skin", 0.45, 100.0, 4, 2},
        {"middling, from the right, brown skin", 0.52, 0.0, 3, 3},
        {"large, from above at a slant, medium skin", 0.6, 235.0, 1, 5},
        {"small, from the lower left, tan skin", 0.47, 140.0, 2, 4},
        {"small, from beyond the frame's left edge", 0.45, 180.0, 1, 2, 0.235},
    };
    constexpr int kDown = 10;
    constexpr int kUp = 20;
    for (const Fingertip& tip : cases) {
        SCOPED_TRACE(tip.name);
        const TargetPage page = ColouredPage(5);
        const Presses presses = Play(page, 28, 3, [&](int f) {
            Scene scene = Held(f);
            scene.view.centre.x += tip.pageCentre - 0.5;
            if (f >= kDown && f < kUp)
                scene.fingertips.push_back(synthetic::OnButton(
                    page, tip.button, tip.share, tip.fromDegrees, synthetic::kSkinTones[tip.skin]));
            return scene;
        });
        EXPECT_GE(presses.framesTracked, 26);
        for (std::size_t b = 0; b < page.buttons.size(); ++b) {
            if (b != tip.button) {
                EXPECT_TRUE(presses.pressed[b].empty()) << "button " << b;
                continue;
            }
            // Exactly one change each way: a flicker while the finger rests would add a second
            // press. The size is asserted first because the lines after it read element 0.
            ASSERT_EQ(presses.pressed[b].size(), 1u);
            EXPECT_GE(presses.pressed[b][0], kDown);
            // Up to two frames of delay are allowed, so frames 10 to 12 for the press and 20 to 22
            // for the release.
            EXPECT_LE(presses.pressed[b][0], kDown + 2);
            ASSERT_EQ(presses.released[b].size(), 1u);
            EXPECT_GE(presses.released[b][0], kUp);
            EXPECT_LE(presses.released[b][0], kUp + 2);
        }
    }
}

// One disturbance. add changes the scene that Held made for the frame, so a case replaces only
// what it sets.
struct Unpressing {
    std::string name;
    std::function<void(Scene&, int, const TargetPage&)> add;
};

TEST(ButtonPress, LightShadowAHandBesideAndMotionPressNothing) {
    // A button's area is in page widths on both axes, hence the page's columns alone as the scale.
    // The result is in page pixels, the unit in which glares, shadows and hands are placed.
    const auto middleOf = [](const TargetPage& page, std::size_t b) {
        const cv::Rect2f a = InPagePixels(page.buttons[b].area, page.page.cols);
        return cv::Point2d(a.x + a.width / 2, a.y + a.height / 2);
    };
    const Unpressing cases[] = {
        {"glare moving down the left column",
         [&](Scene& s, int f, const TargetPage& page) {
             const cv::Point2d top = middleOf(page, 0);
             s.glares.push_back({top + cv::Point2d(0, 28.0 * f), 60.0, 1.0});
         }},
        {"a small bright glint resting on a button's centre",
         [&](Scene& s, int, const TargetPage& page) {
             s.glares.push_back({middleOf(page, 3), 25.0, 1.0});
         }},
        {"a shadow rolling over the page",
         [](Scene& s, int f, const TargetPage& page) {
             s.shadow =
                 synthetic::SoftShadow{{-100.0 + 30.0 * f, page.page.rows / 2.0}, 80.0, 0.45, 40.0};
         }},
        {"a hard shadow edge resting across a button",
         [&](Scene& s, int, const TargetPage& page) {
             s.shadow = synthetic::SoftShadow{middleOf(page, 2), 30.0, 0.4, 4.0};
         }},
        {"hands lying beside the buttons, their fingertips short of them",
         [&](Scene& s, int, const TargetPage& page) {
             // Button 0 is in the left column, button 1 in the right: each hand from its side.
             const cv::Rect2f left = InPagePixels(page.buttons[0].area, page.page.cols);
             const cv::Rect2f right = InPagePixels(page.buttons[1].area, page.page.cols);
             // The point given lies 0.3 of a button's width outside the near side, at mid height:
             // close, but not on the button's print.
             s.hands.push_back({{left.x - 0.3 * left.width, left.y + left.height / 2},
                                2.2 * left.width,
                                180.0,
                                synthetic::kSkinTones[1]});
             s.hands.push_back({{right.x + 1.3 * right.width, right.y + right.height / 2},
                                2.2 * right.width,
                                0.0,
                                synthetic::kSkinTones[3]});
         }},
        {"a small page blurred by motion",
         [](Scene& s, int f, const TargetPage&) {
             s.view.widthFraction = 0.3;
             s.view.centre.x = 0.5 + 0.03 * std::sin(f / 2.0);
             s.blurLength = 5.0;
             s.blurDegrees = 10.0 * f;
         }},
        {"the page sliding out of view, blurred",
         [](Scene& s, int f, const TargetPage&) {
             // Steps of 0.06 take the centre to 1.28 on the last frame, when a page 0.45 wide has
             // left the frame.
             if (f >= 10) s.view.centre.x = 0.5 + 0.06 * (f - 10);
             s.blurLength = f >= 10 ? 7.0 : 0.0;
         }},
    };
    for (const Unpressing& unpressing : cases) {
        SCOPED_TRACE(unpressing.name);
        const TargetPage page = ColouredPage(9);
        const Presses presses = Play(page, 24, 4, [&](int f) {
            Scene scene = Held(f);
            unpressing.add(scene, f, page);
            return scene;
        });
        // The floor is low because one case slides out of view from frame 10. It still shows that
        // the page was followed, so that the absence of a press means something.
        EXPECT_GE(presses.framesTracked, 8);
        for (std::size_t b = 0; b < page.buttons.size(); ++b)
            EXPECT_TRUE(presses.pressed[b].empty()) << "button " << b;
    }
}

TEST(ButtonPress, ALiftedFingertipIsReleasedWhileTheHandMovesOn) {
    // Frames of a moving hand may not press, but a fingertip gone from a button still shows.
    const TargetPage page = ColouredPage(5);
    constexpr int kDown = 8;
    constexpr int kUp = 18;
    const Presses presses = Play(page, 26, 6, [&](int f) {
        Scene scene = Held(f);
        if (f >= kUp) {
            // The + 1 sets the page moving on the very frame the finger is gone, by 0.014 of the
            // frame or about 9 pixels each frame, so the release must come from blurred, moving
            // frames.
            scene.view.centre.x += 0.014 * (f - kUp + 1);
            scene.blurLength = 4.0;
        }
        if (f >= kDown && f < kUp)
            scene.fingertips.push_back(synthetic::OnButton(page, 2, 0.5, 180.0));
        return scene;
    });
    ASSERT_EQ(presses.pressed[2].size(), 1u);
    ASSERT_EQ(presses.released[2].size(), 1u);
    // A judge that waited for a still page would miss this limit, as the movement goes on to the
    // end of the clip.
    EXPECT_LE(presses.released[2][0], kUp + 2);
}

TEST(ButtonPress, APoseOffThePageSeesEveryButtonUnlikeAndPressesNone) {
    // A pose that slid off the page finds nothing like the print around any button: that is
    // no finger.
    const TargetPage page = ColouredPage(9);
    synthetic::Camera camera(kFrame, 8);
    const synthetic::ColourFrame frame = synthetic::Film(camera, page.page, Held(0));
    // On the right of the homography the shift acts on page points before projection: the pose
    // looks 0.3 of the page's width right and 0.1 of it down from the true place.
    const cv::Matx33d off =
        cv::Matx33d(1, 0, 0.3 * page.page.cols, 0, 1, 0.1 * page.page.cols, 0, 0, 1);
    for (std::size_t b = 0; b < page.buttons.size(); ++b) {
        SCOPED_TRACE("button " + std::to_string(b));
        ButtonJudge judge(page.page, page.buttons[b].area, TrackerOptions{});
        const cv::Matx33d wrong = frame.homography * off;
        // The shift can carry a button's area out of the frame, where there is nothing to judge.
        if (!judge.InView(kFrame, wrong)) continue;
        const ButtonJudge::Cover cover = judge.Occlusion(frame.image, wrong);
        // The same view four times over: a press that needs several frames in a row to settle
        // would have had them.
        for (int f = 0; f < 4; ++f) judge.Update(cover, true);
        EXPECT_FALSE(judge.Covered()) << "centre " << cover.centre << ", whole " << cover.whole;
    }
}

}  // namespace
}  // namespace arbook::tracking
