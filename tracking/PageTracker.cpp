#include "tracking/PageTracker.h"

#include <algorithm>
#include <optional>
#include <stdexcept>

#include <opencv2/imgproc.hpp>

#include "tracking/ButtonJudge.h"
#include "tracking/PageFinder.h"
#include "tracking/PageIndex.h"
#include "tracking/Pose.h"

namespace arbook::tracking {
namespace {

cv::Mat ToGray(const cv::Mat& image) {
    if (image.type() == CV_8UC1) return image;
    cv::Mat gray;
    if (image.type() == CV_8UC3) {
        cv::cvtColor(image, gray, cv::COLOR_BGR2GRAY);
    } else if (image.type() == CV_8UC4) {
        cv::cvtColor(image, gray, cv::COLOR_BGRA2GRAY);
    }
    return gray;
}

}  // namespace

cv::Rect2f InPagePixels(const ButtonArea& area, int pageWidth) {
    const auto width = static_cast<float>(pageWidth);
    return {area.x * width, area.y * width, area.width * width, area.height * width};
}

struct PageTracker::Impl {
    struct Target {
        std::string name;
        PageFinder finder;
        std::vector<ButtonJudge> buttons;
        bool posed = false;  // seen now or lately
        int lostFrames = 0;  // frames since it was last seen
        cv::Matx33d homography = cv::Matx33d::eye();
        // The last frame-to-frame motion, which a lost page's prediction repeats.
        cv::Matx33d motion = cv::Matx33d::eye();
    };

    TrackerOptions options;
    std::vector<Target> targets;
    bool detected = false;
    // The detection budget: frames since detection last ran, and a thumbnail of the frame it
    // last ran on in vain, to tell whether the view has changed since.
    int sinceDetection = 0;
    cv::Mat fruitlessView;
    PageIndex pageIndex;  // the features of every target's picture

