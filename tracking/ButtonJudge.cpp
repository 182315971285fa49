#include "tracking/ButtonJudge.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include <opencv2/imgproc.hpp>

#include "tracking/Pose.h"

namespace arbook::tracking {
namespace {

constexpr double kCentreRadius = 0.15;  // of the button's side: the disc a resting pad hides
constexpr double kCircleRadius = 0.45;  // the printed circle, which fills its square
constexpr double kMinCircle = 0.2;      // a pad over the centre hides at least this of the circle
constexpr double kWholeShare = 0.6;     // a fingertip hides less of the surroundings than this
constexpr double kMinTexture = 8.0;     // gray levels of local deviation that count as print
constexpr double kLikePattern = 0.5;    // a gray pixel correlating at least this shows its print
constexpr double kRedder = 1.08;        // red's gain over blue's, against the print, skin shows
constexpr double kLitPaper = 0.92;      // of the brightest twentieth around, paper still lit
constexpr double kQuiet = 8.0;  // a pixel this close to its expected colour is noise, not print

cv::Mat ToColour(const cv::Mat& image) {
    cv::Mat colour;
    if (image.type() == CV_8UC1) {
        cv::cvtColor(image, colour, cv::COLOR_GRAY2BGR);
    } else if (image.type() == CV_8UC4) {
        cv::cvtColor(image, colour, cv::COLOR_BGRA2BGR);
    } else {
        colour = image;
    }
    return colour;
}

void Smooth(cv::Mat& patch) {
    cv::GaussianBlur(patch, patch, cv::Size(3, 3), 0.8);
}

cv::Mat Disc(int window, double radius) {
    cv::Mat disc = cv::Mat::zeros(window, window, CV_8U);
    const double middle = (window - 1) / 2.0;
    for (int y = 0; y < window; ++y)
        for (int x = 0; x < window; ++x)
            if (std::hypot(x - middle, y - middle) <= radius) disc.at<uchar>(y, x) = 255;
    return disc;
}

// Deviation and mean over the neighbourhood of each pixel.
void LocalMoments(const cv::Mat& image, cv::Mat& mean, cv::Mat& variance) {
    const cv::Size box(5, 5);
    cv::boxFilter(image, mean, CV_32F, box);
    cv::Mat square;
    cv::boxFilter(image.mul(image), square, CV_32F, box);
    variance = cv::max(square - mean.mul(mean), 0.0);
}

double Median(std::vector<float>& values) {
    if (values.empty()) return 0.0;
    auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

// The frame's light over the page, channel by channel: frame = gain * page + offset, fitted on
// the pixels that agree, so that a finger, a shadow's edge or a patch of glare over part of the
// window does not bend it. Every other pixel each way is plenty for two numbers a channel.
struct Light {
    std::vector<double> gain;
    std::vector<double> offset;
    double unlike = 0.0;  // the share of the pixels that do not follow the fit
    cv::Mat agreeing;     // CV_8U, 255 on the pixels, every other one each way, that do
};

// Which pixels follow the light as it stands: those within 2.5 median residuals of it.
void Agree(const std::vector<cv::Mat>& page, const std::vector<cv::Mat>& frame,
           const cv::Mat& valid, Light& light) {
    std::vector<float> residuals;
    cv::Mat residual(valid.size(), CV_32F, cv::Scalar(0));
    for (int y = 0; y < valid.rows; y += 2) {
        for (int x = 0; x < valid.cols; x += 2) {
            if (!valid.at<uchar>(y, x)) continue;
            float worst = 0;
            for (std::size_t c = 0; c < page.size(); ++c)
                worst = std::max(
                    worst, std::abs(frame[c].at<float>(y, x) -
                                    static_cast<float>(light.gain[c] * page[c].at<float>(y, x) +
                                                       light.offset[c])));
            residual.at<float>(y, x) = worst;
            residuals.push_back(worst);
        }
    }
    light.agreeing = cv::Mat::zeros(valid.size(), CV_8U);
    light.unlike = 1.0;
    if (residuals.empty()) return;
    const double cut = std::max(15.0, 2.5 * Median(residuals));
    int agreeing = 0;
    for (int y = 0; y < valid.rows; y += 2)
        for (int x = 0; x < valid.cols; x += 2)
            if (valid.at<uchar>(y, x) && residual.at<float>(y, x) < cut) {
                light.agreeing.at<uchar>(y, x) = 255;
                ++agreeing;
            }
    light.unlike = 1.0 - static_cast<double>(agreeing) / static_cast<double>(residuals.size());
}

// Least squares over the pixels `use` marks, then which pixels agree with the result.
void Refit(const std::vector<cv::Mat>& page, const std::vector<cv::Mat>& frame,
           const cv::Mat& valid, const cv::Mat& use, Light& light) {
    for (std::size_t c = 0; c < page.size(); ++c) {
        double n = 0, se = 0, sf = 0, see = 0, sef = 0;
        for (int y = 0; y < valid.rows; y += 2) {
            const float* e = page[c].ptr<float>(y);
            const float* f = frame[c].ptr<float>(y);
            const uchar* in = use.ptr<uchar>(y);
            for (int x = 0; x < valid.cols; x += 2) {
                if (!in[x]) continue;
                n += 1;
                se += e[x];
                sf += f[x];
                see += static_cast<double>(e[x]) * e[x];
                sef += static_cast<double>(e[x]) * f[x];
            }
        }
        if (n < 16) break;
        const double spread = n * see - se * se;
        // A window of one shade cannot tell gain from offset: the light is taken as a gain.
        if (spread < n * n * 100.0) {
            light.gain[c] = se > 0 ? sf / se : 1.0;
            light.offset[c] = 0.0;
        } else {
            light.gain[c] = std::clamp((n * sef - se * sf) / spread, 0.2, 4.0);
            light.offset[c] = (sf - light.gain[c] * se) / n;
        }
    }
    Agree(page, frame, valid, light);
}

// Two first guesses, each refined twice on the pixels that agree with it, and the one more
// pixels agree with kept: the fit over all the pixels, which a hand over much of the window
// cannot sway far, and each channel's median ratio, which a sharp shadow or glare over half of
// it cannot.
Light FitLight(const std::vector<cv::Mat>& page, const std::vector<cv::Mat>& frame,
               const cv::Mat& valid) {
    const std::size_t channels = page.size();
    const Light unit{std::vector<double>(channels, 1.0), std::vector<double>(channels, 0.0), 1.0,
                     cv::Mat::zeros(valid.size(), CV_8U)};
    Light whole = unit;
    Refit(page, frame, valid, valid, whole);
    Light ratio = unit;
    for (std::size_t c = 0; c < channels; ++c) {
        std::vector<float> ratios;
        for (int y = 0; y < valid.rows; y += 2)
            for (int x = 0; x < valid.cols; x += 2)
                if (valid.at<uchar>(y, x) && page[c].at<float>(y, x) > 40.0f)
                    ratios.push_back(frame[c].at<float>(y, x) / page[c].at<float>(y, x));
        if (ratios.size() >= 16) ratio.gain[c] = std::clamp(Median(ratios), 0.2, 4.0);
    }
    Agree(page, frame, valid, ratio);
    for (Light* light : {&whole, &ratio})
        for (int round = 0; round < 2; ++round) {
            const cv::Mat use = light->agreeing.clone();
            Refit(page, frame, valid, use, *light);
        }
    return whole.unlike <= ratio.unlike ? whole : ratio;
}

// The frame's pixels under a window (CV_32F, one per channel), and which of them the frame has.
void Sample(const cv::Mat& frame, const cv::Matx33d& windowToFrame, const cv::Mat& inPage,
            std::vector<cv::Mat>& seen, cv::Mat& valid) {
    const int side = inPage.cols;
    cv::Mat patch;
    cv::warpPerspective(frame, patch, cv::Mat(windowToFrame), inPage.size(),
                        cv::INTER_LINEAR | cv::WARP_INVERSE_MAP, cv::BORDER_REPLICATE);
    patch.convertTo(patch, CV_MAKETYPE(CV_32F, frame.channels()));
    Smooth(patch);
    cv::split(patch, seen);
    valid = inPage.clone();
    // A window whose corners are in the frame lies in it whole; otherwise pixel by pixel.
    const auto inside = [&frame](cv::Point2f p) {
        return p.x >= 0 && p.y >= 0 && p.x <= static_cast<float>(frame.cols - 1) &&
               p.y <= static_cast<float>(frame.rows - 1);
    };
    const auto last = static_cast<float>(side - 1);
    std::vector<cv::Point2f> corners = {{0, 0}, {last, 0}, {last, last}, {0, last}};
    cv::perspectiveTransform(corners, corners, cv::Matx33f(windowToFrame));
    if (std::all_of(corners.begin(), corners.end(), inside)) return;
    std::vector<cv::Point2f> grid;
    grid.reserve(static_cast<std::size_t>(side * side));
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            grid.emplace_back(static_cast<float>(x), static_cast<float>(y));
    std::vector<cv::Point2f> inFrame;
    cv::perspectiveTransform(grid, inFrame, cv::Matx33f(windowToFrame));
    for (int i = 0; i < side * side; ++i) {
        if (!inside(inFrame[static_cast<std::size_t>(i)])) valid.at<uchar>(i / side, i % side) = 0;
    }
}

// The page under the frame's light.
std::vector<cv::Mat> Expect(const std::vector<cv::Mat>& page, const Light& light) {
    std::vector<cv::Mat> expected(page.size());
    for (std::size_t c = 0; c < page.size(); ++c)
        expected[c] = page[c] * light.gain[c] + light.offset[c];
    return expected;
}

// How far a pixel's colour lies from the page's there: from the nearest blend of the expected
// colour and one a pixel away, so that a pose a fraction of a pixel off or a slightly blurred
// frame still matches at the print's edges, while skin over an edge, of neither colour, does not.
// A pixel within `enough` of the colour expected there is not looked at further.
double Stray(const std::vector<cv::Mat>& seen, const std::vector<cv::Mat>& expected, int x, int y,
             double enough) {
    const std::size_t channels = seen.size();
    float f[3];
    float e[3];
    for (std::size_t c = 0; c < channels; ++c) {
        f[c] = seen[c].at<float>(y, x);
        e[c] = expected[c].at<float>(y, x);
    }
    double best = 0;
    for (std::size_t c = 0; c < channels; ++c) best += (f[c] - e[c]) * (f[c] - e[c]);
    if (best <= enough * enough) return std::sqrt(best);
    const int rows = seen[0].rows;
    const int cols = seen[0].cols;
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            if ((dx == 0 && dy == 0) || x + dx < 0 || y + dy < 0 || x + dx >= cols ||
                y + dy >= rows)
                continue;
            double along = 0;
            double length = 0;
            float d[3];
            for (std::size_t c = 0; c < channels; ++c) {
                d[c] = expected[c].at<float>(y + dy, x + dx) - e[c];
                along += (f[c] - e[c]) * d[c];
                length += d[c] * d[c];
            }
            const double t = length > 0 ? std::clamp(along / length, 0.0, 1.0) : 0.0;
            double distance = 0;
            for (std::size_t c = 0; c < channels; ++c) {
                const double r = f[c] - e[c] - t * d[c];
                distance += r * r;
            }
            best = std::min(best, distance);
        }
    }
    return std::sqrt(best);
}

// Whether a colour `seen` where the page shows `expected` (BGR) is the print under other light
// rather than something over it: the print's own colour darkened in proportion (a shadow) or
// washed towards white (glare), within `tolerance` on every channel.
bool LightOnPrint(const cv::Vec3d& seen, const cv::Vec3d& expected, double tolerance) {
    const cv::Vec3d white(255.0, 255.0, 255.0);
    const cv::Vec3d towardsWhite = white - expected;
    const double dim = std::clamp(
        expected.dot(expected) > 0 ? seen.dot(expected) / expected.dot(expected) : 1.0, 0.1, 1.0);
    const double wash =
        std::clamp(towardsWhite.dot(towardsWhite) > 0
                       ? (seen - expected).dot(towardsWhite) / towardsWhite.dot(towardsWhite)
                       : 0.0,
                   0.0, 1.0);
    double shadowMiss = 0;
    double glareMiss = 0;
    for (int c = 0; c < 3; ++c) {
        shadowMiss = std::max(shadowMiss, std::abs(seen[c] - dim * expected[c]));
        glareMiss = std::max(glareMiss, std::abs(seen[c] - expected[c] - wash * towardsWhite[c]));
    }
    // Skin is redder than what it hides, even light skin over cream paper, which is otherwise
    // close to that paper in shade, and in the hand's own shadow too; a shadow is not (lit by
    // the room, if anything bluer). Red's gain over blue's does not change with the light.
    const double redder = (seen[2] / std::max(1.0, expected[2])) /
                          std::max(1e-3, seen[0] / std::max(1.0, expected[0]));
    return (shadowMiss < tolerance && redder <= kRedder) || glareMiss < tolerance;
}

}  // namespace

