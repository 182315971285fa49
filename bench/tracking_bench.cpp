// The page tracker against ground truth: its speed, how often and how well it finds and follows a
// page, and how its buttons answer fingers, beside detect-and-match on every frame in the same
// run, each with the page's whole book registered as the app registers it. Frames come from the
// bundle's printable pages (or pages of our own when they are not rendered), bare or as printed
// sheets filmed by a phone, under random perspective, light, blur, noise, JPEG, fingers and
// shadows, condition by condition, or from a folder of pages and photos in the format
// docs/tracking.md describes.
//
//   tracking_bench [--folder DIR] [--pages N] [--seed N] [--stills N] [--write DIR]

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>
#include <opencv2/core.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include "tracking/ButtonJudge.h"
#include "tracking/PageTracker.h"
#include "tracking/Pose.h"
#include "tracking/synthetic/SyntheticCamera.h"

namespace arbook::tracking {
namespace {

namespace fs = std::filesystem;
using Corners = std::array<cv::Point2d, 4>;

// Synthetic cameras shoot at this size. RunClip also uses it to decide whether a page is wholly in
// view and what share of the frame's width it takes, so a folder's truth corners are read in a 640
// by 480 frame as well.
const cv::Size kFrameSize(640, 480);

struct TruthFrame {
    cv::Mat image;
    // Empty means the page is not in view, and a pose reported on such a frame is then a false
    // one. The four run from the page's top left to top right, bottom right and bottom left, the
    // order TruthHomography pairs them in.
    std::optional<Corners> corners;
    // Indexed like the page's buttons. A list shorter than the buttons reads as unknown for the
    // rest.
    std::vector<std::optional<bool>> covered;  // unknown where a photo's truth does not say
};

// A clip's frames, made or read one at a time so that a long run does not hold them all.
struct Clip {
    // Index into the list of pages the clip was made from. A folder run uses it directly as the
    // registered target, while the synthetic run works out the position within the book itself.
    std::size_t page = 0;
    std::size_t frames = 0;
    // Call it with 0, 1, 2 and so on up to frames - 1. Stills and condition clips draw from a
    // shared random generator at each call, so a second pass over one of those gives other
    // pictures; motion and sweep clips work out their views from the index.
    std::function<TruthFrame(std::size_t)> frame;
};

// Everything measured for one way of running the tracker.
struct Figures {
    // Each frame's time goes into trackMs or detectMs, by what the tracker says it did on that
    // frame, and also into allMs. The two lists together are therefore as long as allMs.
    std::vector<double> trackMs;
    std::vector<double> detectMs;
    std::vector<double> pageMs;  // frames with the whole page in view
    std::vector<double> allMs;
    // Frames with part of the page out of view add nothing here; they are judged through
    // partialWithin10 alone.
    std::vector<double> errors;  // mean corner error of each frame with a pose
    // The whole page must be inside the frame to count here; a page cut by the frame's edge goes
    // to partial instead.
    std::size_t visible = 0;     // frames whose page was in view (truth)
    std::size_t within5 = 0;
    // Frames the detection aim speaks of: tilt up to 45 degrees, the page a quarter of the
    // frame's width or more.
    std::size_t aimFrames = 0;
    std::size_t aimWithin5 = 0;
    std::size_t within10 = 0;
    // Frames with part of the page out of view, and those of them posed within 10 px.
    std::size_t partial = 0;
    std::size_t partialWithin10 = 0;
    // Also counts poses of the other registered pages, so one frame can add several, even while
    // the right page is in view.
    std::size_t falsePoses = 0;  // a pose of a page that is not in view
    std::size_t empty = 0;       // frames without a page
    std::vector<double> jitter;  // per still stretch: corner deviation about its mean
    std::vector<int> reacquire;  // frames from the page's return to a good pose
    // Frames from the start of a true press to its report. A press already reported when the truth
    // turns true enters as 0, one still unreported at the clip's end as 99.
    std::vector<int> pressLatency;
    std::vector<int> releaseLatency;
    std::size_t truePresses = 0;
    std::size_t foundPresses = 0;  // true presses reported in time
    std::size_t reportedPresses = 0;
    std::size_t rightPresses = 0;  // reported presses during a true one
    std::vector<double> buttonMs;  // one button's judgement on a tracked frame
    // Success within 5 and 10 px by tilt and by page width bins.
    std::map<std::string, std::array<std::size_t, 3>> byTilt;
    // In both tables a cell holds the frames, those within 5 px and those within 10 px, in that
    // order.
    std::map<std::string, std::array<std::size_t, 3>> bySize;
};

// Takes its values by copy because it sorts them. The position is rounded down and nothing is
// interpolated: for the 0.99 share of 10 values it is 0.99 * 9 = 8.91, so index 8, the second
// largest; the median of 4 values is index 1.
double Percentile(std::vector<double> values, double share) {
    if (values.empty()) return 0.0;
    std::sort(values.begin(), values.end());
    const auto at = static_cast<std::size_t>(share * static_cast<double>(values.size() - 1));
    return values[at];
}

// An empty list gives 0 rather than a division by zero, so reports can print figures that were
// never filled.
double Mean(const std::vector<double>& values) {
    if (values.empty()) return 0.0;
    double sum = 0.0;
    for (double v : values) sum += v;
    return sum / static_cast<double>(values.size());
}

// The mean distance over the four corners, in frame pixels, with both sides in the same corner
// order. Three exact corners and one 20 px off give 5 px, which still counts as within 5.
double CornerError(const cv::Matx33d& homography, cv::Size2d page, const Corners& truth) {
    const std::vector<cv::Point2d> found = ProjectCorners(homography, page);
    double sum = 0.0;
    for (std::size_t i = 0; i < 4; ++i) sum += cv::norm(found[i] - truth[i]);
    return sum / 4.0;
}

// Maps page pixels to frame pixels from the four truth corners. The page's far corner is taken at
// (width, height), not at the last pixel's centre, so the truth must mark the page's outer edges.
cv::Matx33d TruthHomography(cv::Size2d page, const Corners& corners) {
    const std::vector<cv::Point2f> from = {
        {0.0f, 0.0f},
        {static_cast<float>(page.width), 0.0f},
        {static_cast<float>(page.width), static_cast<float>(page.height)},
        {0.0f, static_cast<float>(page.height)}};
    std::vector<cv::Point2f> to;
    // getPerspectiveTransform takes single precision points, hence the narrowing from the truth's
    // doubles.
    for (const cv::Point2d& c : corners) to.emplace_back(c);
    return cv::Matx33d(cv::getPerspectiveTransform(from, to));
}

std::string TiltBin(double degrees) {
    if (degrees < 15.0) return " 0-15";
    if (degrees < 30.0) return "15-30";
    if (degrees < 46.0) return "30-45";
    if (degrees < 56.0) return "46-55";
    return "56-65";
}

// A lower limit belongs to its bin, so 0.25 is \"0.25-0.35\". The labels are the keys of a sorted
// map, and '<' sorts after the digits, so the \"<0.25\" row is printed last.
std::string SizeBin(double fraction) {
    if (fraction < 0.25) return "<0.25";
    if (fraction < 0.35) return "0.25-0.35";
    if (fraction < 0.5) return "0.35-0.50";
    return "0.50+";
}

// What is known of one button from frame to frame within a clip. It matches changes in the truth
// with changes in the reports, so that each pair yields one latency.
struct ButtonRun {
    // Set while a true press still awaits its first report; cleared by that report or by the end
    // of the press.
    std::optional<std::size_t> trueStart;
    // Set for as long as the tracker reports the button covered.
    std::optional<std::size_t> reportedStart;
    bool truth = false;
    bool reported = false;
    std::optional<std::size_t> pendingRelease;  // frame the truth released, awaiting the report
    bool pressSeen = false;                     // the current true press has been reported
};

// Times the judgement of every button the tracker would judge on this (gray) frame, one at a
// time.
void TimeButtons(const std::vector<ButtonJudge>& judges, const cv::Mat& frame,
                 const cv::Matx33d& homography, Figures& figures) {
    // Buttons that cannot be judged or lie outside the frame are passed over, as their near-empty
    // calls would pull the median down.
    for (const ButtonJudge& judge : judges) {
        if (!judge.Judgeable() || !judge.InView(frame.size(), homography)) continue;
        const auto start = std::chrono::steady_clock::now();
        // The verdict is dropped: the time of the call is what is wanted here.
        judge.Occlusion(frame, homography);
        figures.buttonMs.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count());
    }
}

// Runs one clip through a tracker and adds what it measured; judges, when given, are timed on
// every frame the page is tracked.
void RunClip(const Clip& clip, PageTracker& tracker, std::size_t target, cv::Size2d page,
             std::size_t buttonCount, Figures& figures,
             const std::vector<ButtonJudge>* judges = nullptr) {
    // A press reported up to 3 frames after its start counts towards recall. A later report still
    // adds its latency, but the press stays unfound.
    constexpr int kPressWindow = 3;
    constexpr int kReleaseWindow = 4;
    std::vector<ButtonRun> buttons(buttonCount);
    // The truth of the last frame that showed any of the page. It serves two tests: whether the
    // page has moved since, and, when empty, whether the page has just come back.
    std::optional<Corners> previousTruth;
    std::vector<std::vector<cv::Point2d>> still;  // the estimates of the current still stretch
    long returned = -1;  // frame the page came back, while a good pose is awaited
    // Keeps the page's first appearance from being measured as a return.
    bool everSeen = false;
    // Ends a still stretch and turns it into one jitter figure: for each corner the root mean
    // square distance from its mean place, then the mean of the four. If one corner swings 1 px to
    // either side and three stand still, the result is 0.25 px. Fewer than 8 estimates are dropped
    // as too few, and the list is emptied either way, so it may be called at any time.
    auto closeStill = [&]() {
        if (still.size() >= 8) {
            double sum = 0.0;
            for (std::size_t c = 0; c < 4; ++c) {
                cv::Point2d mean(0.0, 0.0);
                for (const auto& corners : still) mean += corners[c];
                mean *= 1.0 / static_cast<double>(still.size());
                double deviation = 0.0;
                for (const auto& corners : still)
                    deviation += std::pow(cv::norm(corners[c] - mean), 2);
                sum += std::sqrt(deviation / static_cast<double>(still.size()));
            }
            figures.jitter.push_back(sum / 4.0);
        }
        still.clear();
    };

    for (std::size_t f = 0; f < clip.frames; ++f) {
        // The frame is drawn or read before the clock starts, so its cost stays out of the
        // tracker's time.
        const TruthFrame truth = clip.frame(f);
        const auto start = std::chrono::steady_clock::now();
        const std::vector<TargetReport> reports = tracker.Process(truth.image);
        const double ms =
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                .count();
        (tracker.LastFrameDetected() ? figures.detectMs : figures.trackMs).push_back(ms);
        figures.allMs.push_back(ms);
        // Reports are indexed in the order the targets were added, so target must be the page's
        // position in that order.
        const TargetReport& report = reports[target];
        // A Limited pose counts as a pose for accuracy and for false poses alike; the timing of
        // button judgements below asks for a fully Tracked one.
        auto isPosed = [](const TargetReport& r) {
            return r.status == TargetStatus::Tracked || r.status == TargetStatus::Limited;
        };
        const bool posed = isPosed(report);
        // The clip shows one page: any other registered page with a pose is a false one.
        for (const TargetReport& other : reports)
            if (other.target != target && isPosed(other)) ++figures.falsePoses;
        if (judges && report.status == TargetStatus::Tracked)
            TimeButtons(*judges, truth.image, report.pose.homography, figures);

        // A corner on x = 640 or y = 480 is already outside. A frame falls into one of three cases
        // below: partly in view, no page, or whole page, and most figures come from the last.
        const bool whole =
            truth.corners &&
            std::all_of(truth.corners->begin(), truth.corners->end(), [](const cv::Point2d& p) {
                return p.x >= 0.0 && p.y >= 0.0 && p.x < kFrameSize.width &&
                       p.y < kFrameSize.height;
            });
        if (truth.corners && !whole) {
            // Part of the page out of the frame: counted on its own, and the motion goes on.
            ++figures.partial;
            if (posed && CornerError(report.pose.homography, page, *truth.corners) <= 10.0)
                ++figures.partialWithin10;
            // Keeping the truth here means that a page which slides over the edge and back without
            // vanishing is not taken for a return. A page that comes back by way of partial frames
            // starts no count either.
            previousTruth = truth.corners;
            closeStill();
        } else if (!truth.corners) {
            // A wait for re-acquisition may still be open here. It is left alone, because the next
            // return overwrites its start; a page that leaves before a good pose adds no figure
            // for that visit.
            ++figures.empty;
            if (posed) ++figures.falsePoses;
            closeStill();
            previousTruth.reset();
        } else {
            // A return is a whole page straight after a frame without one.
            if (!previousTruth && everSeen) returned = static_cast<long>(f);
            figures.pageMs.push_back(ms);
            everSeen = true;
            ++figures.visible;
            // The huge value stands for no pose: it fails the limits of 5 and 10 px, so the frame
            // counts as missed, and it is kept out of errors, where it would swamp the mean.
            const double error =
                posed ? CornerError(report.pose.homography, page, *truth.corners) : 1e9;
            if (posed) figures.errors.push_back(error);
            if (error <= 5.0) ++figures.within5;
            if (error <= 10.0) ++figures.within10;
            // Tilt and width are worked out from the truth corners, not passed along by the clip,
            // so filmed photos and synthetic frames are binned by the same measure.
            const TargetPose truthPose = PoseFromHomography(TruthHomography(page, *truth.corners),
                                                            kFrameSize.width, kFrameSize);
            const double width = ApparentWidth(truthPose.homography, page) / kFrameSize.width;
            // The same 46 degree limit as in TiltBin. A page 160 px wide in the 640 px frame is
            // exactly 0.25 and belongs to the aim.
            if (TiltDegrees(truthPose) < 46.0 && width >= 0.25) {
                ++figures.aimFrames;
                if (error <= 5.0) ++figures.aimWithin5;
            }
            for (auto* table : {&figures.byTilt, &figures.bySize}) {
                // A new cell starts with zeros, and its frame count is raised at once, so the rows
                // printed later never divide by zero.
                auto& cell = (*table)[table == &figures.byTilt ? TiltBin(TiltDegrees(truthPose))
                                                               : SizeBin(width)];
                ++cell[0];
                if (error <= 5.0) ++cell[1];
                if (error <= 10.0) ++cell[2];
            }
            // A good pose on the very frame of the return gives 0. The limit is 5 px, so a rougher
            // pose keeps the wait open.
            if (returned >= 0 && error <= 5.0) {
                figures.reacquire.push_back(static_cast<int>(static_cast<long>(f) - returned));
                returned = -1;
            }
            // Still means that no truth corner moved 0.01 px or more since the last frame. The
            // first frame after an absence has nothing to compare with and counts as moving.
            bool same = previousTruth.has_value();
            for (std::size_t c = 0; c < 4 && same; ++c)
                same = cv::norm((*previousTruth)[c] - (*truth.corners)[c]) < 0.01;
            // Movement ends the stretch. A still frame without a pose does not: it adds no
            // estimate, and the stretch goes on with the next one.
            if (!same) closeStill();
            // The first frames of a still stretch still carry the motion's blur and lag.
            if (same && posed) still.push_back(ProjectCorners(report.pose.homography, page));
            previousTruth = truth.corners;
        }

        // For each button the truth's change is handled before the report's, so a press reported
        // on the frame it begins finds trueStart set and gets latency 0. A press true from frame
        // 10 and reported on frame 12 gets 2.
        for (std::size_t b = 0; b < buttonCount; ++b) {
            ButtonRun& run = buttons[b];
            const bool reported = b < report.covered.size() && report.covered[b];
            const std::optional<bool> covered =
                b < truth.covered.size() ? truth.covered[b] : std::nullopt;
            // An unknown truth changes nothing: the button keeps its last known state, and a press
            // begins on the first frame that clearly says covered.
            if (covered && *covered != run.truth) {
                run.truth = *covered;
                if (run.truth) {
                    ++figures.truePresses;
                    run.trueStart = f;
                    // A new press before the last release was reported drops that release, which
                    // then yields no latency.
                    run.pendingRelease.reset();
                    // A report that is already running counts as having seen this press, so that
                    // its end is treated as a release and not as a miss.
                    run.pressSeen = run.reported;
                    if (run.reported && run.reportedStart) {
                        // Already reported (a press held over): counts at once.
                        ++figures.foundPresses;
                        figures.pressLatency.push_back(0);
                        run.trueStart.reset();
                    }
                } else {
                    // A reported press awaits its release. One already released (while the
                    // truth was unsaid) took none; one never reported is a missed press.
                    if (run.reported) {
                        run.pendingRelease = f;
                    } else if (run.pressSeen) {
                        figures.releaseLatency.push_back(0);
                    }
                    run.trueStart.reset();
                }
            }
            // From here on only changes in the report matter. If it drops out and returns within
            // one true press, it counts as another reported and right press but adds no second
            // latency, since trueStart is gone after the first.
            if (reported != run.reported) {
                run.reported = reported;
                if (reported) {
                    ++figures.reportedPresses;
                    run.reportedStart = f;
                    if (run.truth) {
                        ++figures.rightPresses;
                        run.pressSeen = true;
                    }
                    if (run.truth && run.trueStart) {
                        const auto latency = static_cast<int>(f - *run.trueStart);
                        figures.pressLatency.push_back(latency);
                        if (latency <= kPressWindow) ++figures.foundPresses;
                        run.trueStart.reset();
                    }
                } else {
                    run.reportedStart.reset();
                    // Set only when the truth has already let go. A report that ends while the
                    // button is still covered therefore adds nothing here.
                    if (run.pendingRelease) {
                        figures.releaseLatency.push_back(static_cast<int>(f - *run.pendingRelease));
                        run.pendingRelease.reset();
                    }
                }
            }
            // A release still unreported after its window counts at the window's end.
            if (run.pendingRelease &&
                static_cast<int>(f - *run.pendingRelease) > kReleaseWindow + 6) {
                // The limit is 4 + 6 = 10 frames, so a release on frame 40 that is still
                // unreported on frame 51 enters as 11. Clearing it keeps the late report, if it
                // comes, from adding a second figure.
                figures.releaseLatency.push_back(static_cast<int>(f - *run.pendingRelease));
                run.pendingRelease.reset();
            }
        }
    }
    // The clip may end while the page is still; without this its last stretch would be lost.
    closeStill();
    // A press still held and unreported at the end enters with 99 frames, which shows up in the
    // printed mean and maximum. One that ended unreported has no latency and lowers recall alone.
    for (const ButtonRun& run : buttons) {
        if (run.trueStart) figures.pressLatency.push_back(99);
    }
}

// The synthetic run's page pictures: the bundle's rendered pages where they exist.
struct Page {
    TargetPage target;
    std::string book;  // pages of one book are registered together, as the app's scenes do
};

// It is all or nothing: an unreadable index or a single missing or unreadable picture gives an
// empty list, and main then draws its own pages. That way a run never mixes in a half rendered
// bundle without showing it.
std::vector<Page> BundlePages(const fs::path& bundle) {
    std::vector<Page> pages;
    std::ifstream file(bundle / "pages.json");
    if (!file) return pages;
    // Parsing with exceptions off; broken JSON comes back as a discarded value, tested next.
    const nlohmann::json table = nlohmann::json::parse(file, nullptr, false);
    if (table.is_discarded() || !table.contains("pages")) return pages;
    for (const auto& entry : table["pages"]) {
        const fs::path picture = bundle / entry.value("picture", std::string());
        if (!fs::exists(picture)) return {};
        cv::Mat image = cv::imread(picture.string(), cv::IMREAD_GRAYSCALE);
        if (image.empty()) return {};
        Page page;
        page.target.name = entry.value("name", std::string());
        page.target.page = image;
        page.book = entry.value("book", std::string());
        for (const auto& button : entry["buttons"]) {
            const auto& area = button["area"];
            page.target.buttons.push_back(
                {button.value("field", std::string()),
                 ButtonArea::Square(area[0].get<float>(), area[1].get<float>(),
                                    area[2].get<float>())});
        }
        pages.push_back(std::move(page));
    }
    return pages;
}

// A publisher's own pages and photos: DIR/tracking.json names the pages with their buttons and
// the clips of frames with their truth (docs/tracking.md).
struct Folder {
    // Each clip's page is an index into pages, so their order must not change after reading.
    std::vector<Page> pages;
    std::vector<Clip> clips;
};

// Returns nothing and fills problem when the index or a page picture cannot be used. Frame
// pictures are not opened here, so a bad one shows only when its clip runs.
std::optional<Folder> ReadFolder(const fs::path& dir, std::string& problem) {
    const fs::path index = dir / "tracking.json";
    std::ifstream file(index);
    if (!file) {
        problem = index.string() + ": cannot be read";
        return std::nullopt;
    }
    const nlohmann::json table = nlohmann::json::parse(file, nullptr, false);
    if (table.is_discarded() || !table.is_object()) {
        problem = index.string() + ": not JSON";
        return std::nullopt;
    }
    Folder folder;
    // Page names to their index in folder.pages, for the clips that refer to them by name. If a
    // name occurs twice, the later page wins.
    std::map<std::string, std::size_t> named;
    try {
        // at() throws on a missing key, and get() on a wrong type; both end in the handler below,
        // which puts the library's message into problem.
        for (const auto& entry : table.at("pages")) {
            Page page;
            page.target.name = entry.at("name").get<std::string>();
            const fs::path picture = dir / entry.at("image").get<std::string>();
            page.target.page = cv::imread(picture.string(), cv::IMREAD_GRAYSCALE);
            if (page.target.page.empty()) {
                problem = picture.string() + ": not a picture";
                return std::nullopt;
            }
            // Rectangles in the picture's pixels, as a publisher measures them on it.
            const auto width = static_cast<float>(page.target.page.cols);
            for (const auto& button : entry.value("buttons", nlohmann::json::array())) {
                const auto& r = button.at("rect");
                page.target.buttons.push_back(
                    {button.at("name").get<std::string>(),
                     {r.at(0).get<float>() / width, r.at(1).get<float>() / width,
                      r.at(2).get<float>() / width, r.at(3).get<float>() / width}});
            }
            // Must come before the push_back, while the size is still the index the page is about
            // to get.
            named[page.target.name] = folder.pages.size();
            folder.pages.push_back(std::move(page));
        }
        for (const auto& entry : table.at("clips")) {
            const std::string name = entry.at("page").get<std::string>();
            if (!named.contains(name)) {
                problem = index.string() + ": a clip of the unknown page " + name;
                return std::nullopt;
            }
            Clip clip;
            clip.page = named[name];
            // Shared pointers, so that copies of the clip's function use one list instead of each
            // holding its own.
            auto frames = std::make_shared<std::vector<TruthFrame>>();
            auto images = std::make_shared<std::vector<fs::path>>();
            for (const auto& f : entry.at("frames")) {
                TruthFrame truth;
                // Missing or null corners both say that the page is not in this frame.
                if (f.contains("corners") && !f["corners"].is_null()) {
                    Corners corners;
                    for (std::size_t c = 0; c < 4; ++c)
                        corners[c] = {f["corners"].at(c).at(0).get<double>(),
                                      f["corners"].at(c).at(1).get<double>()};
                    truth.corners = corners;
                }
                // Any entry that is not a boolean, such as null, is kept as unknown, so the later
                // entries still line up with their buttons.
                for (const auto& covered : f.value("covered", nlohmann::json::array()))
                    truth.covered.push_back(covered.is_boolean()
                                                ? std::optional<bool>(covered.get<bool>())
                                                : std::nullopt);
                frames->push_back(std::move(truth));
                images->push_back(dir / f.at("image").get<std::string>());
            }
            clip.frames = frames->size();
            // The picture is loaded into a copy of the truth, so the stored list never grows with
            // images. A clip run through two trackers reads its files twice, both times outside
            // the timed part.
            clip.frame = [frames, images](std::size_t i) {
                TruthFrame truth = (*frames)[i];
                truth.image = cv::imread((*images)[i].string(), cv::IMREAD_GRAYSCALE);
                if (truth.image.empty())
                    std::fprintf(stderr,
                                 "tracking_bench: %s: not a picture, taken as a blank frame\n",
                                 (*images)[i].c_str());
                return truth;
            };
            folder.clips.push_back(std::move(clip));
        }
    } catch (const nlohmann::json::exception& error) {
        problem = index.string() + ": " + error.what();
        return std::nullopt;
    }
    return folder;
}

double Uniform(std::mt19937& random, double low, double high) {
    return std::uniform_real_distribution<double>(low, high)(random);
}

// The draws follow a fixed order from the caller's generator. Adding or moving one shifts the
// numbers after it, and results for the same seed can no longer be compared with earlier runs.
synthetic::View RandomView(std::mt19937& random, double tilt, double width) {
    synthetic::View view;
    view.tiltDegrees = tilt;
    view.tiltDirection = Uniform(random, 0.0, 180.0);
    view.rollDegrees = Uniform(random, -30.0, 30.0);
    view.widthFraction = width;
    // Keep the page's middle well inside; a big page may pass the frame's edges.
    view.centre = {Uniform(random, 0.4, 0.6), Uniform(random, 0.42, 0.58)};
    return view;
}

// Independent frames, each a fresh look at the page: what detection alone achieves.
Clip StillsClip(std::size_t pageIndex, const TargetPage& page, std::uint32_t seed,
                std::size_t count) {
    // The generator is shared with the frame function and moves on with each frame, so the frames
    // of a seed come out the same only when asked for once and in order.
    auto camera = std::make_shared<synthetic::Camera>(kFrameSize, seed);
    auto random = std::make_shared<std::mt19937>(seed);
    Clip clip;
    clip.page = pageIndex;
    clip.frames = count;
    // The page is held by reference: it must outlive the clip and must not move meanwhile. The
    // same goes for the other clips made here.
    clip.frame = [camera, random, &page](std::size_t index) {
        synthetic::Shot shot;
        // Frames 3, 7, 11 and so on are shot at 60 degrees, beyond the 45 of the aim, so they fill
        // the steepest tilt bin without touching the aim's figures. With 60 stills that is 15
        // frames a page.
        const double tilt = index % 4 == 3 ? 60.0 : Uniform(*random, 0.0, 45.0);
        shot.view = RandomView(*random, tilt, Uniform(*random, 0.25, 0.55));
        shot.gain = Uniform(*random, 0.35, 1.2);
        shot.blurLength = Uniform(*random, 0.0, 5.0);
        shot.blurDegrees = Uniform(*random, 0.0, 180.0);
        shot.noise = Uniform(*random, 1.0, 4.0);
        const synthetic::Frame frame = camera->Shoot(page.page, shot);
        TruthFrame truth;
        truth.image = frame.image;
        truth.corners =
            Corners{frame.corners[0], frame.corners[1], frame.corners[2], frame.corners[3]};
        // No fingers are put in, so each press reported on these frames is a wrong one and lowers
        // precision.
        truth.covered.assign(page.buttons.size(), false);
        return truth;
    };
    return clip;
}

// A handheld look at the page: it comes into view, moves, holds still, is pressed, passed by a
// finger and crossed by a shadow, leaves and comes back.
Clip MotionClip(std::size_t pageIndex, const TargetPage& page, std::uint32_t seed) {
    auto camera = std::make_shared<synthetic::Camera>(kFrameSize, seed);
    // The clip's whole course is drawn here, and the frame function only reads it. Views, light
    // and fingers thus depend on the frame's number alone, which lets two trackers be run over the
    // same course.
    std::mt19937 random(seed);
    const synthetic::View a =
        RandomView(random, Uniform(random, 0.0, 40.0), Uniform(random, 0.26, 0.42));
    const synthetic::View b =
        RandomView(random, Uniform(random, 0.0, 40.0), Uniform(random, 0.26, 0.42));
    const synthetic::View c =
        RandomView(random, Uniform(random, 0.0, 40.0), Uniform(random, 0.26, 0.42));
    const double gain = Uniform(random, 0.4, 1.1);
    const std::size_t buttons = page.buttons.size();
    // Three buttons to press and one to pass by; the same button may be drawn more than once. On a
    // page without buttons the zeros stay unused.
    std::array<std::size_t, 4> chosen{};
    for (auto& k : chosen) k = buttons ? static_cast<std::size_t>(random() % buttons) : 0;
    const double sway = Uniform(random, -30.0, 30.0);  // of the fingers from straight

    Clip clip;
    clip.page = pageIndex;
    // The course: no page in frames 0-4, from a to b in 5-44, still at b in 45-64, from b to c in
    // 65-104, out of the frame from 105, gone in 115-124, then back and still at c to the end.
    // Presses fall on 15-29, 50-59 and 80-94, so both moving and still pages are pressed.
    clip.frames = 150;
    clip.frame = [=, &page](std::size_t f) {
        // Moves with a cosine ease, slow at both ends, so that it joins the still stretches
        // without a jolt: a quarter of the time gives about 0.15 of the way, half the time gives
        // half.
        auto blend = [](const synthetic::View& x, const synthetic::View& y, double t) {
            t = 0.5 - 0.5 * std::cos(t * CV_PI);
            synthetic::View v;
            v.tiltDegrees = x.tiltDegrees + t * (y.tiltDegrees - x.tiltDegrees);
            v.tiltDirection = x.tiltDirection + t * (y.tiltDirection - x.tiltDirection);
            v.rollDegrees = x.rollDegrees + t * (y.rollDegrees - x.rollDegrees);
            v.widthFraction = x.widthFraction + t * (y.widthFraction - x.widthFraction);
            v.centre = x.centre + t * (y.centre - x.centre);
            return v;
        };
        // A function of the frame's number, since the blur below needs the view of the frame
        // before as well. Frame 25 gives t = 0.5, midway between a and b.
        auto at = [&](std::size_t n) {
            if (n < 45) return blend(a, b, (static_cast<double>(n) - 5.0) / 40.0);
            if (n < 65) return b;
            if (n < 105) return blend(b, c, (static_cast<double>(n) - 65.0) / 40.0);
            synthetic::View gone = c;
            // The centre moves 0.12 of the frame's width a frame, about 77 px, until it is 1.2
            // widths to the right at frame 115. At 125 the page is back at c in one step, so the
            // tracker must find it anew.
            gone.centre.x =
                c.centre.x + 1.2 * std::min(1.0, (static_cast<double>(n) - 105.0) / 10.0);
            return n >= 125 ? c : gone;
        };
        synthetic::Shot shot;
        shot.pageInFrame = f >= 5 && !(f >= 115 && f < 125);
        shot.view = at(f);
        // The light swings by 15 percent around the clip's own level, a full wave taking about 126
        // frames.
        shot.gain = gain * (1.0 + 0.15 * std::sin(static_cast<double>(f) / 20.0));
        shot.noise = 2.0;
        if (f > 0) {
            // Motion blur along the page centre's motion since the last frame.
            const cv::Matx33d now = camera->Homography(shot.view, page.page.size());
            const cv::Matx33d before = camera->Homography(at(f - 1), page.page.size());
            const cv::Point2d centre(page.page.cols / 2.0, page.page.rows / 2.0);
            const cv::Point2d moved = Project(now, centre) - Project(before, centre);
            // The cap also covers frame 125, where the page's jump back into view would otherwise
            // count as hundreds of pixels of blur.
            shot.blurLength = std::min(5.0, cv::norm(moved));
            shot.blurDegrees = std::atan2(moved.y, moved.x) * 180.0 / CV_PI;
        }
        if (buttons > 0) {
            // The range leaves out its end: 15 to 30 covers frames 15 to 29.
            auto press = [&](std::size_t k, std::size_t from, std::size_t to) {
                if (f >= from && f < to) {
                    // From the page's side the button is printed on.
                    const bool left = page.buttons[k].area.x < 0.5f;
                    shot.fingers.push_back(
                        synthetic::Camera::Covering(page, k, (left ? 180.0 : 0.0) + sway));
                }
            };
            press(chosen[0], 15, 30);
            press(chosen[1], 50, 60);
            press(chosen[2], 80, 95);
            // A finger next to a button, not on it: a judge that reports it loses precision.
            if (f >= 35 && f < 45)
                shot.fingers.push_back(synthetic::Camera::Beside(page, chosen[3], 90.0 + sway));
        }
        if (f >= 66 && f < 100) {
            // A shadow's edge sweeping across the page.
            const double t = (static_cast<double>(f) - 66.0) / 34.0;
            // The edge's point goes from a tenth of the page's width left of it to just past its
            // right side; at frame 83 t is 0.5 and the point is in the page's middle.
            shot.shadow = synthetic::Shadow{
                cv::Point2d(page.page.cols * (-0.1 + 1.2 * t), page.page.rows / 2.0), 80.0, 0.55};
        }
        const synthetic::Frame frame = camera->Shoot(page.page, shot);
        TruthFrame truth;
        truth.image = frame.image;
        // Corners are left empty when the page is not visible, which is how RunClip knows a frame
        // without a page.
        if (frame.pageVisible)
            truth.corners =
                Corners{frame.corners[0], frame.corners[1], frame.corners[2], frame.corners[3]};
        for (std::size_t k = 0; k < buttons; ++k) {
            const cv::Rect2f area = InPagePixels(page.buttons[k].area, page.page.cols);
            // The button's two opposite corners must land at least 2 px inside the frame. A button
            // out of view is given as free, not as unknown, so a report on it counts as wrong and
            // a press ends when the page leaves.
            const bool inView = frame.pageVisible && [&] {
                for (const cv::Point2f corner : {area.tl(), area.br()}) {
                    const cv::Point2d p = Project(frame.homography, corner);
                    if (p.x < 2 || p.y < 2 || p.x > kFrameSize.width - 3 ||
                        p.y > kFrameSize.height - 3)
                        return false;
                }
                return true;
            }();
            // Between clearly covered and clearly free the truth is left unsaid.
            const double share = synthetic::CoveredShare(frame, page, k);
            // Both limits can fail, and then the value stays empty: a share of 0.4 is neither a
            // press nor a release. A finger sliding in thus starts the press on the frame it
            // reaches 0.6.
            std::optional<bool> covered;
            if (share >= 0.6) covered = true;
            if (share <= 0.15) covered = false;
            truth.covered.push_back(inView ? covered : std::optional<bool>(false));
        }
        return truth;
    };
    return clip;
}

// What a printer and a phone make of a page: the printed sheet with its margins, a roll of any
// angle, off the frame's centre, over a desk that moves with it, light and a little blur, JPEG.
void PrintedShot(std::mt19937& random, synthetic::Shot& shot) {
    // A starting point that conditions and sweeps overwrite in part afterwards, so this must run
    // before them. All of its draws are made even when a value is replaced later.
    shot.view.tiltDegrees = Uniform(random, 0.0, 45.0);
    shot.view.tiltDirection = Uniform(random, 0.0, 180.0);
    shot.view.rollDegrees = Uniform(random, -180.0, 180.0);
    shot.view.widthFraction = Uniform(random, 0.25, 0.55);
    shot.view.centre = {Uniform(random, 0.35, 0.65), Uniform(random, 0.38, 0.62)};
    shot.gain = Uniform(random, 0.35, 1.2);
    shot.noise = Uniform(random, 1.0, 4.0);
    shot.blurLength = Uniform(random, 0.0, 3.0);
    shot.blurDegrees = Uniform(random, 0.0, 180.0);
    shot.sheetMargin = 0.05;
    shot.deskMoves = true;
    shot.jpegQuality = static_cast<int>(Uniform(random, 60.0, 90.0));
}

// The conditions single frames are shot under: each reshapes a printed shot.
struct Condition {
    const char* name;
    // A plain function pointer, so the lambdas in the table cannot capture anything; whatever they
    // need comes from the shot, already filled by PrintedShot.
    void (*shape)(std::mt19937&, synthetic::Shot&);
};
// The order matters. Main takes the first entry for its run with all pages registered, and a
// condition's index goes into the seed of its clips, so inserting one in the middle changes the
// frames of those after it.
const Condition kConditions[] = {
    {"printed, tilt 0-45", [](std::mt19937&, synthetic::Shot&) {}},
    {"printed, tilt 60", [](std::mt19937&, synthetic::Shot& s) { s.view.tiltDegrees = 60.0; }},
    {"low light: gain 0.10-0.25, noise 4-10",
     [](std::mt19937& r, synthetic::Shot& s) {
         s.gain = Uniform(r, 0.10, 0.25);
         s.noise = Uniform(r, 4.0, 10.0);
     }},
    {"blur 6-14 px",
     [](std::mt19937& r, synthetic::Shot& s) { s.blurLength = Uniform(r, 6.0, 14.0); }},
    {"width 0.15-0.20",
     [](std::mt19937& r, synthetic::Shot& s) { s.view.widthFraction = Uniform(r, 0.15, 0.20); }},
    {"width 0.20-0.25",
     [](std::mt19937& r, synthetic::Shot& s) { s.view.widthFraction = Uniform(r, 0.20, 0.25); }},
    {"two thirds in view",
     [](std::mt19937& r, synthetic::Shot& s) {
         // A third of the page's width past the left or right edge.
         const double w = s.view.widthFraction;
         // An upright page of width 0.3 gets its centre at 0.05 and reaches from -0.10 to 0.20: a
         // third of it is outside. Such frames count as partial in RunClip.
         s.view.centre.x = Uniform(r, 0.0, 1.0) < 0.5 ? w / 6.0 : 1.0 - w / 6.0;
     }},
    {"bare picture, fixed desk, roll 30",
     [](std::mt19937& r, synthetic::Shot& s) {
         s.sheetMargin = -1.0;
         s.deskMoves = false;
         s.jpegQuality = 0;
         s.view.rollDegrees = Uniform(r, -30.0, 30.0);
     }},
    {"no page", [](std::mt19937&, synthetic::Shot& s) { s.pageInFrame = false; }},
};

Clip ConditionClip(std::size_t pageIndex, const TargetPage& page, std::uint32_t seed,
                   std::size_t count, const Condition& condition) {
    auto camera = std::make_shared<synthetic::Camera>(kFrameSize, seed);
    auto random = std::make_shared<std::mt19937>(seed);
    Clip clip;
    clip.page = pageIndex;
    clip.frames = count;
    // The index is ignored, as each call is a new random shot. The covered list stays empty, which
    // fits the button count of 0 these clips are run with.
    clip.frame = [camera, random, &page, condition](std::size_t) {
        synthetic::Shot shot;
        PrintedShot(*random, shot);
        // Must follow PrintedShot, which would otherwise overwrite what the condition sets.
        condition.shape(*random, shot);
        const synthetic::Frame frame = camera->Shoot(page.page, shot);
        TruthFrame truth;
        truth.image = frame.image;
        if (frame.pageVisible)
            truth.corners =
                Corners{frame.corners[0], frame.corners[1], frame.corners[2], frame.corners[3]};
        return truth;
    };
    return clip;
}

// A printed page held still for 10 frames, then swept to and fro across the frame at a steady
// speed (its centre's pixels a frame), smeared along its motion over half the frame's time.
Clip SweepClip(std::size_t pageIndex, const TargetPage& page, std::uint32_t seed, double speed) {
    auto camera = std::make_shared<synthetic::Camera>(kFrameSize, seed);
    std::mt19937 random(seed);
    // One view for the whole clip; the frame function changes only its horizontal place and its
    // blur. The lines after PrintedShot narrow tilt and width and centre the page vertically.
    synthetic::Shot base;
    PrintedShot(random, base);
    base.view.tiltDegrees = Uniform(random, 0.0, 35.0);
    base.view.widthFraction = Uniform(random, 0.3, 0.4);
    base.view.centre.y = 0.5;
    base.blurLength = 0.0;
    constexpr std::size_t kStill = 10;
    constexpr std::size_t kFrames = 70;
    Clip clip;
    clip.page = pageIndex;
    clip.frames = kFrames;
    clip.frame = [camera, &page, base, speed](std::size_t f) {
        // To and fro between 0.3 and 0.7 of the frame's width.
        const double span = 0.4 * kFrameSize.width;
        const double moving = f < kStill ? 0.0 : static_cast<double>(f - kStill);
        // The distance is folded into a back and forth path of 256 px each way. At 30 px a frame,
        // frame 20 has travelled 300 px, which is past the turn: 512 - 300 = 212, so the centre is
        // at 0.3 + 212 / 640, about 0.63.
        const double travelled = std::fmod(speed * moving, 2.0 * span);
        const double x = travelled < span ? travelled : 2.0 * span - travelled;
        synthetic::Shot shot = base;
        shot.view.centre.x = 0.3 + x / kFrameSize.width;
        // The still frames at the start are sharp, which gives the tracker time to find the page
        // before it moves. The motion is horizontal, hence the blur angle of 0.
        shot.blurLength = f < kStill ? 0.0 : speed / 2.0;
        shot.blurDegrees = 0.0;
        const synthetic::Frame frame = camera->Shoot(page.page, shot);
        TruthFrame truth;
        truth.image = frame.image;
        truth.corners =
            Corners{frame.corners[0], frame.corners[1], frame.corners[2], frame.corners[3]};
        return truth;
    };
    return clip;
}

// In percent, and 0 when there is nothing to divide by.
double Share(std::size_t part, std::size_t whole) {
    return whole ? 100.0 * static_cast<double>(part) / static_cast<double>(whole) : 0.0;
}

// For short figures: text beyond 31 characters is cut off. The format must take exactly one
// double.
std::string Formatted(const char* format, double value) {
    char text[32];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

// One row of the table per condition: frames, found within 10 px (whole and partial views),
// the mean error of those, poses more than 10 px off, false poses, detection's and following's
// time a frame (median / p99).
void PrintConditionRow(const std::string& name, const Figures& f) {
    // Frames that showed the page, whole or in part. A condition without any, such as \"no page\",
    // prints a dash instead of a share.
    const std::size_t shown = f.visible + f.partial;
    std::vector<double> close;
    std::size_t off = 0;
    // The errors come from frames with the whole page in view, so the mean and the count of far
    // poses leave partial views out, while the found share takes them in. The cast to void gives
    // both branches the same type.
    for (const double e : f.errors) (e <= 10.0 ? close.push_back(e) : void(++off));
    // A dash when no frame was of that kind.
    auto times = [](const std::vector<double>& ms) {
        return ms.empty() ? std::string("-")
                          : Formatted("%.2f", Percentile(ms, 0.5)) + " / " +
                                Formatted("%.2f", Percentile(ms, 0.99)) + " ms";
    };
    // The strings made inside the call live until the whole statement ends, so their c_str()
    // pointers hold while printf reads them.
    std::printf(
        "| %s | %zu | %s | %s | %zu | %zu | %s | %s |\n", name.c_str(), shown + f.empty,
        shown ? Formatted("%.1f%%", Share(f.within10 + f.partialWithin10, shown)).c_str() : "-",
        close.empty() ? "-" : Formatted("%.2f px", Mean(close)).c_str(), off, f.falsePoses,
        times(f.detectMs).c_str(), times(f.trackMs).c_str());
}

void PrintFigures(const std::string& title, const Figures& f) {
    // Tracking and detection times are joined for the overall count and mean.
    std::vector<double> all = f.trackMs;
    all.insert(all.end(), f.detectMs.begin(), f.detectMs.end());
    std::printf("\n== %s ==\n", title.c_str());
    std::printf(
        "frames %zu: tracking %zu (median %.2f ms, p99 %.2f ms), detection %zu (median %.2f ms, "
        "p99 %.2f ms); mean %.2f ms a frame\n",
        all.size(), f.trackMs.size(), Percentile(f.trackMs, 0.5), Percentile(f.trackMs, 0.99),
        f.detectMs.size(), Percentile(f.detectMs, 0.5), Percentile(f.detectMs, 0.99), Mean(all));
    std::printf(
        "page in view %zu: within 5 px %.1f%%; corner error of posed frames mean %.2f px, median "
        "%.2f px\n",
        f.visible,
        f.visible ? 100.0 * static_cast<double>(f.within5) / static_cast<double>(f.visible) : 0.0,
        Mean(f.errors), Percentile(f.errors, 0.5));
    if (f.aimFrames > 0)
        std::printf("tilt up to 45 deg and width 0.25 or more: %zu frames, within 5 px %.1f%%\n",
                    f.aimFrames,
                    100.0 * static_cast<double>(f.aimWithin5) / static_cast<double>(f.aimFrames));
    // The count covers the whole run, so it also holds wrong pages posed on frames that did show
    // one.
    std::printf("no page %zu: false poses %zu\n", f.empty, f.falsePoses);
    if (!f.jitter.empty())
        std::printf("still camera: jitter %.3f px (mean of %zu stretches, worst %.3f)\n",
                    Mean(f.jitter), f.jitter.size(),
                    *std::max_element(f.jitter.begin(), f.jitter.end()));
    if (!f.reacquire.empty()) {
        std::vector<double> r(f.reacquire.begin(), f.reacquire.end());
        std::printf("re-acquired after %.1f frames on average, at worst %.0f (%zu returns)\n",
                    Mean(r), *std::max_element(r.begin(), r.end()), r.size());
    }
    // Left out when nothing was pressed and nothing reported. When just one of the two is missing,
    // its share is printed as 100%, as there was nothing to get wrong.
    if (f.truePresses + f.reportedPresses > 0) {
        std::vector<double> press(f.pressLatency.begin(), f.pressLatency.end());
        std::vector<double> release(f.releaseLatency.begin(), f.releaseLatency.end());
        std::printf(
            "buttons: %zu presses, recall %.1f%%, precision %.1f%% (%zu reported); latency press "
            "mean %.2f max %.0f, release mean %.2f max %.0f frames\n",
            f.truePresses,
            f.truePresses
                ? 100.0 * static_cast<double>(f.foundPresses) / static_cast<double>(f.truePresses)
                : 100.0,
            f.reportedPresses ? 100.0 * static_cast<double>(f.rightPresses) /
                                    static_cast<double>(f.reportedPresses)
                              : 100.0,
            f.reportedPresses, Mean(press),
            press.empty() ? 0.0 : *std::max_element(press.begin(), press.end()), Mean(release),
            release.empty() ? 0.0 : *std::max_element(release.begin(), release.end()));
    }
    if (!f.buttonMs.empty())
        std::printf("button judgement: median %.3f ms, p99 %.3f ms each (%zu judgements)\n",
                    Percentile(f.buttonMs, 0.5), Percentile(f.buttonMs, 0.99), f.buttonMs.size());
    std::printf("%-10s %7s %9s %9s\n", "tilt", "frames", "<=5 px", "<=10 px");
    for (const auto& [bin, cell] : f.byTilt)
        std::printf("%-10s %7zu %8.1f%% %8.1f%%\n", bin.c_str(), cell[0],
                    100.0 * static_cast<double>(cell[1]) / static_cast<double>(cell[0]),
                    100.0 * static_cast<double>(cell[2]) / static_cast<double>(cell[0]));
    std::printf("%-10s %7s %9s %9s\n", "width", "frames", "<=5 px", "<=10 px");
    for (const auto& [bin, cell] : f.bySize)
        std::printf("%-10s %7zu %8.1f%% %8.1f%%\n", bin.c_str(), cell[0],
                    100.0 * static_cast<double>(cell[1]) / static_cast<double>(cell[0]),
                    100.0 * static_cast<double>(cell[2]) / static_cast<double>(cell[0]));
}

// Writes the synthetic pages and their clips as a folder in the format ReadFolder takes: an
// example of it, and a check of the reader on frames whose truth is known.
void WriteFolder(const fs::path& dir, const std::vector<Page>& pages, std::uint32_t seed) {
    fs::create_directories(dir / "pages");
    fs::create_directories(dir / "frames");
    nlohmann::json table = {{"pages", nlohmann::json::array()}, {"clips", nlohmann::json::array()}};
    for (std::size_t p = 0; p < pages.size(); ++p) {
        const TargetPage& target = pages[p].target;
        // The page's name becomes part of its file names and is the key its clip refers to, so
        // names must differ from page to page or later pictures overwrite earlier ones.
        const std::string image = "pages/" + target.name + ".png";
        cv::imwrite((dir / image).string(), target.page);
        nlohmann::json buttons = nlohmann::json::array();
        for (const PrintedButton& b : target.buttons) {
            // Turns the area back into the picture's pixels, undoing the division by the width in
            // ReadFolder.
            const cv::Rect2f r = InPagePixels(b.area, target.page.cols);
            buttons.push_back({{"name", b.name}, {"rect", {r.x, r.y, r.width, r.height}}});
        }
        table["pages"].push_back({{"name", target.name}, {"image", image}, {"buttons", buttons}});
        // The same seed that main gives its handheld clip of this page, so the written folder
        // follows the course of the run with the same --seed value.
        const Clip clip = MotionClip(p, target, seed * 1000 + 500 + static_cast<std::uint32_t>(p));
        nlohmann::json frames = nlohmann::json::array();
        for (std::size_t f = 0; f < clip.frames; ++f) {
            const TruthFrame truth = clip.frame(f);
            const std::string name = "frames/" + target.name + "-" + std::to_string(f) + ".png";
            cv::imwrite((dir / name).string(), truth.image);
            // Null stands for a page out of view here, and for an unknown state in the covered
            // list below; ReadFolder takes both back as empty.
            nlohmann::json corners = nullptr;
            if (truth.corners) {
                corners = nlohmann::json::array();
                for (const cv::Point2d& c : *truth.corners) corners.push_back({c.x, c.y});
            }
            nlohmann::json covered = nlohmann::json::array();
            for (const std::optional<bool>& c : truth.covered)
                covered.push_back(c ? nlohmann::json(*c) : nlohmann::json(nullptr));
            frames.push_back({{"image", name}, {"corners", corners}, {"covered", covered}});
        }
        table["clips"].push_back({{"page", target.name}, {"frames", frames}});
    }
    std::ofstream(dir / "tracking.json") << table.dump(1) << "\n";
}

void PrintComparison(const Figures& tracker, const Figures& baseline) {
    auto share = [](const Figures& f) {
        return f.visible ? 100.0 * static_cast<double>(f.within5) / static_cast<double>(f.visible)
                         : 0.0;
    };
    std::printf("\n== tracker against detect-and-match ==\n");
    // The ratio is the baseline's mean over the tracker's: 20 ms against 4 ms prints 5.0. The tiny
    // lower limit avoids dividing by zero when no frame was timed.
    std::printf("time a frame with the page in view: %.2f ms against %.2f ms, %.1f times faster\n",
                Mean(tracker.pageMs), Mean(baseline.pageMs),
                Mean(baseline.pageMs) / std::max(1e-9, Mean(tracker.pageMs)));
    // Unlike the line above, this includes frames with the page absent or cut off, where the
    // tracker may have to search.
    std::printf("time a frame over whole clips: %.2f ms against %.2f ms, %.1f times faster\n",
                Mean(tracker.allMs), Mean(baseline.allMs),
                Mean(baseline.allMs) / std::max(1e-9, Mean(tracker.allMs)));
    std::printf("within 5 px: %.1f%% against %.1f%%\n", share(tracker), share(baseline));
}

}  // namespace
}  // namespace arbook::tracking

