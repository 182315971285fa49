/*
 * Composes colour frames of a page under hands and light, and measures how much of a button is
 * hidden in them. Film lays the page over the camera's desk and paints hands and fingertips into
 * both the picture and a mask; it then applies glare, shadow, blur and noise, in that order,
 * before rounding to bytes. Covered reads the mask and homography that Film stored, so its answer
 * comes from the drawn shapes and not from the pixels' colours. Places and sizes are given in page
 * pixels and reach the frame through the homography.
 */
#include "tracking/synthetic/Occluders.h"

#include <algorithm>
#include <cmath>

#include <opencv2/imgproc.hpp>

namespace arbook::tracking::synthetic {
namespace {

// The printed circle's radius in a button's side, on our pages and the books'.
constexpr double kCircle = 0.42;

// Print colours, BGR, for the buttons' circles.
const cv::Vec3d kButtonColours[] = {{60, 55, 225},  {200, 70, 30},  {140, 150, 40}, {30, 130, 245},
                                    {180, 50, 130}, {130, 40, 220}, {190, 140, 20}, {60, 170, 60}};

cv::Point2d Apply(const cv::Matx33d& h, cv::Point2d p) {
    const cv::Vec3d q = h * cv::Vec3d(p.x, p.y, 1.0);
    return {q[0] / q[2], q[1] / q[2]};
}

cv::Point2d Direction(double degrees) {
    const double radians = degrees * CV_PI / 180.0;
    return {std::cos(radians), std::sin(radians)};
}

cv::Point Whole(cv::Point2d p) {
    return {cvRound(p.x), cvRound(p.y)};
}

// A finger in the frame: a strip from far beyond `tip` towards it along -`from`, rounded there.
void DrawFinger(cv::Mat& image, cv::Mat& skin, cv::Point2d tip, cv::Point2d from, double width,
                const cv::Scalar& tone) {
    // `from` has to be of length one, so that the root lies 3000 frame pixels away and the strip
    // runs out of an ordinary frame. OpenCV rounds the ends of thick lines, which shapes the
    // fingertip.
    const cv::Point2d root = tip + 3000.0 * from;
    // Lit along its middle, shaded towards its edges, as a round finger under a lamp is.
    constexpr double kBands[][2] = {{1.0, 0.74}, {0.8, 0.86}, {0.55, 0.95}, {0.3, 1.02}};
    // Widest band first: a narrower one painted later leaves just the rim of the one before it. A
    // width of 40 gives strips 40, 32, 22 and 12 pixels thick.
    for (const auto& band : kBands) {
        const int thickness = std::max(1, cvRound(width * band[0]));
        cv::line(image, Whole(tip), Whole(root), tone * band[1], thickness, cv::LINE_AA);
    }
    cv::line(skin, Whole(tip), Whole(root), cv::Scalar(255), std::max(1, cvRound(width)));
}

// The local scale and direction of the page at a page point, in the frame.
struct Local {
    cv::Point2d at;
    double scale;  // frame pixels a page pixel
    // Projects a short step from `page`, which must be the point that `at` was projected from, and
    // scales it to length one. The floor under the divisor keeps a step that collapses to nothing
    // from dividing by zero.
    cv::Point2d Turn(cv::Point2d pageDirection, const cv::Matx33d& h, cv::Point2d page) const {
        const cv::Point2d step = Apply(h, page + pageDirection) - at;
        return step * (1.0 / std::max(1e-9, cv::norm(step)));
    }
};

Local LocalAt(const cv::Matx33d& h, cv::Point2d page) {
    const cv::Point2d at = Apply(h, page);
    const double scale = 0.5 * (cv::norm(Apply(h, page + cv::Point2d(1, 0)) - at) +
                                cv::norm(Apply(h, page + cv::Point2d(0, 1)) - at));
    return {at, scale};
}

}  // namespace

cv::Mat Coloured(const TargetPage& page) {
    cv::Mat gray;
    if (page.page.channels() == 3) return page.page.clone();
    gray = page.page;
    cv::Mat colour(gray.size(), CV_8UC3);
    for (int y = 0; y < gray.rows; ++y)
        for (int x = 0; x < gray.cols; ++x) {
            const double g = gray.at<uchar>(y, x);
            // Cream paper; darker print keeps its shade.
            colour.at<cv::Vec3b>(y, x) =
                cv::Vec3b(cv::saturate_cast<uchar>(g * 0.9), cv::saturate_cast<uchar>(g * 0.98),
                          cv::saturate_cast<uchar>(g * 1.05));
        }
    for (std::size_t b = 0; b < page.buttons.size(); ++b) {
        const cv::Rect2f area = InPagePixels(page.buttons[b].area, page.page.cols);
        const cv::Point2d middle(area.x + area.width / 2.0, area.y + area.height / 2.0);
        const cv::Vec3d tone = kButtonColours[b % std::size(kButtonColours)];
        for (int y = static_cast<int>(area.y); y < static_cast<int>(area.y + area.height); ++y)
            for (int x = static_cast<int>(area.x); x < static_cast<int>(area.x + area.width); ++x) {
                // Read from the gray page, since the colour one is already tinted. A fill of 205,
                // as MakePage's buttons have, takes the tone unchanged, while a ring of 35 and a
                // letter of 20 fail the test against 150.
                const double g = gray.at<uchar>(y, x);
                // The circle's fill turns to the button's colour; its ring and letter stay dark.
                if (std::hypot(x - middle.x, y - middle.y) < 0.4 * area.width && g > 150)
                    colour.at<cv::Vec3b>(y, x) = cv::Vec3b(tone * (g / 205.0));
            }
    }
    return colour;
}

// Solves k / pi + k^2 / 8 = circleShare for the positive k. The first term is the strip from the
// middle to the circle's edge, taken as a rectangle one radius long; the second is the half disc
// of the rounded tip. A share of 0.5 gives k = 4 * (0.593 - 0.318), about 1.10, so a button 100
// pixels wide, its circle's radius 42, gets a fingertip about 46 wide.
Fingertip OnButton(const TargetPage& page, std::size_t button, double circleShare,
                   double fromDegrees, cv::Scalar skin) {
    const cv::Rect2f area = InPagePixels(page.buttons.at(button).area, page.page.cols);
    const double radius = kCircle * area.width;
    // A pad of width k * radius centred on the middle, its finger out past the edge, hides
    // k / pi + k^2 / 8 of the circle.
    const double k = 4.0 * (std::sqrt(1.0 / (CV_PI * CV_PI) + circleShare / 2.0) - 1.0 / CV_PI);
    return {{area.x + area.width / 2.0, area.y + area.height / 2.0}, k * radius, fromDegrees, skin};
}

// Draws the printed circle into the frame as a 48-sided outline and counts its pixels that are
// also in the skin mask: 540 of 1200 give 0.45. Parts beyond the frame drop out of both counts; a
// circle wholly outside, or a frame without the page, reports nothing covered.
ButtonCover Covered(const ColourFrame& frame, const TargetPage& page, std::size_t button) {
    ButtonCover cover;
    if (!frame.pageVisible) return cover;
    const cv::Rect2f area = InPagePixels(page.buttons.at(button).area, page.page.cols);
    const cv::Point2d middle(area.x + area.width / 2.0, area.y + area.height / 2.0);
    std::vector<cv::Point> outline;
    for (int i = 0; i < 48; ++i)
        outline.push_back(Whole(
            Apply(frame.homography, middle + kCircle * area.width * Direction(i * 360.0 / 48))));
    cv::Mat circle = cv::Mat::zeros(frame.skin.size(), CV_8U);
    cv::fillConvexPoly(circle, outline, cv::Scalar(255));
    const int whole = cv::countNonZero(circle);
    if (whole == 0) return cover;
    cover.circle = static_cast<double>(cv::countNonZero(circle & frame.skin)) / whole;
    const cv::Point at = Whole(Apply(frame.homography, middle));
    // The bounds test must come first, because the middle can project outside the mask.
    cover.centre = cv::Rect(0, 0, frame.skin.cols, frame.skin.rows).contains(at) &&
                   frame.skin.at<uchar>(at) != 0;
    return cover;
}

ColourFrame Film(Camera& camera, const cv::Mat& page, const Scene& scene) {
    const cv::Size size = camera.FrameSize();
    ColourFrame frame;
    // The camera's own desk, warmed to a colour.
    Shot desk;
    // The page is drawn below in colour and grain is added once, at the end, so this shot has
    // neither. Without noise it also leaves the camera's random sequence where it was.
    desk.pageInFrame = false;
    desk.noise = 0.0;
    cv::Mat image;
    cv::cvtColor(camera.Shoot(page, desk).image, image, cv::COLOR_GRAY2BGR);
    cv::multiply(image, cv::Scalar(0.85, 1.0, 1.1), image);
    frame.skin = cv::Mat::zeros(size, CV_8U);
    cv::Mat colourPage = page;
    if (page.channels() == 1) cv::cvtColor(page, colourPage, cv::COLOR_GRAY2BGR);

    if (scene.pageInFrame) {
        frame.pageVisible = true;
        frame.homography = camera.Homography(scene.view, page.size());
        // Halve the page until it is about the size it shows, so that the warp does not alias.
        cv::Mat source = colourPage;
        cv::Matx33d toFrame = frame.homography;
        // Frame pixels a page pixel, seen face on. A page 1240 wide shown over a quarter of a
        // 640-pixel frame starts at 0.129, and two halvings bring it to 0.516; the homography is
        // rescaled with each.
        double shown = scene.view.widthFraction * size.width / page.cols;
        while (shown < 0.5 && source.cols > 64) {
            cv::pyrDown(source, source);
            toFrame = toFrame * cv::Matx33d(2.0, 0.0, 0.0, 0.0, 2.0, 0.0, 0.0, 0.0, 1.0);
            shown *= 2.0;
        }
        cv::warpPerspective(source, image, cv::Mat(toFrame), size, cv::INTER_LINEAR,
                            cv::BORDER_TRANSPARENT);

        const cv::Matx33d& h = frame.homography;
        for (const Hand& hand : scene.hands) {
            const Local local = LocalAt(h, hand.reach);
            const cv::Point2d from = local.Turn(Direction(hand.fromDegrees), h, hand.reach);
            const cv::Point2d across(-from.y, from.x);
            const double palm = hand.size * local.scale;
            const double finger = palm / 4.6;
            constexpr double kLengths[] = {0.78, 0.95, 1.0, 0.86};  // little finger to index
            // The fingers lie 1.08 finger widths apart, the shorter ones drawn back. With a palm
            // of 92 pixels a finger is 20 wide: the first tip sits 20 back and 32 to one side, the
            // third, the longest, level with `reach` and 11 to the other.
            for (int i = 0; i < 4; ++i) {
                const cv::Point2d tip = local.at + (1.0 - kLengths[i]) * palm * from +
                                        (i - 1.5) * 1.08 * finger * across;
                DrawFinger(image, frame.skin, tip, from, finger, hand.skin);
            }
            const cv::Point2d middle = local.at + 1.55 * palm * from;
            const double angle = std::atan2(from.y, from.x) * 180.0 / CV_PI;
            cv::ellipse(image, Whole(middle), cv::Size(cvRound(0.7 * palm), cvRound(0.55 * palm)),
                        angle, 0, 360, hand.skin * 0.9, cv::FILLED, cv::LINE_AA);
            cv::ellipse(frame.skin, Whole(middle),
                        cv::Size(cvRound(0.7 * palm), cvRound(0.55 * palm)), angle, 0, 360,
                        cv::Scalar(255), cv::FILLED);
        }
        for (const Fingertip& tip : scene.fingertips) {
            const Local local = LocalAt(h, tip.pad);
            const cv::Point2d from = local.Turn(Direction(tip.fromDegrees), h, tip.pad);
            // The finger's rounded end is centred on the pad's middle.
            DrawFinger(image, frame.skin, local.at, from, tip.width * local.scale, tip.skin);
        }
    }

    cv::Mat light;
    // In floating point, so that light above 255 survives until the last conversion and blur can
    // spread a highlight's full brightness.
    image.convertTo(light, CV_32FC3, scene.gain);
    if (scene.pageInFrame) {
        const cv::Matx33d& h = frame.homography;
        for (const Glare& glare : scene.glares) {
            // Mirrored light reaches past white at its middle, so the sensor clips there.
            const Local local = LocalAt(h, glare.centre);
            const double radius = std::max(1.0, glare.radius * local.scale);
            for (int y = 0; y < size.height; ++y) {
                auto* row = light.ptr<cv::Vec3f>(y);
                const uchar* hand = frame.skin.ptr<uchar>(y);
                for (int x = 0; x < size.width; ++x) {
                    const double d = std::hypot(x - local.at.x, y - local.at.y) / radius;
                    if (d > 1.6 || hand[x]) continue;
                    // At full strength a level of 100 rises to 320 in the middle and to about 122
                    // one radius out, where the curve has fallen to 0.1.
                    const double amount = glare.strength * std::exp(-2.3 * d * d);
                    for (int c = 0; c < 3; ++c)
                        row[x][c] += static_cast<float>(amount * (320.0 - row[x][c]));
                }
            }
        }
        if (scene.shadow) {
            const SoftShadow& shadow = *scene.shadow;
            const Local local = LocalAt(h, shadow.through);
            const cv::Point2d along = local.Turn(Direction(shadow.degrees), h, shadow.through);
            const cv::Point2d normal(-along.y, along.x);
            const double soft = std::max(1.0, shadow.softness * local.scale);
            for (int y = 0; y < size.height; ++y) {
                auto* row = light.ptr<cv::Vec3f>(y);
                for (int x = 0; x < size.width; ++x) {
                    // Signed distance from the edge, positive on the darkened side. With darkness
                    // 0.5 the light falls across the width of `soft` from 1, through 0.75 on the
                    // edge itself, to 0.5.
                    const double side = (cv::Point2d(x, y) - local.at).dot(normal);
                    const double t = std::clamp(0.5 + side / soft, 0.0, 1.0);
                    row[x] *= static_cast<float>(1.0 - t * (1.0 - shadow.darkness));
                }
            }
        }
    }
    if (scene.blurLength > 1.0) {
        // An odd kernel has a true middle pixel: a length of 7.2 rounds up to 8 and becomes 9, its
        // middle at 4.
        const int k = static_cast<int>(std::ceil(scene.blurLength)) | 1;
        cv::Mat kernel = cv::Mat::zeros(k, k, CV_32F);
        const cv::Point2d half = 0.5 * scene.blurLength * Direction(scene.blurDegrees);
        const cv::Point2d mid(k / 2, k / 2);
        cv::line(kernel, Whole(mid - half), Whole(mid + half), cv::Scalar(1.0), 1, cv::LINE_AA);
        kernel /= cv::sum(kernel)[0];
        cv::filter2D(light, light, -1, kernel);
    }
    if (scene.noise > 0.0) {
        cv::Mat noise(size, CV_32FC3);
        cv::randn(noise, cv::Scalar::all(0.0), cv::Scalar::all(scene.noise));
        light += noise;
    }
    light.convertTo(frame.image, CV_8UC3);
    return frame;
}

}  // namespace arbook::tracking::synthetic