ButtonJudge::Window ButtonJudge::Rectify(const cv::Mat& page, cv::Rect2f area, int side,
                                         int margin) {
    const double sx = static_cast<double>(area.width) / side;
    const double sy = static_cast<double>(area.height) / side;
    const double left = area.x - margin * sx;
    const double top = area.y - margin * sy;
    const int pixels = side + 2 * margin;
    Window window;
    window.toPage = {sx, 0.0, left + 0.5 * sx - 0.5, 0.0, sy, top + 0.5 * sy - 0.5, 0.0, 0.0, 1.0};
    // The page blurred as shrinking it to the window would, cut to what the window needs.
    const double sigma = 0.45 * std::max(sx, sy);
    const int reach = static_cast<int>(std::ceil(3 * sigma)) + 2;
    const cv::Rect crop = cv::Rect(static_cast<int>(left) - reach, static_cast<int>(top) - reach,
                                   static_cast<int>(pixels * sx) + 2 * reach,
                                   static_cast<int>(pixels * sy) + 2 * reach) &
                          cv::Rect(0, 0, page.cols, page.rows);
    cv::Mat source;
    page(crop).convertTo(source, CV_32FC3);
    if (sigma > 0.5) cv::GaussianBlur(source, source, cv::Size(), sigma);
    const cv::Matx23d toCrop(window.toPage(0, 0), 0.0, window.toPage(0, 2) - crop.x, 0.0,
                             window.toPage(1, 1), window.toPage(1, 2) - crop.y);
    const cv::Size size(pixels, pixels);
    cv::warpAffine(source, window.colour, toCrop, size, cv::INTER_LINEAR | cv::WARP_INVERSE_MAP,
                   cv::BORDER_REPLICATE);
    Smooth(window.colour);
    cv::warpAffine(cv::Mat(crop.size(), CV_8U, cv::Scalar(255)), window.inPage, toCrop, size,
                   cv::INTER_NEAREST | cv::WARP_INVERSE_MAP, cv::BORDER_CONSTANT);
    cv::cvtColor(window.colour, window.gray, cv::COLOR_BGR2GRAY);
    return window;
}

