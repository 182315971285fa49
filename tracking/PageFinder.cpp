#include "tracking/PageFinder.h"

#include <algorithm>
#include <cmath>

#include <opencv2/calib3d.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/video/tracking.hpp>

#include "tracking/Pose.h"

namespace arbook::tracking {
namespace {

constexpr double kWorkingWidth = 400.0;  // about the widest a page shows in a 640x480 frame
constexpr int kLevels = 4;
constexpr int kPointsPerLevel = 100;

// The simulated views: tilt factor (1 / cos of the tilt) and the direction of the tilt. A
// feature squeezed to half its width by a 60 degree tilt no longer matches its straight view,
// nor one tilted 45 degrees away from its own direction: six directions, 30 degrees apart.
struct View {
    double tilt;
    double degrees;
};
constexpr View kViews[] = {{1.0, 0.0},  {2.0, 0.0},   {2.0, 30.0}, {2.0, 60.0},
                           {2.0, 90.0}, {2.0, 120.0}, {2.0, 150.0}};
constexpr int kFeaturesPerView = 500;

cv::Matx33d Scaling(double s) {
    return {s, 0.0, 0.0, 0.0, s, 0.0, 0.0, 0.0, 1.0};
}
cv::Matx33d Shift(double x, double y) {
    return {1.0, 0.0, x, 0.0, 1.0, y, 0.0, 0.0, 1.0};
}

// Pixel centres of a picture resized by s: its pixel x lies at (x + 0.5) / s - 0.5 of the
// original.
cv::Matx33d FromResized(double s) {
    return Shift(0.5 / s - 0.5, 0.5 / s - 0.5) * Scaling(1.0 / s);
}

// The image less its local mean, times gain, about mid-gray.
cv::Mat HighPass(const cv::Mat& image, double gain) {
    cv::Mat local;
    cv::blur(image, local, cv::Size(9, 9));
    cv::Mat out;
    cv::addWeighted(image, gain, local, -gain, 128.0, out);
    return out;
}

// The deviation of an image's detail between two smoothings of it inside a mask, kept clear of the
// mask's edge, where the page meets the desk.
double BandDeviation(const cv::Mat& fine, const cv::Mat& coarse, const cv::Mat& mask) {
    cv::Mat band;
    cv::subtract(fine, coarse, band, cv::noArray(), CV_32F);
    cv::Mat inner;
    cv::erode(mask, inner, cv::Mat(), cv::Point(-1, -1), 6);
    if (cv::countNonZero(inner) == 0) inner = mask;
    cv::Scalar mean;
    cv::Scalar deviation;
    cv::meanStdDev(band, mean, deviation, inner);
    return deviation[0];
}

// An image's fine detail: a band of a few pixels, above the sensor's noise.
double FineDetail(const cv::Mat& image, const cv::Mat& mask) {
    cv::Mat fine;
    cv::Mat coarse;
    cv::GaussianBlur(image, fine, cv::Size(), 0.7);
    cv::blur(image, coarse, cv::Size(5, 5));
    return BandDeviation(fine, coarse, mask);
}

// Its coarser detail, from about 5 to 31 pixels: it scales with the print's contrast as the fine
// detail does, yet a blur of a few pixels changes it little.
double CoarseDetail(const cv::Mat& image, const cv::Mat& mask) {
    cv::Mat fine;
    cv::Mat coarse;
    cv::blur(image, fine, cv::Size(5, 5));
    cv::blur(image, coarse, cv::Size(31, 31));
    return BandDeviation(fine, coarse, mask);
}

// Blurs an image along a motion as a camera's exposure does.
void Smear(cv::Mat& image, cv::Point2d along) {
    const double length = cv::norm(along);
    if (length < 1.5) return;
    const int k = static_cast<int>(std::ceil(length)) | 1;
    cv::Mat kernel = cv::Mat::zeros(k, k, CV_32F);
    const cv::Point2d mid(k / 2, k / 2);
    cv::line(kernel, cv::Point(cvRound((mid - along / 2).x), cvRound((mid - along / 2).y)),
             cv::Point(cvRound((mid + along / 2).x), cvRound((mid + along / 2).y)), cv::Scalar(1.0),
             1, cv::LINE_AA);
    kernel /= cv::sum(kernel)[0];
    cv::filter2D(image, image, -1, kernel);
}

// The page's views span eight scales, from its working width down to about a quarter of it; a frame
// needs only three of its own, which keeps its features where a page shows them.
cv::Ptr<cv::ORB> Orb(int features, int levels) {
    return cv::ORB::create(features, 1.2f, levels, 31, 0, 2, cv::ORB::HARRIS_SCORE, 31, 10);
}
constexpr int kPageLevels = 8;
constexpr int kFrameLevels = 4;

// Adds the features of the working picture as seen under one simulated tilt, their positions
// mapped back onto the picture.
void AddView(const cv::Mat& working, View view, std::vector<cv::Point2f>& points,
             cv::Mat& descriptors) {
    const double radians = view.degrees * CV_PI / 180.0;
    const double c = std::cos(radians);
    const double s = std::sin(radians);
    // Rotate by the direction, squeeze the x axis by the tilt, rotate back.
    const cv::Matx22d rotate(c, -s, s, c);
    const cv::Matx22d squeeze(1.0 / view.tilt, 0.0, 0.0, 1.0);
    const cv::Matx22d linear = rotate.t() * squeeze * rotate;
    std::vector<cv::Point2f> corners = {
        {0.0f, 0.0f},
        {static_cast<float>(working.cols), 0.0f},
        {static_cast<float>(working.cols), static_cast<float>(working.rows)},
        {0.0f, static_cast<float>(working.rows)}};
    cv::Matx23d affine(linear(0, 0), linear(0, 1), 0.0, linear(1, 0), linear(1, 1), 0.0);
    std::vector<cv::Point2f> moved;
    cv::transform(corners, moved, affine);
    const cv::Rect box = cv::boundingRect(moved);
    affine(0, 2) = -box.x;
    affine(1, 2) = -box.y;

    cv::Mat source = working;
    if (view.tilt > 1.0) {
        // Against aliasing where the view squeezes the picture.
        cv::GaussianBlur(working, source, cv::Size(), 0.8 * std::sqrt(view.tilt * view.tilt - 1.0));
    }
    cv::Mat warped;
    // A tilted view's corners lie on paper, as a printed page's do: the features along its edges
    // are then the sheet's. (Paper all around the picture, past the detector's reach, would give
    // the edges more features still, but crowds out those of the print on a bare picture.)
    cv::warpAffine(source, warped, affine, box.size(), cv::INTER_LINEAR, cv::BORDER_CONSTANT,
                   cv::Scalar(255));
    cv::Mat mask = cv::Mat::zeros(box.size(), CV_8U);
    std::vector<cv::Point> outline;
    cv::transform(corners, moved, affine);
    for (const cv::Point2f& p : moved) outline.emplace_back(cvRound(p.x), cvRound(p.y));
    cv::fillConvexPoly(mask, outline, 255);

    std::vector<cv::KeyPoint> keypoints;
    cv::Mat found;
    Orb(kFeaturesPerView, kPageLevels)->detectAndCompute(warped, mask, keypoints, found);
    if (keypoints.empty()) return;
    cv::Matx23d back;
    cv::invertAffineTransform(affine, back);
    std::vector<cv::Point2f> at;
    cv::KeyPoint::convert(keypoints, at);
    cv::transform(at, at, back);
    points.insert(points.end(), at.begin(), at.end());
    descriptors.push_back(found);
}

}  // namespace

FrameFeatures FindFeatures(const cv::Mat& gray) {
    // A dim frame is smoothed a little and stretched to the whole range first: its corners'
    // contrast would fall below what the detector takes for a corner, and its noise, as strong as
    // its print, would make corners of its own. The stretch spans all but the darkest and the
    // brightest hundredth of the frame, as a few pixels of noise would span the rest.
    cv::Mat histogram;
    const int channels[] = {0};
    const int bins[] = {256};
    const float range[] = {0.0f, 256.0f};
    const float* ranges[] = {range};
    cv::calcHist(&gray, 1, channels, cv::Mat(), histogram, 1, bins, ranges);
    const double total = static_cast<double>(gray.total());
    double below = 0.0;
    int darkest = -1;
    int brightest = 255;
    for (int v = 0; v < 256; ++v) {
        below += histogram.at<float>(v);
        if (darkest < 0 && below > 0.01 * total) darkest = v;
        if (below >= 0.99 * total) {
            brightest = v;
            break;
        }
    }
    constexpr int kDim = 120;  // gray levels between the frame's darkest and brightest
    cv::Mat even;              // never the caller's frame itself, which is not ours to change
    if (brightest - darkest < kDim) {
        cv::GaussianBlur(gray, even, cv::Size(), 1.0);
        const double stretch = 255.0 / std::max(1, brightest - darkest);
        even.convertTo(even, CV_8U, stretch, -darkest * stretch);
    } else {
        even = gray;
    }
    FrameFeatures features;
    Orb(1000, kFrameLevels)
        ->detectAndCompute(even, cv::noArray(), features.keypoints, features.descriptors);
    return features;
}

PageFinder::PageFinder(const cv::Mat& gray)
    : size_(gray.cols, gray.rows), workingScale_(kWorkingWidth / gray.cols) {
    cv::Mat working;
    cv::resize(gray, working, cv::Size(), workingScale_, workingScale_, cv::INTER_AREA);
    for (int index = 0; index < kLevels; ++index) {
        Level level;
        if (index == 0) {
            level.image = working;
        } else {
            cv::pyrDown(levels_.back().image, level.image);
        }
        std::vector<cv::Point2f> corners;
        const double spacing = std::max(4.0, level.image.cols / 20.0);
        cv::goodFeaturesToTrack(level.image, corners, kPointsPerLevel, 0.01, spacing);
        const float toWorking = static_cast<float>(1 << index);
        constexpr float kBorder = 6.0f;
        const auto width = static_cast<float>(level.image.cols);
        const auto height = static_cast<float>(level.image.rows);
        for (const cv::Point2f& p : corners) {
            if (p.x < kBorder || p.y < kBorder || p.x > width - kBorder || p.y > height - kBorder)
                continue;
            level.points.push_back(p * toWorking);
        }
        levels_.push_back(std::move(level));
    }
    for (const View& view : kViews) AddView(working, view, featurePoints_, descriptors_);
}

std::optional<cv::Matx33d> PageFinder::Fit(const PageMatches& matches) const {
    const std::vector<cv::Point2f>& from = matches.onPage;
    const std::vector<cv::Point2f>& to = matches.inFrame;
    if (from.size() < kMinAgreeing) return std::nullopt;
    std::vector<unsigned char> inliers;
    const cv::Mat found = cv::findHomography(from, to, cv::RHO, 4.0, inliers, 2000, 0.995);
    if (found.empty() || cv::countNonZero(inliers) < static_cast<int>(kMinAgreeing))
        return std::nullopt;
    const cv::Matx33d homography = cv::Matx33d(found) * FromResized(workingScale_).inv();
    if (!PlausibleQuad(ProjectCorners(homography, size_))) return std::nullopt;
    return homography;
}

std::optional<Alignment> PageFinder::Align(const cv::Mat& gray, const cv::Matx33d& guess,
                                           double agreeingShare, cv::Point2d smear) const {
    // The coarse pass reaches farther but, on a small page, agrees less: its result need only be
    // a fit, as the pass after it must agree in full.
    const std::optional<Alignment> coarse = AlignOnce(gray, guess, 2, 0.0, smear);
    if (!coarse) return std::nullopt;
    // After a larger move the picture was warped with the old perspective: once more from the
    // aligned one, for the finer result. A page that barely moved is already as fine.
    const std::vector<cv::Point2d> before = ProjectCorners(guess, size_);
    const std::vector<cv::Point2d> after = ProjectCorners(coarse->homography, size_);
    double moved = 0.0;
    for (std::size_t i = 0; i < before.size(); ++i)
        moved = std::max(moved, cv::norm(after[i] - before[i]));
    constexpr double kFineEnough = 3.0;
    if (moved < kFineEnough && coarse->agreeing >= agreeingShare) {
        std::optional<Alignment> done = coarse;
        done->likeness = Likeness(gray, done->homography, smear);
        return done;
    }
    // A fine pass that agrees more but not yet enough started far off: once more from it.
    constexpr int kFinePasses = 3;
    std::optional<Alignment> fine = coarse;
    for (int pass = 0; pass < kFinePasses; ++pass) {
        const std::optional<Alignment> next = AlignOnce(
            gray, fine->homography, 0, pass + 1 < kFinePasses ? 0.0 : agreeingShare, smear);
        if (!next) return std::nullopt;
        const bool better = next->agreeing > fine->agreeing;
        fine = next;
        if (fine->agreeing >= agreeingShare || !better) break;
    }
    if (fine->agreeing < agreeingShare) return std::nullopt;
    fine->detail = coarse->detail;
    fine->likeness = Likeness(gray, fine->homography, smear);
    return fine;
}

int PageFinder::LevelFor(const cv::Matx33d& toFrame) const {
    const cv::Size2d working(levels_[0].image.cols, levels_[0].image.rows);
    const double scale = ApparentWidth(toFrame, working) / working.width;
    // The finest level no finer than the page in the frame: its points are corners the frame
    // still shows, where a finer level's would blur away or alias.
    return std::clamp(static_cast<int>(std::ceil(std::log2(1.0 / scale))), 0, kLevels - 1);
}

double PageFinder::Likeness(const cv::Mat& gray, const cv::Matx33d& homography,
                            cv::Point2d smear) const {
    const cv::Matx33d toFrame = homography * FromResized(workingScale_);
    const cv::Size2d working(levels_[0].image.cols, levels_[0].image.rows);
    std::vector<cv::Point> outline;
    for (const cv::Point2d& p : ProjectCorners(toFrame, working))
        outline.emplace_back(cvRound(p.x), cvRound(p.y));
    const cv::Rect roi = cv::boundingRect(outline) & cv::Rect(0, 0, gray.cols, gray.rows);
    if (roi.width < 16 || roi.height < 16) return 0.0;
    // At half the frame's scale where the page is big enough: a quarter of the work, and detail
    // enough to tell the page from anything else.
    const int finest = LevelFor(toFrame);
    const bool halve = finest < kLevels - 1;
    const int index = halve ? finest + 1 : finest;
    const double s = halve ? 0.5 : 1.0;
    cv::Mat seen = gray(roi);
    if (halve) cv::resize(seen, seen, cv::Size(), s, s, cv::INTER_AREA);
    const cv::Matx33d roiToSeen = FromResized(s).inv();
    const cv::Matx33d levelToSeen =
        roiToSeen * Shift(-roi.x, -roi.y) * toFrame * Scaling(static_cast<double>(1 << index));
    const Level& level = levels_[static_cast<std::size_t>(index)];
    cv::Mat picture;
    cv::warpPerspective(level.image, picture, cv::Mat(levelToSeen), seen.size(), cv::INTER_LINEAR,
                        cv::BORDER_CONSTANT, 0);
    Smear(picture, smear * s);
    std::vector<cv::Point> inSeen;
    for (const cv::Point2d& p :
         ProjectCorners(roiToSeen * Shift(-roi.x, -roi.y) * toFrame, working))
        inSeen.emplace_back(cvRound(p.x), cvRound(p.y));
    cv::Mat mask = cv::Mat::zeros(seen.size(), CV_8U);
    cv::fillConvexPoly(mask, inSeen, 255);
    // Clear of the page's edge, where any bright sheet on a dark desk would agree.
    cv::erode(mask, mask, cv::Mat(), cv::Point(-1, -1), halve ? 2 : 4);
    if (cv::countNonZero(mask) < 64) return 0.0;
    cv::Mat a;
    cv::Mat b;
    // Smoothed a little, so that a dim frame's noise does not drown its print.
    HighPass(picture, 1.0).convertTo(a, CV_32F);
    HighPass(seen, 1.0).convertTo(b, CV_32F);
    cv::GaussianBlur(a, a, cv::Size(), halve ? 0.7 : 1.0);
    cv::GaussianBlur(b, b, cv::Size(), halve ? 0.7 : 1.0);
    cv::Scalar meanA;
    cv::Scalar deviationA;
    cv::Scalar meanB;
    cv::Scalar deviationB;
    cv::meanStdDev(a, meanA, deviationA, mask);
    cv::meanStdDev(b, meanB, deviationB, mask);
    if (deviationA[0] < 1e-3 || deviationB[0] < 1e-3) return 0.0;
    cv::Mat product = (a - meanA[0]).mul(b - meanB[0]);
    return cv::mean(product, mask)[0] / (deviationA[0] * deviationB[0]);
}

std::optional<Alignment> PageFinder::AlignOnce(const cv::Mat& gray, const cv::Matx33d& guess,
                                               int pyramidLevels, double agreeingShare,
                                               cv::Point2d smear) const {
    const cv::Matx33d toFrame = guess * FromResized(workingScale_);
    const cv::Size2d working(levels_[0].image.cols, levels_[0].image.rows);
    const int index = LevelFor(toFrame);
    const Level& level = levels_[static_cast<std::size_t>(index)];

    constexpr double kMargin = 10.0;
    std::vector<cv::Point2f> source;
    std::vector<cv::Point2f> predicted;
    for (const cv::Point2f& p : level.points) {
        const cv::Point2d at = Project(toFrame, p);
        if (at.x < kMargin || at.y < kMargin || at.x > gray.cols - kMargin ||
            at.y > gray.rows - kMargin)
            continue;
        source.push_back(p);
        predicted.emplace_back(static_cast<float>(at.x), static_cast<float>(at.y));
    }
    if (source.size() < kMinAgreeing) return std::nullopt;

    constexpr int kReach = 40;  // room for the window and the motion since the guess
    cv::Rect roi = cv::boundingRect(predicted);
    roi =
        cv::Rect(roi.x - kReach, roi.y - kReach, roi.width + 2 * kReach, roi.height + 2 * kReach) &
        cv::Rect(0, 0, gray.cols, gray.rows);
    const double shrink = 1 << index;
    const cv::Matx33d levelToRoi = Shift(-roi.x, -roi.y) * toFrame * Scaling(shrink);
    cv::Mat picture;
    cv::warpPerspective(level.image, picture, cv::Mat(levelToRoi), roi.size(), cv::INTER_LINEAR,
                        cv::BORDER_CONSTANT, 0);

    // The page's light in this frame: the picture brought to the frame's contrast. Both lose
    // their local mean, so that a shadow over part of the page moves no point.
    std::vector<cv::Point> outline;
    for (const cv::Point2d& p : ProjectCorners(Shift(-roi.x, -roi.y) * toFrame, working))
        outline.emplace_back(cvRound(p.x), cvRound(p.y));
    cv::Mat mask = cv::Mat::zeros(roi.size(), CV_8U);
    cv::fillConvexPoly(mask, outline, 255);
    cv::Scalar pictureMean;
    cv::Scalar pictureDeviation;
    cv::Scalar seenMean;
    cv::Scalar seenDeviation;
    cv::meanStdDev(picture, pictureMean, pictureDeviation, mask);
    cv::meanStdDev(gray(roi), seenMean, seenDeviation, mask);
    constexpr double kContrast = 2.0;  // the detail of a dim frame, stretched
    const double gain = pictureDeviation[0] > 1.0 ? seenDeviation[0] / pictureDeviation[0] : 1.0;
    // Detail is measured before the smear: it tells how sharp the frame is. The first pass's
    // measure serves them all. Each image's fine detail is taken against its own coarser detail,
    // not the whole page's contrast: a shadow's edge over the page adds to the frame's contrast but
    // no fine detail to its print.
    const double detail =
        pyramidLevels > 0
            ? FineDetail(gray(roi), mask) * CoarseDetail(picture, mask) /
                  std::max(1e-6, FineDetail(picture, mask) * CoarseDetail(gray(roi), mask))
            : 0.0;
    Smear(picture, smear);
    picture = HighPass(picture, kContrast * gain);
    const cv::Mat seen = HighPass(gray(roi), kContrast);

    for (cv::Point2f& p : predicted)
        p -= cv::Point2f(static_cast<float>(roi.x), static_cast<float>(roi.y));
    std::vector<cv::Point2f> moved;
    std::vector<unsigned char> found;
    std::vector<float> error;
    cv::calcOpticalFlowPyrLK(
        picture, seen, predicted, moved, found, error, cv::Size(17, 17), pyramidLevels,
        cv::TermCriteria(cv::TermCriteria::COUNT | cv::TermCriteria::EPS, 20, 0.03));
    std::vector<cv::Point2f> from;
    std::vector<cv::Point2f> to;
    for (std::size_t i = 0; i < moved.size(); ++i) {
        if (!found[i]) continue;
        from.push_back(source[i]);
        to.push_back(moved[i] + cv::Point2f(static_cast<float>(roi.x), static_cast<float>(roi.y)));
    }
    if (from.size() < kMinAgreeing) return std::nullopt;
    std::vector<unsigned char> inliers;
    cv::Mat fitted = cv::findHomography(from, to, cv::RANSAC, 2.0, inliers, 500, 0.995);
    const int agreeing = fitted.empty() ? 0 : cv::countNonZero(inliers);
    if (agreeing < static_cast<int>(kMinAgreeing) ||
        agreeing < agreeingShare * static_cast<double>(source.size()))
        return std::nullopt;
    // Least squares over the agreeing points: RANSAC's pick of four is not the most precise.
    std::vector<cv::Point2f> inFrom;
    std::vector<cv::Point2f> inTo;
    for (std::size_t i = 0; i < inliers.size(); ++i) {
        if (!inliers[i]) continue;
        inFrom.push_back(from[i]);
        inTo.push_back(to[i]);
    }
    fitted = cv::findHomography(inFrom, inTo, 0);
    if (fitted.empty()) return std::nullopt;
    const cv::Matx33d homography = cv::Matx33d(fitted) * FromResized(workingScale_).inv();
    if (!PlausibleQuad(ProjectCorners(homography, size_))) return std::nullopt;
    return Alignment{homography, static_cast<double>(agreeing) / static_cast<double>(source.size()),
                     detail};
}

}  // namespace arbook::tracking
