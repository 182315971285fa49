// Presses of printed buttons against ground truth, per condition: children's fingertips of three
// sizes resting on buttons, held by a moving hand, and what must press nothing: glare moving
// over the page, shadows rolling across it, a hand lying beside the buttons, a small page blurred
// by motion, the page sliding out of view. The frames are the synthetic camera's, in colour, of
// the bundle's rendered pages when they are there (docs/tracking.md, "Presses").
//
//     build/bench/press_bench [--pages N] [--seed N] [--frames N] [--misses]

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>
#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>

#include "tracking/ButtonJudge.h"
#include "tracking/PageTracker.h"
#include "tracking/synthetic/Occluders.h"
#include "tracking/synthetic/SyntheticCamera.h"

namespace {

namespace fs = std::filesystem;
using namespace arbook::tracking;
using arbook::ButtonArea;
using arbook::TargetStatus;
using synthetic::Scene;

// The camera films at this size and the judges' InView test is given the same one, so the two stay
// in step only through this constant. The pixel speeds named in the conditions are also reckoned
// from it.
const cv::Size kFrame(640, 480);

// Gives at most `count` pages in the order pages.json lists them. A missing, unparsable or
// unfitting table gives an empty list instead of an error, and main takes that as the sign to draw
// pages of its own.
std::vector<TargetPage> BundlePages(const fs::path& bundle, std::size_t count) {
    std::vector<TargetPage> pages;
    std::ifstream file(bundle / "pages.json");
    if (!file) return pages;
    // With exceptions switched off, bad JSON comes back as a discarded value, which the next line
    // tests.
    const nlohmann::json table = nlohmann::json::parse(file, nullptr, false);
    if (table.is_discarded() || !table.contains("pages")) return pages;
    for (const auto& entry : table["pages"]) {
        if (pages.size() == count) break;
        const cv::Mat image =
            cv::imread((bundle / entry.value("picture", std::string())).string(), cv::IMREAD_COLOR);
        // One unreadable picture drops the pages already read too, so a run is either on bundled
        // pages or on drawn ones, never on a mixture.
        if (image.empty()) return {};
        TargetPage page{entry.value("name", std::string()), image, {}};
        for (const auto& button : entry["buttons"]) {
            const auto& area = button["area"];
            page.buttons.push_back({button.value("field", std::string()),
                                    ButtonArea::Square(area[0].get<float>(), area[1].get<float>(),
                                                       area[2].get<float>())});
        }
        pages.push_back(std::move(page));
    }
    return pages;
}

// The page seeds start at 100 whatever --seed says: that option changes the courses and the
// camera, not the drawn pages.
std::vector<TargetPage> OwnPages(std::size_t count) {
    std::vector<TargetPage> pages;
    for (std::size_t i = 0; i < count; ++i) {
        TargetPage page = synthetic::MakePage(static_cast<std::uint32_t>(100 + i));
        // The coloured picture is made from the whole page before it replaces the page's own,
        // since the frames are filmed in colour.
        page.page = synthetic::Coloured(page);
        pages.push_back(std::move(page));
    }
    return pages;
}

// The button's centre in page pixels. Areas are scaled by the page's width alone, so the picture's
// column count is all the conversion needs.
cv::Point2d Middle(const TargetPage& page, std::size_t b) {
    const cv::Rect2f a = InPagePixels(page.buttons[b].area, page.page.cols);
    return {a.x + a.width / 2.0, a.y + a.height / 2.0};
}

// The button's width in page pixels, the unit in which the courses measure glares, offsets and
// hands, so that they keep their proportion on pages of different resolution.
double Side(const TargetPage& page, std::size_t b) {
    return InPagePixels(page.buttons[b].area, page.page.cols).width;
}

// One clip's course: the hand's moves and what lies on the page, frame by frame.
struct Course {
    // The page's width as a share of the frame's: 0.45 is about 288 of the 640 pixels.
    double width = 0.45;
    double tilt = 15.0;
    double tiltDirection = 0.0;
    double roll = 0.0;
    double sway = 0.02;  // of the frame, the hand's drift
    // Multiplies the frame number inside the drift's sine and cosine. At 1.0 the sideways swing
    // takes 2π · 7, about 44 frames, and the one up and down 2π · 9, about 57.
    double swayRate = 1.0;
    // Called once a frame with the frame's number, after the view has been set, so it may move the
    // view as well as lay things on the page. It may be left empty.
    std::function<void(Scene&, int)> add;
};

// The generator handed to `course` runs on from page to page within a condition, so a page's
// course depends on the pages drawn before it.
struct Condition {
    std::string name;
    // Makes the course of one clip of a page.
    std::function<Course(const TargetPage&, std::mt19937&)> course;
};

double Uniform(std::mt19937& random, double low, double high) {
    return std::uniform_real_distribution<double>(low, high)(random);
}

// The side a finger comes from to a button: from the page's edge beside its column, or below.
double FromSide(const TargetPage& page, std::size_t b, std::mt19937& random) {
    // A button in the left half gets a direction of 130 to 230 degrees, one in the right half -50
    // to 50, so the finger does not reach across the page.
    const bool left = Middle(page, b).x < page.page.cols / 2.0;
    return (left ? 180.0 : 0.0) + Uniform(random, -50.0, 50.0);
}

// Fingertips resting on buttons in turn: 12 frames down, 10 up.
std::function<void(Scene&, int)> Presses(const TargetPage& page, std::mt19937& random,
                                         double lowShare, double highShare) {
    struct Press {
        std::size_t button;
        synthetic::Fingertip tip;
    };
    // All eight presses are drawn before filming. The function returned only replays them, and
    // holds its own copy because this vector is gone by the time the clip runs.
    std::vector<Press> presses;
    for (int i = 0; i < 8; ++i) {
        const auto b = static_cast<std::size_t>(random() % page.buttons.size());
        const auto skin = static_cast<std::size_t>(random() % std::size(synthetic::kSkinTones));
        presses.push_back(
            {b, synthetic::OnButton(page, b, Uniform(random, lowShare, highShare),
                                    FromSide(page, b, random), synthetic::kSkinTones[skin])});
    }
    // Frame 14 starts the first press, frame 26 lifts it and frame 36 starts the second. Eight
    // presses end at 14 + 8 · 22 = 190, within the default 200 frames; a shorter clip cuts the
    // last ones off.
    return [presses](Scene& scene, int f) {
        constexpr int kStart = 14, kDown = 12, kUp = 10;
        // Besides giving the tracker a bare page first, this keeps negative numbers out of the
        // division: at frame 0, -14 / 22 is slot 0 and -14 % 22 is -14, which is below kDown, so
        // the first fingertip would show at once.
        if (f < kStart) return;
        const int slot = (f - kStart) / (kDown + kUp);
        if (slot >= static_cast<int>(presses.size()) || (f - kStart) % (kDown + kUp) >= kDown)
            return;
        scene.fingertips.push_back(presses[static_cast<std::size_t>(slot)].tip);
    };
}

// Draws how the page is held and leaves the drift at its defaults. Conditions that need another
// width or drift overwrite those fields afterwards, which leaves the sequence of draws unchanged.
Course Handheld(std::mt19937& random) {
    Course course;
    course.width = Uniform(random, 0.35, 0.55);
    course.tilt = Uniform(random, 0.0, 35.0);
    course.tiltDirection = Uniform(random, 0.0, 180.0);
    course.roll = Uniform(random, -25.0, 25.0);
    return course;
}

// Built on the first call and kept for the whole run. The first seven conditions rest fingertips
// on buttons; the last five place none, so there a reported press counts against precision.
const std::vector<Condition>& Conditions() {
    static const std::vector<Condition> conditions = {
        {"fingertip, 35-45% of the circle (smaller than a child's)",
         [](const TargetPage& page, std::mt19937& random) {
             // The four size bands make the same draws in the same order from the same seed, so
             // they film the same buttons from the same views and differ only in the fingertip's
             // size.
             Course course = Handheld(random);
             course.add = Presses(page, random, 0.35, 0.45);
             return course;
         }},
        {"fingertip, 45-50%",
         [](const TargetPage& page, std::mt19937& random) {
             Course course = Handheld(random);
             course.add = Presses(page, random, 0.45, 0.5);
             return course;
         }},
        {"fingertip, 50-55%",
         [](const TargetPage& page, std::mt19937& random) {
             Course course = Handheld(random);
             course.add = Presses(page, random, 0.5, 0.55);
             return course;
         }},
        {"fingertip, 55-60%",
         [](const TargetPage& page, std::mt19937& random) {
             Course course = Handheld(random);
             course.add = Presses(page, random, 0.55, 0.6);
             return course;
         }},
        {"fingertip, 45-60%, in the hand's shadow, glare beside",
         [](const TargetPage& page, std::mt19937& random) {
             Course course = Handheld(random);
             const auto presses = Presses(page, random, 0.45, 0.6);
             const double side = Side(page, 0);
             course.add = [presses, side](Scene& scene, int f) {
                 // This has to come first: the shadow and the glare are placed from the fingertip
                 // it adds, and frames without one get neither.
                 presses(scene, f);
                 // The hand above darkens the page about the fingertip; a lamp shines on it.
                 if (!scene.fingertips.empty()) {
                     const synthetic::Fingertip& tip = scene.fingertips.back();
                     scene.shadow = synthetic::SoftShadow{tip.pad + cv::Point2d(0.0, 0.3 * side),
                                                          tip.fromDegrees + 70.0, 0.55, 25.0};
                     // The glare's centre is 1.2 sides above the pad and its radius 0.6, so its
                     // near edge stays 0.6 of a side away from the pad's centre.
                     scene.glares.push_back(
                         {tip.pad + cv::Point2d(0.0, -1.2 * side), 0.6 * side, 1.0});
                 }
             };
             return course;
         }},
        {"fingertip, 45-60%, hand drifting (to 4 px a frame), blur 1.5-3 px",
         [](const TargetPage& page, std::mt19937& random) {
             Course course = Handheld(random);
             // The fastest sideways drift is sway · swayRate / 7 of the frame's width: 0.03 · 1.5
             // / 7 · 640 is about 4.1 pixels a frame.
             course.sway = 0.03;
             course.swayRate = 1.5;
             const auto presses = Presses(page, random, 0.45, 0.6);
             course.add = [presses](Scene& scene, int f) {
                 presses(scene, f);
                 scene.blurLength = 1.5 + 1.5 * std::abs(std::sin(f / 4.0));
                 // The blur's direction turns by 20 degrees a frame, so a clip tries many
                 // directions and not only the one the page drifts in.
                 scene.blurDegrees = 20.0 * f;
             };
             return course;
         }},
        {"fingertip, 45-60%, hand shaking (to 9 px a frame)",
         [](const TargetPage& page, std::mt19937& random) {
             Course course = Handheld(random);
             // By the same reckoning as above, 0.05 · 2 / 7 · 640 is about 9.1 pixels a frame.
             course.sway = 0.05;
             course.swayRate = 2.0;
             course.add = Presses(page, random, 0.45, 0.6);
             return course;
         }},
        {"glare moving over the buttons",
         [](const TargetPage& page, std::mt19937& random) {
             Course course = Handheld(random);
             const double side = Side(page, 0);
             const double radius = Uniform(random, 0.4, 1.4) * side;
             const double strength = Uniform(random, 0.8, 1.5);
             const double speed = Uniform(random, 0.06, 0.2) * side;
             const std::size_t b = random() % page.buttons.size();
             const cv::Point2d start = Middle(page, b) - cv::Point2d(0.0, 3.0 * side);
             course.add = [start, radius, strength, speed, page](Scene& scene, int f) {
                 // Down the button's column and back, as a lamp's reflection follows a tilt.
                 const double along = std::fmod(f * speed, 2.0 * page.page.rows);
                 // Folds a steadily growing distance into a path down and back: on a page 1000
                 // rows high, 300 gives row 300 and 1300 gives row 700.
                 const double y = along < page.page.rows ? along : 2.0 * page.page.rows - along;
                 scene.glares.push_back({cv::Point2d(start.x, y), radius, strength});
                 // A second, weaker glare runs through the point opposite across the page's
                 // middle, so the other half of the page is swept in the same clip.
                 scene.glares.push_back({cv::Point2d(page.page.cols - start.x, page.page.rows - y),
                                         radius, 0.8 * strength});
             };
             return course;
         }},
        {"shadows rolling across",
         [](const TargetPage& page, std::mt19937& random) {
             Course course = Handheld(random);
             const double degrees = Uniform(random, 0.0, 180.0);
             const double darkness = Uniform(random, 0.35, 0.7);
             const double softness = Uniform(random, 3.0, 60.0);
             course.add = [page, degrees, darkness, softness](Scene& scene, int f) {
                 // The shadow's centre runs from 0.3 of a page width left of the page to 0.3 right
                 // of it, 25 page pixels a frame, then starts again. On a page 1000 wide that is
                 // from -300 up to 1275 at frame 63, and back to -300 at frame 64.
                 const double x = std::fmod(f * 25.0, 1.6 * page.page.cols) - 0.3 * page.page.cols;
                 scene.shadow =
                     synthetic::SoftShadow{{x, page.page.rows * 0.5}, degrees, darkness, softness};
             };
             return course;
         }},
        {"a hand lying beside the buttons",
         [](const TargetPage& page, std::mt19937& random) {
             Course course = Handheld(random);
             const std::size_t b = random() % page.buttons.size();
             const bool left = Middle(page, b).x < page.page.cols / 2.0;
             const double side = Side(page, b);
             const auto skin =
                 static_cast<std::size_t>(random() % std::size(synthetic::kSkinTones));
             // Fingertips a little short of the button, on the outer side, sliding up and down.
             const cv::Point2d reach =
                 Middle(page, b) + cv::Point2d((left ? -1.0 : 1.0) * 0.62 * side, 0.0);
             // The reach lies 0.62 of a side from the button's centre, 0.12 outside its edge, and
             // slides 0.8 of a side up and down, so the hand passes the button closely without its
             // reach entering it.
             course.add = [reach, left, side, skin](Scene& scene, int f) {
                 scene.hands.push_back({reach + cv::Point2d(0.0, 0.8 * side * std::sin(f / 9.0)),
                                        2.2 * side, left ? 180.0 : 0.0,
                                        synthetic::kSkinTones[skin]});
             };
             return course;
         }},
        {"small page, 5 px motion blur",
         [](const TargetPage&, std::mt19937& random) {
             Course course = Handheld(random);
             // Below the 0.35 to 0.55 that Handheld draws: the page is only about 160 pixels wide
             // in the frame, so five pixels of blur weigh more on it.
             course.width = 0.25;
             course.sway = 0.04;
             course.swayRate = 3.0;
             course.add = [](Scene& scene, int f) {
                 scene.blurLength = 5.0;
                 scene.blurDegrees = 15.0 * f;
             };
             return course;
         }},
        {"page sliding out, blurred",
         [](const TargetPage&, std::mt19937& random) {
             Course course = Handheld(random);
             course.add = [](Scene& scene, int f) {
                 // Out and back in, once every 40 frames.
                 const int phase = f % 40;
                 // The page stays in view for the first 20 frames of each 40, which gives the
                 // tracker time to find it again before the next slide.
                 if (phase < 20) return;
                 const double out = phase < 30 ? phase - 20 : 40 - phase;
                 // Added to the drift already in the view. The shift grows to 0.07 · 10 = 0.7 of
                 // the frame at phase 30, taking the page's centre past the right edge, and
                 // shrinks to 0.07 at phase 39.
                 scene.view.centre.x += 0.07 * out;
                 scene.blurLength = 6.0;
                 scene.blurDegrees = 0.0;
             };
             return course;
         }},
    };
    return conditions;
}

// The sums of one condition over all its pages. Recall is found / presses and precision right /
// reported; they are counted apart because one true press can be reported twice, or only just
// after the finger has lifted.
struct Tally {
    int presses = 0;   // true presses (runs of a fingertip on a button's centre)
    int found = 0;     // reported while the fingertip rested
    int reported = 0;  // reported presses
    int right = 0;     // reported on a button a fingertip rested on
    // One entry for each press found: the frames from the fingertip's first resting frame to the
    // report, 0 when both fall on the same frame.
    std::vector<int> pressFrames;
    // Frames the report outlasts the fingertip. A report still standing when the clip ends gives
    // no entry, as its length is not known.
    std::vector<int> releaseFrames;
    std::vector<double> judgeMs;
    int tracked = 0;    // frames
    int confirmed = 0;  // of them, with a pose that may press
};

// A fingertip rests on the button: its pad over the centre, hiding a good part of the circle.
bool Resting(const synthetic::ButtonCover& cover) {
    // Both parts are needed: a finger can cross the centre while hiding little, or hide much of
    // the circle from one side without reaching the centre.
    return cover.centre && cover.circle >= 0.3;
}

// With `misses`, each missed press is printed with what the judge saw on its frames.
void RunClip(const TargetPage& page, const Course& course, int frames, std::uint32_t seed,
             bool misses, Tally& tally) {
    // A new tracker for each clip, so nothing learnt from one page or course carries over into the
    // next.
    PageTracker tracker;
    tracker.AddTarget(page);
    // These judges run beside the tracker, for the timings and for the account of missed presses.
    // The presses counted come from the tracker's own report.
    std::vector<ButtonJudge> judges;
    for (const PrintedButton& button : page.buttons)
        judges.emplace_back(page.page, button.area, TrackerOptions{});
    synthetic::Camera camera(kFrame, seed);
    const std::size_t count = page.buttons.size();
    // The three histories are indexed by button, then frame, and each gets exactly one entry per
    // frame; the scoring below relies on the same index meaning the same frame in all of them.
    std::vector<std::vector<bool>> truth(count);
    std::vector<std::vector<bool>> said(count);
    std::vector<std::vector<ButtonJudge::Cover>> seen(count);
    std::vector<bool> mayPress;
    for (int f = 0; f < frames; ++f) {
        Scene scene;
        scene.view.widthFraction = course.width;
        scene.view.tiltDegrees = course.tilt;
        scene.view.tiltDirection = course.tiltDirection;
        scene.view.rollDegrees = course.roll;
        scene.view.centre = {0.5 + course.sway * std::sin(course.swayRate * f / 7.0),
                             0.5 + course.sway * std::cos(course.swayRate * f / 9.0)};
        // Comes after the view is filled in, because a course may shift the centre set above.
        if (course.add) course.add(scene, f);
        const synthetic::ColourFrame frame = synthetic::Film(camera, page.page, scene);
        // Only one target was added, so its report is the first.
        const TargetReport report = tracker.Process(frame.image).at(0);
        tally.tracked += report.status == TargetStatus::Tracked ? 1 : 0;
        tally.confirmed += report.confirmed ? 1 : 0;
        mayPress.push_back(report.confirmed);
        for (std::size_t b = 0; b < count; ++b) {
            // The truth is measured on the filmed frame, not taken from the course's timetable, so
            // a fingertip that covers too little is not counted as a press.
            truth[b].push_back(Resting(synthetic::Covered(frame, page, b)));
            said[b].push_back(report.covered[b]);
            // An empty cover goes in first, so a frame on which the button is not judged still
            // holds its place.
            seen[b].emplace_back();
            if (report.status == TargetStatus::Tracked &&
                judges[b].InView(kFrame, report.pose.homography)) {
                // Only the judgement itself is timed; the test for being in view stays outside.
                const auto start = std::chrono::steady_clock::now();
                seen[b].back() = judges[b].Occlusion(frame.image, report.pose.homography);
                tally.judgeMs.push_back(std::chrono::duration<double, std::milli>(
                                            std::chrono::steady_clock::now() - start)
                                            .count());
            }
        }
    }
    // Scoring waits until the clip is over, since the length of a press and its release depend on
    // later frames.
    for (std::size_t b = 0; b < count; ++b) {
        const auto n = static_cast<int>(truth[b].size());
        for (int f = 0; f < n; ++f) {
            const auto i = static_cast<std::size_t>(f);
            // Only the frame where a report begins counts; one that stands for ten frames is one
            // reported press.
            if (said[b][i] && (f == 0 || !said[b][i - 1])) {
                ++tally.reported;
                // A press counts as right while the fingertip rests or has just been lifted.
                bool rests = false;
                // Looks at this frame and the two before it: if the fingertip last rested on frame
                // 25, a report beginning on frame 27 is right and one on frame 28 is not.
                for (int g = std::max(0, f - 2); g <= f; ++g)
                    rests = rests || truth[b][static_cast<std::size_t>(g)];
                if (rests) ++tally.right;
            }
            // Goes on only from the first frame of a true run, so each run is scored once.
            if (!truth[b][i] || (f > 0 && truth[b][i - 1])) continue;
            // Ends up one past the last resting frame.
            int end = f;
            while (end < n && truth[b][static_cast<std::size_t>(end)]) ++end;
            // Runs of up to three frames are left out of the recall, though a report made during
            // one has already been counted as right above.
            if (end - f < 4) continue;  // a finger passing is no press
            ++tally.presses;
            int pressed = -1;
            // Takes the first reported frame within the run. A report that began earlier and still
            // stands counts as found after 0 frames.
            for (int g = f; g < end && pressed < 0; ++g)
                if (said[b][static_cast<std::size_t>(g)]) pressed = g;
            if (pressed < 0) {
                if (!misses) continue;
                std::printf("missed: %s %s, frames %d-%d:", page.name.c_str(),
                            page.buttons[b].name.c_str(), f, end - 1);
                for (int g = f; g < end; ++g) {
                    const ButtonJudge::Cover& c = seen[b][static_cast<std::size_t>(g)];
                    std::printf(" [%.2f %.2f%s%s%s]", c.centre, c.circle,
                                c.fromOutside ? " out" : "", c.whole ? " whole" : "",
                                mayPress[static_cast<std::size_t>(g)] ? "" : " unconfirmed");
                }
                std::printf("\n");
                continue;
            }
            ++tally.found;
            tally.pressFrames.push_back(pressed - f);
            // With a fingertip resting on frames 14 to 25 and a report on 16 to 27, `end` is 26
            // and `released` becomes 28: two frames to press and two to release. A report that
            // ended before the finger lifted gives 0.
            int released = end;
            while (released < n && said[b][static_cast<std::size_t>(released)]) ++released;
            if (released < n) tally.releaseFrames.push_back(released - end);
        }
    }
}

std::string MeanMax(const std::vector<int>& values) {
    // Avoids dividing by zero, and there would be no largest value to read.
    if (values.empty()) return "-";
    double sum = 0;
    for (int v : values) sum += v;
    char text[64];
    std::snprintf(text, sizeof text, "%.2f (max %d)", sum / static_cast<double>(values.size()),
                  *std::max_element(values.begin(), values.end()));
    return text;
}

std::string Percent(int part, int whole) {
    // A condition without true presses has no recall, which the table shows as a dash and not as
    // 0%.
    if (whole == 0) return "-";
    char text[32];
    std::snprintf(text, sizeof text, "%.1f%%", 100.0 * part / whole);
    return text;
}

}  // namespace