ButtonJudge::ButtonJudge(const cv::Mat& page, const ButtonArea& area, const TrackerOptions& options)
    : area_(InPagePixels(area, page.cols)),
      pressShare_(options.pressShare),
      releaseShare_(options.releaseShare),
      pressFrames_(options.pressFrames),
      releaseFrames_(options.releaseFrames) {
    const cv::Mat colour = ToColour(page);
    near_ = Rectify(colour, area_, kButton, kMargin);
    around_ = Rectify(colour, area_, kAroundButton, kAroundMargin);
    cv::Mat mean;
    cv::Mat variance;
    LocalMoments(near_.gray, mean, variance);
    cv::Mat deviation;
    cv::sqrt(variance, deviation);
    textured_ = (deviation >= kMinTexture) & near_.inPage;
    centre_ = Disc(kWindow, kCentreRadius * kButton);
    circle_ = Disc(kWindow, kCircleRadius * kButton);
    cv::minMaxLoc(around_.gray, nullptr, &paper_, nullptr, nullptr, around_.inPage);
    cv::Scalar m;
    cv::Scalar d;
    cv::meanStdDev(near_.gray(cv::Rect(kMargin, kMargin, kButton, kButton)), m, d);
    judgeable_ = d[0] >= 6.0;
}

bool ButtonJudge::InView(cv::Size frame, const cv::Matx33d& homography) const {
    const std::vector<cv::Point2d> corners =
        ProjectCorners(homography * cv::Matx33d(1, 0, area_.x, 0, 1, area_.y, 0, 0, 1),
                       cv::Size2d(area_.width, area_.height));
    constexpr double kEdge = 2.0;
    constexpr double kMinSide = 10.0;
    for (const cv::Point2d& p : corners) {
        if (p.x < kEdge || p.y < kEdge || p.x > frame.width - 1 - kEdge ||
            p.y > frame.height - 1 - kEdge)
            return false;
    }
    return cv::norm(corners[1] - corners[0]) >= kMinSide &&
           cv::norm(corners[3] - corners[0]) >= kMinSide;
}

