#pragma once
// A printed page filmed by a hand-held camera, made here: the page picture (gray art with the
// printed buttons as rings), and a clip of it from a camera that looks at the desk first, then
// finds the page and moves about over it while a hand comes in and stays on one button. Each
// picture carries its number in a strip of squares along its top edge, and the clip keeps each
// picture's homography, so that a test can tell which picture a screenshot shows and where the
// page lies in it.

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include <opencv2/calib3d.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/videoio.hpp>

#include "platform/Values.h"

namespace arbook::test {

constexpr int kPageWidth = 620, kPageHeight = 877;
constexpr int kClipWidth = 480, kClipHeight = 640;
constexpr double kClipRate = 15;
constexpr int kNumberBits = 7;
constexpr double kNumberSquare = 20, kNumberPitch = 24, kNumberTop = 8;

// Gray shapes and words, dense enough in corners and edges for a tracker to find, with the
// printed buttons (x, y and width as fractions of the page's width) as dark rings.
inline cv::Mat MakePage(const std::vector<Vec3>& buttons) {
    cv::Mat page(kPageHeight, kPageWidth, CV_8UC3, cv::Scalar(245, 245, 245));
    cv::RNG random(20240611);
    for (int i = 0; i < 260; ++i) {
        const cv::Point at(random.uniform(0, kPageWidth), random.uniform(0, kPageHeight));
        const int gray = random.uniform(20, 200);
        const cv::Scalar ink(gray, gray, gray);
        switch (i % 4) {
            case 0:
                cv::rectangle(page,
                              cv::Rect(at, cv::Size(random.uniform(8, 60), random.uniform(8, 60))),
                              ink, cv::FILLED);
                break;
            case 1:
                cv::circle(page, at, random.uniform(4, 30), ink, random.uniform(2, 6));
                break;
            case 2:
                cv::line(page, at, at + cv::Point(random.uniform(-80, 80), random.uniform(-80, 80)),
                         ink, random.uniform(2, 5));
                break;
            default:
                cv::putText(page, std::string(1, static_cast<char>('A' + i % 26)) + "rb", at,
                            cv::FONT_HERSHEY_SIMPLEX, random.uniform(0.6, 1.6), ink, 2);
        }
    }
    cv::putText(page, "THE SKULL", {150, 70}, cv::FONT_HERSHEY_DUPLEX, 1.6, cv::Scalar(30, 30, 30),
                3);
    for (const Vec3& button : buttons) {
        const cv::Rect2d square(button.x * kPageWidth, button.y * kPageWidth, button.z * kPageWidth,
                                button.z * kPageWidth);
        cv::rectangle(page, square, cv::Scalar(255, 255, 255), cv::FILLED);
        cv::circle(page, (square.tl() + square.br()) / 2, static_cast<int>(square.width * 0.42),
                   cv::Scalar(40, 40, 40), 6);
    }
    return page;
}

struct PageClip {
    std::vector<cv::Matx33d> homographies;  // page pixels to picture pixels, one per picture
    std::vector<bool> pageInView;
    std::vector<bool> handOn;  // the hand covers the button whole
    double focal = 0;
};

// Where the camera is at `seconds`: the page's rotation (Rodrigues) and its middle's place in the
// camera, in page widths.
inline void CameraAt(double seconds, cv::Vec3d& turn, cv::Vec3d& middle) {
    const double tau = 2 * CV_PI;
    turn = {0.22 * std::sin(tau * seconds / 4), 0.16 * std::cos(tau * seconds / 3.5),
            0.2 * std::sin(tau * seconds / 3)};
    middle = {0.28 * std::sin(tau * seconds / 2.5), 0.1 * std::cos(tau * seconds / 2), 1.65};
    // First the desk alone, then the page slides in from the right.
    const double away = std::clamp((1.0 - seconds) / 0.4, 0.0, 1.0);
    middle[0] += 1.6 * away;
}

inline cv::Matx33d PageToPicture(double seconds, double focal) {
    cv::Vec3d turn, middle;
    CameraAt(seconds, turn, middle);
    cv::Matx33d r;
    cv::Rodrigues(turn, r);
    const double aspect = static_cast<double>(kPageHeight) / kPageWidth;
    const cv::Matx33d k(focal, 0, kClipWidth / 2.0, 0, focal, kClipHeight / 2.0, 0, 0, 1);
    const cv::Matx33d planeToCamera(r(0, 0), r(0, 1), middle[0], r(1, 0), r(1, 1), middle[1],
                                    r(2, 0), r(2, 1), middle[2]);
    // Page pixels to page widths about the page's middle.
    const cv::Matx33d centred(1.0 / kPageWidth, 0, -0.5, 0, 1.0 / kPageWidth, -aspect / 2, 0, 0, 1);
    return k * planeToCamera * centred;
}

inline cv::Point2d Through(const cv::Matx33d& h, cv::Point2d p) {
    const cv::Vec3d q = h * cv::Vec3d(p.x, p.y, 1);
    return {q[0] / q[2], q[1] / q[2]};
}

// Writes `seconds` of clip to `file` (Motion JPEG): the hand comes in over `button` from
// `handFrom` seconds on and stays there to the end.
inline PageClip MakeClip(const std::filesystem::path& file, const cv::Mat& page, Vec3 button,
                         double seconds, double handFrom, double focal) {
    PageClip clip;
    clip.focal = focal;
    cv::VideoWriter writer(file.string(), cv::VideoWriter::fourcc('M', 'J', 'P', 'G'), kClipRate,
                           cv::Size(kClipWidth, kClipHeight));
    if (!writer.isOpened()) return clip;
    const int count = static_cast<int>(std::lround(seconds * kClipRate));
    for (int n = 0; n < count; ++n) {
        const double t = n / kClipRate;
        const cv::Matx33d h = PageToPicture(t, focal);
        cv::Mat picture(kClipHeight, kClipWidth, CV_8UC3, cv::Scalar(104, 112, 120));
        cv::warpPerspective(page, picture, h, picture.size(), cv::INTER_LINEAR,
                            cv::BORDER_TRANSPARENT);
        const std::vector<cv::Point2d> corners = {Through(h, {0, 0}), Through(h, {kPageWidth, 0}),
                                                  Through(h, {kPageWidth, kPageHeight}),
                                                  Through(h, {0, kPageHeight})};
        bool inView = true;
        for (const auto& c : corners)
            inView = inView && c.x >= 0 && c.y >= kNumberTop + kNumberSquare + 4 &&
                     c.x < kClipWidth && c.y < kClipHeight;

        // The hand: a palm off to the right and fingers reaching over the button, sliding in
        // from the picture's right edge for half a second.
        const cv::Point2d centre = Through(
            h, {(button.x + button.z / 2) * kPageWidth, (button.y + button.z / 2) * kPageWidth});
        const double size =
            cv::norm(Through(h, {button.x * kPageWidth, button.y * kPageWidth}) -
                     Through(h, {(button.x + button.z) * kPageWidth, button.y * kPageWidth}));
        const double coming = std::clamp((t - handFrom) / 0.5, 0.0, 1.0);
        bool handOn = false;
        if (t >= handFrom) {
            const cv::Point2d at = centre + cv::Point2d((1 - coming) * kClipWidth, 0);
            const cv::Scalar skin(150, 168, 192), shade(128, 146, 170);
            cv::ellipse(picture, at + cv::Point2d(2.2 * size, 0.4 * size),
                        cv::Size2d(1.3 * size, 1.0 * size), 15, 0, 360, shade, cv::FILLED);
            for (int finger = -1; finger <= 1; ++finger)
                cv::line(picture, at + cv::Point2d(1.8 * size, finger * 0.45 * size),
                         at + cv::Point2d(0.2 * size, finger * 0.45 * size), skin,
                         static_cast<int>(0.4 * size));
            cv::circle(picture, at, static_cast<int>(0.78 * size), skin, cv::FILLED);
            handOn = coming >= 1;
        }

        // The picture's number, one square a bit, on a strip of its own.
        cv::rectangle(picture, cv::Rect2d(0, 0, kClipWidth, kNumberTop + kNumberSquare + 4),
                      cv::Scalar(128, 128, 128), cv::FILLED);
        for (int bit = 0; bit < kNumberBits; ++bit)
            cv::rectangle(
                picture,
                cv::Rect2d(10 + bit * kNumberPitch, kNumberTop, kNumberSquare, kNumberSquare),
                (n >> bit) & 1 ? cv::Scalar(255, 255, 255) : cv::Scalar(0, 0, 0), cv::FILLED);
        writer.write(picture);
        clip.homographies.push_back(h);
        clip.pageInView.push_back(inView);
        clip.handOn.push_back(handOn);
    }
    return clip;
}

}  // namespace arbook::test