int main(int argc, char** argv) {
    std::size_t pageCount = 7;
    std::uint32_t seed = 1;
    int frames = 200;
    bool misses = false;
    for (int i = 1; i < argc; ++i) {
        const std::string flag = argv[i];
        // Handled before the check for a following value, because it is the one option that takes
        // none.
        if (flag == "--misses") {
            misses = true;
            continue;
        }
        if (i + 1 >= argc) {
            std::fprintf(stderr, "press_bench: %s wants a number\n", flag.c_str());
            return 2;
        }
        ++i;
        if (flag == "--pages") {
            pageCount = static_cast<std::size_t>(std::atoi(argv[i]));
        } else if (flag == "--seed") {
            seed = static_cast<std::uint32_t>(std::atoi(argv[i]));
        } else if (flag == "--frames") {
            frames = std::atoi(argv[i]);
        } else {
            std::fprintf(stderr, "press_bench: unknown option %s\n", flag.c_str());
            return 2;
        }
    }
    // Keeps OpenCV's own loops on the calling thread, so the judgement times do not depend on how
    // many cores the machine has.
    cv::setNumThreads(1);
    std::vector<TargetPage> pages = BundlePages(fs::path(ARBOOK_CONTENT_DIR), pageCount);
    const bool bundled = !pages.empty();
    if (!bundled) pages = OwnPages(pageCount);
    std::printf("%zu %s pages, %d frames a clip, seed %u\n\n", pages.size(),
                bundled ? "bundled" : "synthetic", frames, seed);
    std::printf(
        "| condition | presses | recall | precision (reported) | frames to press | "
        "frames to release | frames that may press |\n|---|---|---|---|---|---|---|\n");
    std::vector<double> judgeMs;
    for (const Condition& condition : Conditions()) {
        Tally tally;
        // Seeded anew for each condition, so its clips stay the same when conditions are added,
        // removed or reordered.
        std::mt19937 random(seed);
        // Each page's camera gets its own seed: with --seed 2, page 3 films with 2003. Runs with
        // neighbouring seeds share none as long as there are no more than 1000 pages.
        for (std::size_t p = 0; p < pages.size(); ++p)
            RunClip(pages[p], condition.course(pages[p], random), frames,
                    seed * 1000u + static_cast<std::uint32_t>(p), misses, tally);
        std::printf("| %s | %d | %s | %s (%d) | %s | %s | %s of %d tracked |\n",
                    condition.name.c_str(), tally.presses,
                    Percent(tally.found, tally.presses).c_str(),
                    Percent(tally.right, tally.reported).c_str(), tally.reported,
                    MeanMax(tally.pressFrames).c_str(), MeanMax(tally.releaseFrames).c_str(),
                    Percent(tally.confirmed, tally.tracked).c_str(), tally.tracked);
        // Shows each finished row at once, even when the output goes to a pipe or a file.
        std::fflush(stdout);
        // The times are gathered over all conditions, because the closing line gives one figure
        // for the whole run.
        judgeMs.insert(judgeMs.end(), tally.judgeMs.begin(), tally.judgeMs.end());
    }
    if (!judgeMs.empty()) {
        // The median and the p99 are read by position, so the times must be in order: of 200, they
        // are the entries at index 100 and 198.
        std::sort(judgeMs.begin(), judgeMs.end());
        std::printf("\none button's judgement: median %.3f ms, p99 %.3f ms (%zu judgements)\n",
                    judgeMs[judgeMs.size() / 2], judgeMs[judgeMs.size() * 99 / 100],
                    judgeMs.size());
    }
    return 0;
}