ButtonJudge::Cover ButtonJudge::Occlusion(const cv::Mat& frame,
                                          const cv::Matx33d& homography) const {
    Cover cover;
    if (!judgeable_ || frame.empty()) return cover;
    const bool colour = frame.channels() >= 3;
    const cv::Mat source = frame.type() == CV_8UC4 ? ToColour(frame) : frame;
    std::vector<cv::Mat> aroundSeen;
    cv::Mat aroundValid;
    Sample(source, homography * around_.toPage, around_.inPage, aroundSeen, aroundValid);
    std::vector<cv::Mat> aroundPage;
    std::vector<cv::Mat> page;
    if (colour) {
        cv::split(around_.colour, aroundPage);
        cv::split(near_.colour, page);
    } else {
        aroundPage = {around_.gray};
        page = {near_.gray};
    }
    const Light light = FitLight(aroundPage, aroundSeen, aroundValid);
    // Nearly everything unlike the page under any light: a pose gone wrong or a camera covered.
    cover.whole = light.unlike > kWholeShare;

    std::vector<cv::Mat> seen;
    cv::Mat valid;
    Sample(source, homography * near_.toPage, near_.inPage, seen, valid);

    // The page as this frame should show it.
    const std::vector<cv::Mat> expected = Expect(page, light);
    double gray = 0;
    double offset = 0;
    const double weights[] = {0.114, 0.587, 0.299};
    for (std::size_t c = 0; c < page.size(); ++c) {
        gray += (colour ? weights[c] : 1.0) * light.gain[c];
        offset += (colour ? weights[c] : 1.0) * light.offset[c];
    }
    // The paper as the light shows it, or as the brightest of the surroundings do when a shadow
    // over most of them took the light: what is brighter is glare, not skin.
    std::vector<float> bright;
    for (int y = 0; y < aroundValid.rows; y += 2)
        for (int x = 0; x < aroundValid.cols; x += 2) {
            if (!aroundValid.at<uchar>(y, x)) continue;
            double luminance = 0;
            for (std::size_t c = 0; c < aroundSeen.size(); ++c)
                luminance += (colour ? weights[c] : 1.0) * aroundSeen[c].at<float>(y, x);
            bright.push_back(static_cast<float>(luminance));
        }
    double litPaper = 0;
    if (!bright.empty()) {
        auto top = bright.begin() + static_cast<std::ptrdiff_t>(bright.size() * 95 / 100);
        std::nth_element(bright.begin(), top, bright.end());
        litPaper = kLitPaper * *top;
    }
    const double paper = std::max(gray * paper_ + offset, litPaper);

    // How far the pixels around that follow the light stray from the page: the sensor's noise.
    const std::vector<cv::Mat> aroundExpected = Expect(aroundPage, light);
    std::vector<float> strays;
    for (int y = 0; y < aroundValid.rows; y += 2)
        for (int x = 0; x < aroundValid.cols; x += 2)
            if (light.agreeing.at<uchar>(y, x))
                strays.push_back(
                    static_cast<float>(Stray(aroundSeen, aroundExpected, x, y, kQuiet)));
    const double noise = 1.4826 * Median(strays);
    const double unlikeBy = std::max(8.0, 0.09 * paper) + 2.0 * noise;

    cv::Mat correlation;
    if (!colour) {
        cv::Mat meanPage, varPage, meanSeen, varSeen, meanBoth;
        LocalMoments(expected[0], meanPage, varPage);
        LocalMoments(seen[0], meanSeen, varSeen);
        cv::boxFilter(expected[0].mul(seen[0]), meanBoth, CV_32F, cv::Size(5, 5));
        cv::Mat spread;
        cv::sqrt(varPage.mul(varSeen) + 1.0, spread);
        correlation = (meanBoth - meanPage.mul(meanSeen)) / spread;
    }

    cv::Mat hidden = cv::Mat::zeros(kWindow, kWindow, CV_8U);
    cv::Mat passable = cv::Mat::zeros(kWindow, kWindow, CV_8U);
    for (int y = 0; y < kWindow; ++y) {
        for (int x = 0; x < kWindow; ++x) {
            if (!valid.at<uchar>(y, x)) continue;
            double luminance = 0;
            for (std::size_t c = 0; c < page.size(); ++c)
                luminance += (colour ? weights[c] : 1.0) * seen[c].at<float>(y, x);
            // Skin is darker than the paper; what is as bright is light on the page.
            if (luminance > paper - unlikeBy / 2) continue;
            const double unlike = Stray(seen, expected, x, y, unlikeBy);
            if (!colour) {
                // Gray cannot tell a shadow from skin over plain paper: only print that has
                // lost its pattern is evidence, plain paper only carries a covering across.
                if (textured_.at<uchar>(y, x) && correlation.at<float>(y, x) < kLikePattern) {
                    hidden.at<uchar>(y, x) = 255;
                    passable.at<uchar>(y, x) = 255;
                } else if (unlike > unlikeBy) {
                    passable.at<uchar>(y, x) = 255;
                }
                continue;
            }
            if (unlike <= unlikeBy) continue;
            const cv::Vec3d f(seen[0].at<float>(y, x), seen[1].at<float>(y, x),
                              seen[2].at<float>(y, x));
            const cv::Vec3d e(expected[0].at<float>(y, x), expected[1].at<float>(y, x),
                              expected[2].at<float>(y, x));
            if (LightOnPrint(f, e, unlikeBy / 2)) continue;
            passable.at<uchar>(y, x) = 255;
            hidden.at<uchar>(y, x) = 255;
        }
    }

    const auto share = [&](const cv::Mat& region) {
        cv::Mat judged = region & valid;
        if (!colour) {
            const cv::Mat print = judged & textured_;
            if (cv::countNonZero(print) > 0) {
                judged = print;
            } else {
                const int whole = cv::countNonZero(judged);
                return whole == 0
                           ? 0.0
                           : static_cast<double>(cv::countNonZero(passable & judged)) / whole;
            }
        }
        const int whole = cv::countNonZero(judged);
        return whole == 0 ? 0.0 : static_cast<double>(cv::countNonZero(hidden & judged)) / whole;
    };
    cover.centre = share(centre_);
    cover.circle = share(circle_);

    // A finger comes over the button's edge: the covering over the centre must reach the outer
    // half of the margin around it. Where the print has an edge a pixel cannot tell, so a gap of
    // a few pixels does not part a finger.
    cv::Mat joined;
    cv::morphologyEx(passable, joined, cv::MORPH_CLOSE,
                     cv::getStructuringElement(cv::MORPH_RECT, cv::Size(5, 5)));
    cv::Mat labels;
    cv::connectedComponents(joined, labels, 8, CV_32S);
    std::vector<bool> overCentre;
    for (int y = 0; y < kWindow; ++y)
        for (int x = 0; x < kWindow; ++x) {
            const int label = labels.at<int>(y, x);
            if (label == 0 || !centre_.at<uchar>(y, x)) continue;
            if (overCentre.size() <= static_cast<std::size_t>(label))
                overCentre.resize(static_cast<std::size_t>(label) + 1, false);
            overCentre[static_cast<std::size_t>(label)] = true;
        }
    // Where the frame or the page ends beside the button, a finger from beyond it comes over
    // that edge.
    cv::Mat edge;
    cv::dilate(valid == 0, edge, cv::Mat());
    constexpr int kOuter = kMargin / 2;
    for (int y = 0; y < kWindow && !cover.fromOutside; ++y)
        for (int x = 0; x < kWindow; ++x) {
            const bool beside =
                x < kMargin || y < kMargin || x >= kWindow - kMargin || y >= kWindow - kMargin;
            const bool outer = x < kOuter || y < kOuter || x >= kWindow - kOuter ||
                               y >= kWindow - kOuter || (beside && edge.at<uchar>(y, x));
            const auto label = static_cast<std::size_t>(labels.at<int>(y, x));
            if (outer && label > 0 && label < overCentre.size() && overCentre[label]) {
                cover.fromOutside = true;
                break;
            }
        }
    return cover;
}

bool ButtonJudge::Update(const Cover& cover, bool mayPress) {
    bool argues = false;
    if (covered_) {
        argues = cover.centre <= releaseShare_;
    } else {
        argues = mayPress && !cover.whole && cover.fromOutside && cover.centre >= pressShare_ &&
                 cover.circle >= kMinCircle;
    }
    streak_ = argues ? streak_ + 1 : 0;
    if (streak_ >= (covered_ ? releaseFrames_ : pressFrames_)) {
        covered_ = !covered_;
        streak_ = 0;
    }
    return covered_;
}

void ButtonJudge::Reset() {
    covered_ = false;
    streak_ = 0;
}

}  // namespace arbook::tracking