    bool DetectionDue(const cv::Mat& gray, bool anyFollowed);
    bool DetectPages(const cv::Mat& gray, std::vector<std::optional<Alignment>>& found) const;
    static std::optional<Alignment> Follow(const Target& target, const cv::Mat& gray);
    static bool Sharp(const Target& target, const Alignment& found);
    TargetReport Report(std::size_t index, const cv::Mat& gray,
                        const std::optional<Alignment>& found);
};

namespace {

// The frame shrunk to a thumbnail of 8x8-pixel means, which sensor noise barely moves.
cv::Mat Thumbnail(const cv::Mat& gray) {
    cv::Mat thumbnail;
    cv::resize(gray, thumbnail, cv::Size(gray.cols / 8, gray.rows / 8), 0, 0, cv::INTER_AREA);
    thumbnail.convertTo(thumbnail, CV_32F);
    return thumbnail;
}

// Whether something has come into view or moved: some part of the thumbnail changed by more
// than a change of light over the whole frame would explain.
bool ViewChanged(const cv::Mat& before, const cv::Mat& now) {
    if (before.size() != now.size()) return true;
    const double light = cv::mean(now)[0] / std::max(1.0, cv::mean(before)[0]);
    cv::Mat difference;
    cv::absdiff(now, before * light, difference);
    double largest = 0.0;
    cv::minMaxLoc(difference, nullptr, &largest);
    constexpr double kChange = 12.0;  // gray levels over an 8x8 block
    return largest > kChange;
}

// How far a followed page may settle from where its last motion predicted it and still be taken
// on a quarter of its points: farther, and the alignment may have locked onto a stretch of the
// page's own pattern beside it, which only a confirmation tells apart.
constexpr double kSteadyCorrection = 8.0;  // frame pixels, at any corner
// A page that moved more than this since the last frame is smeared over the exposure, and one whose
// print shows less than this share of its picture's fine detail is blurred.
constexpr double kSharpMotion = 4.0;  // frame pixels, at any corner
constexpr double kSharpDetail = 0.95;
// The share of a frame's time its exposure lasts, about, for a camera at 30 frames a second in a
// room's light.
constexpr double kExposedShare = 0.5;
// The pages a detection checks by their geometry, those most features match first: two pages in
// view, and a look-alike beside each.
constexpr std::size_t kCandidatesChecked = 4;
// The fewest frame features, each like no other page spot, that make a page worth checking.
constexpr std::size_t kMinVotes = 6;

double LargestCornerMove(const cv::Matx33d& from, const cv::Matx33d& to, cv::Size2d page) {
    const std::vector<cv::Point2d> a = ProjectCorners(from, page);
    const std::vector<cv::Point2d> b = ProjectCorners(to, page);
    double largest = 0.0;
    for (std::size_t i = 0; i < a.size(); ++i) largest = std::max(largest, cv::norm(b[i] - a[i]));
    return largest;
}

// Drops the matches that fall on any of these quadrilaterals in the frame.
void LeaveOut(PageMatches& matches, const std::vector<std::vector<cv::Point2f>>& quads) {
    std::size_t kept = 0;
    for (std::size_t m = 0; m < matches.inFrame.size(); ++m) {
        const cv::Point2f at = matches.inFrame[m];
        const bool onOne = std::any_of(quads.begin(), quads.end(), [at](const auto& quad) {
            return cv::pointPolygonTest(quad, at, false) >= 0.0;
        });
        if (onOne) continue;
        matches.onPage[kept] = matches.onPage[m];
        matches.inFrame[kept] = at;
        ++kept;
    }
    matches.onPage.resize(kept);
    matches.inFrame.resize(kept);
}

}  // namespace

// Following a page from where its motion puts it. Without a jump a quarter of its points will
// do, as a hand may hide the rest; after a jump, or from a lost page's guess, the alignment must
// be confirmed as a detection is.
std::optional<Alignment> PageTracker::Impl::Follow(const Target& target, const cv::Mat& gray) {
    const cv::Matx33d predicted = target.motion * target.homography;
    // The page's middle moved about half as far while this frame was exposed as since the last.
    const cv::Point2d middle(target.finder.Size().width / 2.0, target.finder.Size().height / 2.0);
    const cv::Point2d smear =
        target.lostFrames == 0
            ? kExposedShare * (Project(predicted, middle) - Project(target.homography, middle))
            : cv::Point2d();
    std::optional<Alignment> aligned = target.finder.Align(gray, predicted, kFollowingShare, smear);
    if (!aligned || Confirmed(*aligned)) return aligned;
    const bool steady = target.lostFrames == 0 &&
                        LargestCornerMove(predicted, aligned->homography, target.finder.Size()) <=
                            kSteadyCorrection;
    return steady ? aligned : std::nullopt;
}

// Sharp enough to judge what covers the print: the page barely moved since the last frame (the
// motion since then is known only while it is followed) and its print keeps its detail.
bool PageTracker::Impl::Sharp(const Target& target, const Alignment& found) {
    if (found.detail < kSharpDetail) return false;
    const cv::Matx33d before = target.motion.inv() * target.homography;
    return LargestCornerMove(before, target.homography, target.finder.Size()) <= kSharpMotion;
}

PageTracker::PageTracker(TrackerOptions options) : impl_(std::make_unique<Impl>()) {
    impl_->options = options;
}
PageTracker::~PageTracker() = default;
PageTracker::PageTracker(PageTracker&&) noexcept = default;
PageTracker& PageTracker::operator=(PageTracker&&) noexcept = default;

std::size_t PageTracker::AddTarget(TargetPage page) {
    const cv::Mat gray = ToGray(page.page);
    if (gray.empty() || gray.cols < 32 || gray.rows < 32)
        throw std::invalid_argument("target " + page.name +
                                    ": the page picture is empty, too small or not 8-bit");
    // A button along the page's edge may reach a hair beyond it once in pixels.
    constexpr float kHair = 0.01f;
    const auto cols = static_cast<float>(gray.cols);
    const auto rows = static_cast<float>(gray.rows);
    for (const PrintedButton& button : page.buttons) {
        const cv::Rect2f area = InPagePixels(button.area, gray.cols);
        const bool inside = area.x >= -kHair && area.y >= -kHair &&
                            area.x + area.width <= cols + kHair &&
                            area.y + area.height <= rows + kHair;
        if (area.width < 4.0f || area.height < 4.0f || !inside)
            throw std::invalid_argument("target " + page.name + ": button " + button.name +
                                        " is not an area inside the page");
    }
    Impl::Target target{page.name, PageFinder(gray), {}};
    for (const PrintedButton& button : page.buttons)
        target.buttons.emplace_back(gray, button.area, impl_->options);
    impl_->pageIndex.Add(impl_->targets.size(), target.finder.FeaturePoints(),
                         target.finder.Descriptors());
    impl_->targets.push_back(std::move(target));
    return impl_->targets.size() - 1;
}

bool PageTracker::LastFrameDetected() const {
    return impl_->detected;
}

std::vector<TargetReport> PageTracker::Process(const cv::Mat& frame) {
    const cv::Mat gray = ToGray(frame);
    Impl& impl = *impl_;
    impl.detected = false;
    // Following a page from where it was is far cheaper than finding it afresh.
    std::vector<std::optional<Alignment>> found(impl.targets.size());
    bool anyFollowed = false;
    bool anyLooked = false;
    for (std::size_t i = 0; i < impl.targets.size() && !gray.empty(); ++i) {
        Impl::Target& target = impl.targets[i];
        if (target.posed && !impl.options.detectEveryFrame) {
            found[i] = Impl::Follow(target, gray);
            anyFollowed = anyFollowed || found[i].has_value();
        }
        anyLooked = anyLooked || !found[i];
    }
    if (anyLooked && !gray.empty() && impl.DetectionDue(gray, anyFollowed)) {
        impl.detected = true;
        const bool anyFound = impl.DetectPages(gray, found);
        impl.sinceDetection = 0;
        impl.fruitlessView = anyFound || anyFollowed ? cv::Mat() : Thumbnail(gray);
    } else {
        ++impl.sinceDetection;
    }
    std::vector<TargetReport> reports;
    reports.reserve(impl.targets.size());
    for (std::size_t i = 0; i < impl.targets.size(); ++i)
        reports.push_back(impl.Report(i, gray, found[i]));
    return reports;
}

// Looks for every page not found yet at once, through the one index over all their features;
// the pages most of the frame's features match are checked one by one. Whether any was found.
bool PageTracker::Impl::DetectPages(const cv::Mat& gray,
                                    std::vector<std::optional<Alignment>>& found) const {
    const FrameFeatures features = FindFeatures(gray);
    std::vector<bool> sought(targets.size());
    for (std::size_t i = 0; i < targets.size(); ++i) sought[i] = !found[i];
    bool anyFound = false;
    std::size_t checked = 0;
    std::size_t foundVotes = 0;
    // A frame feature on a page already posed belongs to it: pages of a book share their
    // layout, and another page fitted to those features would agree in it.
    std::vector<std::vector<cv::Point2f>> posed;
    auto addPosed = [&](std::size_t i) {
        std::vector<cv::Point2f> quad;
        for (const cv::Point2d& p : ProjectCorners(found[i]->homography, targets[i].finder.Size()))
            quad.emplace_back(p);
        posed.push_back(std::move(quad));
    };
    for (std::size_t i = 0; i < targets.size(); ++i)
        if (found[i]) addPosed(i);
    for (PageMatches candidate : pageIndex.Match(features, sought, kMinVotes)) {
        // Once a page is found, only a page about as well matched can be a second in view.
        if (checked++ == kCandidatesChecked || candidate.votes * 3 < foundVotes) break;
        const PageFinder& finder = targets[candidate.page].finder;
        LeaveOut(candidate, posed);
        if (const std::optional<cv::Matx33d> rough = finder.Fit(candidate)) {
            found[candidate.page] = finder.Align(gray, *rough, kConfirmingShare);
            if (found[candidate.page] && !Confirmed(*found[candidate.page]))
                found[candidate.page].reset();
        }
        if (found[candidate.page]) {
            if (foundVotes == 0) foundVotes = candidate.votes;
            addPosed(candidate.page);
        }
        anyFound = anyFound || found[candidate.page].has_value();
    }
    return anyFound;
}

bool PageTracker::Impl::DetectionDue(const cv::Mat& gray, bool anyFollowed) {
    if (options.detectEveryFrame || options.detectionInterval <= 1) return true;
    if (sinceDetection + 1 >= options.detectionInterval) return true;
    // While a page is followed, another coming into view waits its turn; with none in view,
    // detection also runs as soon as the view changes.
    if (anyFollowed) return false;
    return fruitlessView.empty() || ViewChanged(fruitlessView, Thumbnail(gray));
}

TargetReport PageTracker::Impl::Report(std::size_t index, const cv::Mat& gray,
                                       const std::optional<Alignment>& found) {
    Target& target = targets[index];
    TargetReport report;
    report.target = index;
    report.covered.assign(target.buttons.size(), false);

    if (found) {
        target.motion = target.posed && target.lostFrames == 0
                            ? found->homography * target.homography.inv()
                            : cv::Matx33d::eye();
        target.homography = found->homography;
        target.posed = true;
        target.lostFrames = 0;
    } else if (target.posed && target.lostFrames < options.extendedFrames) {
        ++target.lostFrames;
        target.homography = target.motion * target.homography;
        if (!PlausibleQuad(ProjectCorners(target.homography, target.finder.Size())))
            target.posed = false;
    } else {
        target.posed = false;
    }

    if (!target.posed) {
        for (ButtonJudge& button : target.buttons) button.Reset();
        return report;
    }

    const cv::Size frameSize = gray.size();
    const double focal = options.focalLength > 0.0 ? options.focalLength : frameSize.width;
    report.pose = PoseFromHomography(target.homography, focal, frameSize);
    if (target.lostFrames > 0) {
        report.status = TargetStatus::ExtendedTracked;
    } else if (TiltDegrees(report.pose) > options.limitedTiltDegrees ||
               ApparentWidth(target.homography, target.finder.Size()) <
                   options.limitedWidthFraction * frameSize.width) {
        report.status = TargetStatus::Limited;
    } else {
        report.status = TargetStatus::Tracked;
        report.confirmed = Confirmed(*found) && Sharp(target, *found);
    }

    // Buttons are judged only on a page seen well; a lost or doubtful page keeps their state
    // until it is found again or given up, and a button out of the frame is released.
    for (std::size_t b = 0; b < target.buttons.size(); ++b) {
        ButtonJudge& button = target.buttons[b];
        if (report.status == TargetStatus::Tracked) {
            if (button.Judgeable() && button.InView(frameSize, target.homography)) {
                button.Update(button.Occlusion(gray, target.homography));
            } else {
                button.Reset();
            }
        }
        report.covered[b] = button.Covered();
    }
    return report;
}

}  // namespace arbook::tracking