int main(int argc, char** argv) {
    using namespace arbook::tracking;
    // Keeps OpenCV from spreading work over several cores, so the times are those of one core, as
    // the printed headers say.
    cv::setNumThreads(1);
    std::string folder;
    std::string write;
    std::size_t pageLimit = 17;
    std::uint32_t seed = 1;
    std::size_t stills = 60;
    // Options come as a flag and its value, hence the step of two. An unknown flag ends the
    // program with 2, an unusable folder with 1.
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string flag = argv[i];
        if (flag == "--folder")
            folder = argv[i + 1];
        else if (flag == "--pages")
            pageLimit = std::stoul(argv[i + 1]);
        else if (flag == "--seed")
            seed = static_cast<std::uint32_t>(std::stoul(argv[i + 1]));
        else if (flag == "--write")
            write = argv[i + 1];
        else if (flag == "--stills")
            stills = std::stoul(argv[i + 1]);
        else {
            std::fprintf(stderr, "tracking_bench: unknown option %s\n", flag.c_str());
            return 2;
        }
    }
    // These gather figures over all pages and clips of the run, so what is printed at the end
    // covers the whole set.
    Figures detection;
    Figures tracked;
    Figures baseline;
    // The tracker and detect-and-match on every frame, each with these pages registered, over
    // a clip of the chosen one.
    auto runBoth = [&](const Clip& clip, const std::vector<const TargetPage*>& registered,
                       std::size_t chosen, Figures& trackerFigures, Figures& matcherFigures) {
        const TargetPage& target = *registered[chosen];
        const cv::Size2d size(target.page.cols, target.page.rows);
        TrackerOptions everyFrame;
        everyFrame.detectEveryFrame = true;
        // Both are made anew for each clip, so nothing learnt on one clip helps on the next.
        PageTracker tracker;
        PageTracker matcher(everyFrame);
        // Both get the pages in the order of registered, which makes chosen the index of the right
        // report in RunClip.
        for (const TargetPage* page : registered) {
            tracker.AddTarget(*page);
            matcher.AddTarget(*page);
        }
        // Separate judges for the same areas, used for timing alone; the presses that are scored
        // come from the tracker's own reports.
        std::vector<ButtonJudge> judges;
        for (const PrintedButton& button : target.buttons)  // pages are read gray
            judges.emplace_back(target.page, button.area, TrackerOptions{});
        // The clip is played twice from frame 0, once for each tracker, so it must be one whose
        // views depend on the frame's number. The judges go with the first pass only.
        RunClip(clip, tracker, chosen, size, target.buttons.size(), trackerFigures, &judges);
        RunClip(clip, matcher, chosen, size, target.buttons.size(), matcherFigures);
    };
    // A folder run measures that folder and nothing else: it returns before the synthetic part, so
    // the page limit, seed, stills and write options have no effect on it.
    if (!folder.empty()) {
        std::string problem;
        const std::optional<Folder> read = ReadFolder(folder, problem);
        if (!read) {
            std::fprintf(stderr, "tracking_bench: %s\n", problem.c_str());
            return 1;
        }
        std::printf("folder %s: %zu pages, %zu clips, one core\n", folder.c_str(),
                    read->pages.size(), read->clips.size());
        // All of the folder's pages registered together, as the app registers a book's.
        std::vector<const TargetPage*> registered;
        // Pointers into the pages just read, in the same order, so a clip's page index is also its
        // place among the registered targets.
        for (const Page& page : read->pages) registered.push_back(&page.target);
        for (const Clip& clip : read->clips)
            runBoth(clip, registered, clip.page, tracked, baseline);
        PrintFigures("tracker", tracked);
        PrintFigures("detect-and-match on every frame, same clips", baseline);
        PrintComparison(tracked, baseline);
        return 0;
    }
    std::vector<Page> pages = BundlePages(fs::path(ARBOOK_CONTENT_DIR));
    const bool bundle = !pages.empty();
    if (!bundle) {
        // Dividing by 7 groups the drawn pages into books: 0-6, 7-13 and 14-16, the last with just
        // three pages.
        for (std::uint32_t i = 0; i < 17; ++i)
            pages.push_back({synthetic::MakePage(100 + i, 1240, 6 + static_cast<int>(i % 3)),
                             "book" + std::to_string(i / 7)});
    }
    // Cut before any pointers or references to the pages are taken, as resizing could leave those
    // dangling. A book may lose some of its pages here.
    if (pages.size() > pageLimit) pages.resize(pageLimit);
    std::printf(
        "pages: %zu %s, frames %dx%d, one core\n", pages.size(),
        bundle ? "from the bundle" : "drawn by the benchmark (the bundle's are not rendered)",
        kFrameSize.width, kFrameSize.height);
    // Writes the example folder and stops; nothing is measured.
    if (!write.empty()) {
        WriteFolder(write, pages, seed);
        std::printf("wrote %s\n", write.c_str());
        return 0;
    }
    // The pages of each page's book, registered together as the app's scenes do.
    std::map<std::string, std::vector<std::size_t>> books;
    // Page indexes by book name, rising within each book.
    for (std::size_t p = 0; p < pages.size(); ++p) books[pages[p].book].push_back(p);
    // Returns the pages of p's book and sets chosen to p's place among them, which differs from p
    // itself: drawn page 9 is in the book of pages 7-13, so chosen is 2.
    auto bookOf = [&](std::size_t p, std::size_t& chosen) {
        std::vector<const TargetPage*> registered;
        for (const std::size_t q : books[pages[p].book]) {
            if (q == p) chosen = registered.size();
            registered.push_back(&pages[q].target);
        }
        return registered;
    };
    // For single frames that have nothing to do with each other. The detect-and-match baseline in
    // runBoth sets just the first of these options and leaves the other at its default.
    TrackerOptions detectOnly;
    detectOnly.detectEveryFrame = true;
    detectOnly.extendedFrames = 0;
    std::vector<Figures> byCondition(std::size(kConditions));
    Figures allPages;  // printed, tilt 0-45, with every page registered
    // Holds all pages in their list order, so here, unlike in the book trackers, p itself is the
    // target's index.
    PageTracker everyPage(detectOnly);
    for (const Page& page : pages) everyPage.AddTarget(page.target);
    // First index the speed, second the tracker (0) or detect-and-match (1).
    Figures sweeps[2][2];  // 15 and 30 px a frame; tracker and detect-and-match
    for (std::size_t p = 0; p < pages.size(); ++p) {
        const TargetPage& target = pages[p].target;
        const cv::Size2d size(target.page.cols, target.page.rows);
        // Seed 1 and page 3 give 1003, and the clips add fixed offsets to it. The same seed and
        // page thus repeat the same draws, whatever the page limit.
        const auto pageSeed = seed * 1000 + static_cast<std::uint32_t>(p);
        std::size_t chosen = 0;
        const std::vector<const TargetPage*> registered = bookOf(p, chosen);
        // One tracker serves the stills and all conditions of this page, so the book is registered
        // once for them.
        PageTracker book(detectOnly);
        for (const TargetPage* page : registered) book.AddTarget(*page);
        RunClip(StillsClip(p, target, pageSeed, stills), book, chosen, size, target.buttons.size(),
                detection);
        // The button count is 0, since these clips say nothing about covered buttons.
        for (std::size_t c = 0; c < std::size(kConditions); ++c)
            RunClip(ConditionClip(p, target, pageSeed + 100 * static_cast<std::uint32_t>(c + 1),
                                  stills, kConditions[c]),
                    book, chosen, size, 0, byCondition[c]);
        // Same condition as the first row but with every page registered, on half as many frames;
        // set against that row it shows what a larger set of pages costs.
        RunClip(ConditionClip(p, target, pageSeed + 50, stills / 2, kConditions[0]), everyPage, p,
                size, 0, allPages);
        runBoth(MotionClip(p, target, pageSeed + 500), registered, chosen, tracked, baseline);
        for (int k = 0; k < 2; ++k)
            runBoth(SweepClip(p, target, pageSeed + 700 + static_cast<std::uint32_t>(k),
                              k == 0 ? 15.0 : 30.0),
                    registered, chosen, sweeps[k][0], sweeps[k][1]);
    }
    PrintFigures(
        "detection on single frames (tilt up to 45 deg and at 60, width 0.25-0.55, blur 0-5 px, "
        "gain 0.35-1.2)",
        detection);
    PrintFigures("tracker on handheld clips", tracked);
    PrintFigures("detect-and-match on every frame, same clips", baseline);
    PrintComparison(tracked, baseline);
    std::printf(
        "\n== by condition, each page's book registered (%zu frames a page and condition) ==\n"
        "| condition | frames | found within 10 px | mean error | off > 10 px | false poses | "
        "detection median / p99 | following median / p99 |\n|---|---|---|---|---|---|---|---|\n",
        stills);
    // Index c must match the order the figures were gathered in above.
    for (std::size_t c = 0; c < std::size(kConditions); ++c)
        PrintConditionRow(kConditions[c].name, byCondition[c]);
    PrintConditionRow("printed, tilt 0-45, all " + std::to_string(pages.size()) + " registered",
                      allPages);
    for (int k = 0; k < 2; ++k) {
        const std::string speed = k == 0 ? "15" : "30";
        PrintConditionRow("moving " + speed + " px a frame: tracker", sweeps[k][0]);
        PrintConditionRow("moving " + speed + " px a frame: detect-and-match", sweeps[k][1]);
    }
    // The handheld figures again, as rows, so that they can be read beside the conditions.
    PrintConditionRow("handheld clips: tracker", tracked);
    PrintConditionRow("handheld clips: detect-and-match", baseline);
    return 0;
}
