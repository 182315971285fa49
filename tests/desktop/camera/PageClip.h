#pragma once
// A printed page filmed by a hand-held camera, made here: one sheet of the bundle's printable PDF
// rendered as a reader's printer would give it, laid on a wooden desk and filmed into a clip by a
// camera that looks at the desk first, then finds the sheet and moves about over it while a hand
// comes in and rests a child's fingertip on one printed button. Each picture carries its number in
// a strip of squares down its left edge, and the clip keeps each picture's homography, so that a
// test can tell which picture a screenshot shows and where the page lies in it. The window fills a
// square band with the picture and cuts off its top and bottom; the squares lie in the part it
// shows, above the hint across the middle.

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <opencv2/calib3d.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/videoio.hpp>

#include "core/PrintedPage.h"

namespace arbook::test {

constexpr int kClipWidth = 480, kClipHeight = 640;
constexpr double kClipRate = 15;
constexpr int kNumberBits = 7;
constexpr double kNumberSquare = 14, kNumberPitch = 18, kNumberTop = 100, kNumberLeft = 6;
constexpr double kStripWidth = kNumberLeft + kNumberSquare + 6;

// The middle of the square that shows bit `bit` of a picture's number, in the picture's pixels.
inline cv::Point2d NumberSquareMiddle(int bit) {
    return {kNumberLeft + kNumberSquare / 2, kNumberTop + bit * kNumberPitch + kNumberSquare / 2};
}

// A sheet of the PDF as a picture, and where the page lies on it (the rest is the paper's margin).
struct Sheet {
    cv::Mat picture;
    cv::Rect page;
};

// Sheet `number` (from 1) of `pdf` at `dpi`, rendered by poppler's pdftoppm into `folder`; an
// empty picture when it cannot be rendered.
inline Sheet RenderSheet(const std::filesystem::path& pdf, int number, int dpi,
                         const std::filesystem::path& folder) {
    const std::filesystem::path out = folder / "sheet";
    const std::string command = "pdftoppm -png -singlefile -r " + std::to_string(dpi) + " -f " +
                                std::to_string(number) + " -l " + std::to_string(number) + " '" +
                                pdf.string() + "' '" + out.string() + "'";
    Sheet sheet;
    if (std::system(command.c_str()) != 0) return sheet;
    sheet.picture = cv::imread(out.string() + ".png", cv::IMREAD_COLOR);
    if (sheet.picture.empty()) return sheet;
    // The page's art covers its whole rectangle; the margins around it are blank paper.
    cv::Mat channels[3];
    cv::split(sheet.picture, channels);
    const cv::Mat inked = (channels[0] < 250) | (channels[1] < 250) | (channels[2] < 250);
    sheet.page = cv::boundingRect(inked);
    return sheet;
}

// Sensor noise of `sigma` gray levels, either way.
inline void AddNoise(cv::Mat& picture, cv::RNG& random, double sigma) {
    cv::Mat noise(picture.size(), CV_16SC3), noisy;
    random.fill(noise, cv::RNG::NORMAL, 0, sigma);
    picture.convertTo(noisy, CV_16SC3);
    noisy += noise;
    noisy.convertTo(picture, CV_8UC3);
}

// A wooden desk: planks of grain in warm browns, with a pencil and a mug's ring on it.
inline cv::Mat MakeDesk(cv::Size size) {
    cv::Mat desk(size, CV_8UC3);
    cv::RNG random(7);
    const int plank = 150;
    for (int y = 0; y < size.height; ++y) {
        const int board = y / plank;
        const double tone = 0.9 + 0.1 * std::sin(board * 2.3);
        for (int x = 0; x < size.width; ++x) {
            const double grain = 0.5 + 0.5 * std::sin(0.045 * x + 6 * std::sin(0.013 * x + board) +
                                                      0.2 * (y % plank));
            const double shade = tone * (0.82 + 0.18 * grain) * ((y % plank) < 2 ? 0.6 : 1.0);
            desk.at<cv::Vec3b>(y, x) = cv::Vec3b(cv::saturate_cast<uchar>(62 * shade),
                                                 cv::saturate_cast<uchar>(105 * shade),
                                                 cv::saturate_cast<uchar>(150 * shade));
        }
    }
    AddNoise(desk, random, 4);
    cv::line(desk, {size.width / 10, size.height * 7 / 8}, {size.width / 3, size.height * 3 / 4},
             cv::Scalar(40, 170, 220), 14, cv::LINE_AA);
    cv::line(desk, {size.width / 10, size.height * 7 / 8},
             {size.width / 10 + 16, size.height * 7 / 8 - 9}, cv::Scalar(50, 50, 50), 8,
             cv::LINE_AA);
    cv::circle(desk, {size.width * 4 / 5, size.height / 6}, size.width / 12,
               cv::Scalar(50, 80, 110), 9, cv::LINE_AA);
    return desk;
}

struct PageClip {
    std::vector<cv::Matx33d> homographies;  // page widths to picture pixels, one per picture
    std::vector<bool> pageInView;
    std::vector<bool> handOn;  // the fingertip rests on the button
    double aspect = 0;         // the page's height in page widths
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

// Page widths (x right, y down from the page's top-left corner) to picture pixels at `seconds`.
inline cv::Matx33d PageToPicture(double seconds, double focal, double aspect) {
    cv::Vec3d turn, middle;
    CameraAt(seconds, turn, middle);
    cv::Matx33d r;
    cv::Rodrigues(turn, r);
    const cv::Matx33d k(focal, 0, kClipWidth / 2.0, 0, focal, kClipHeight / 2.0, 0, 0, 1);
    const cv::Matx33d planeToCamera(r(0, 0), r(0, 1), middle[0], r(1, 0), r(1, 1), middle[1],
                                    r(2, 0), r(2, 1), middle[2]);
    const cv::Matx33d centred(1, 0, -0.5, 0, 1, -aspect / 2, 0, 0, 1);
    return k * planeToCamera * centred;
}

inline cv::Point2d Through(const cv::Matx33d& h, cv::Point2d p) {
    const cv::Vec3d q = h * cv::Vec3d(p.x, p.y, 1);
    return {q[0] / q[2], q[1] / q[2]};
}

// A child's hand seen from above reaching in from the right: the palm, three fingers curled beside
// the pointing one, whose fingertip rests on `tip`, and the thumb below; `size` is the button's
// width in the picture. The fingertip is a child's: its pad over the button's middle hides about
// half of the printed circle, the rest of the button shows around it. Skin with a darker rim, as
// light falls on a real hand.
inline void DrawHand(cv::Mat& picture, cv::Point2d tip, double size) {
    const cv::Scalar skin(140, 170, 215), rim(105, 130, 175);
    const auto finger = [&](cv::Point2d from, cv::Point2d to, double width) {
        cv::line(picture, from, to, rim, static_cast<int>(width + 4), cv::LINE_AA);
        cv::line(picture, from, to, skin, static_cast<int>(width), cv::LINE_AA);
    };
    const cv::Point2d palm = tip + cv::Point2d(2.6 * size, 0.35 * size);
    cv::ellipse(picture, palm, cv::Size2d(1.25 * size, 1.0 * size), 10, 0, 360, rim, cv::FILLED,
                cv::LINE_AA);
    cv::ellipse(picture, palm, cv::Size2d(1.18 * size, 0.93 * size), 10, 0, 360, skin, cv::FILLED,
                cv::LINE_AA);
    finger(palm + cv::Point2d(-0.4 * size, 0.8 * size),
           palm + cv::Point2d(-1.5 * size, 1.25 * size),
           0.38 * size);  // the thumb
    for (int curled = 1; curled <= 3; ++curled)
        finger(palm + cv::Point2d(-0.8 * size, (-0.55 + 0.42 * curled) * size),
               palm + cv::Point2d(-1.45 * size, (-0.45 + 0.4 * curled) * size), 0.36 * size);
    // The pointing finger, rounded at its end, which is centred on the button's middle; with its
    // rim it is 0.42 of the button wide.
    finger(palm + cv::Point2d(-0.6 * size, -0.45 * size), tip, std::max(2.0, 0.42 * size - 4));
}

// Writes `seconds` of clip to `file` (Motion JPEG) of `sheet` on the desk: the hand comes in over
// `button` from `handFrom` seconds on and stays there to the end. While it does the camera is held
// steadier, its sweeps slowed to a drift of a few pixels a picture, as one holds still to press.
inline PageClip MakeClip(const std::filesystem::path& file, const Sheet& sheet, ButtonArea button,
                         double seconds, double handFrom, double focal) {
    PageClip clip;
    const double pageWidth = sheet.page.width;
    clip.aspect = sheet.page.height / pageWidth;
    // Sheet pixels to page widths.
    const cv::Matx33d sheetToPage(1 / pageWidth, 0, -sheet.page.x / pageWidth, 0, 1 / pageWidth,
                                  -sheet.page.y / pageWidth, 0, 0, 1);
    cv::VideoWriter writer(file.string(), cv::VideoWriter::fourcc('M', 'J', 'P', 'G'), kClipRate,
                           cv::Size(kClipWidth, kClipHeight));
    if (!writer.isOpened()) return clip;
    // The desk lies still under the camera's moves; what the camera sees of it drifts less.
    const cv::Mat desk = MakeDesk({kClipWidth * 2, kClipHeight * 2});
    cv::RNG random(20240611);
    const int count = static_cast<int>(std::lround(seconds * kClipRate));
    for (int n = 0; n < count; ++n) {
        const double t = n / kClipRate;
        constexpr double kSteadied = 0.15;
        const double held = t < handFrom ? t : handFrom + kSteadied * (t - handFrom);
        const cv::Matx33d h = PageToPicture(held, focal, clip.aspect);
        cv::Mat picture;
        const cv::Matx23d deskShift(1, 0, -kClipWidth / 2.0 - 60 * std::sin(held), 0, 1,
                                    -kClipHeight / 2.0 - 40 * std::cos(held));
        cv::warpAffine(desk, picture, deskShift, {kClipWidth, kClipHeight});

        // The sheet's soft shadow on the desk, then the sheet.
        const cv::Matx33d sheetToPicture = h * sheetToPage;
        std::vector<cv::Point> outline;
        for (const cv::Point2d corner : {cv::Point2d(0, 0), cv::Point2d(sheet.picture.cols, 0),
                                         cv::Point2d(sheet.picture.cols, sheet.picture.rows),
                                         cv::Point2d(0, sheet.picture.rows)})
            outline.push_back(Through(sheetToPicture, corner) + cv::Point2d(5, 7));
        cv::Mat shadow(picture.size(), CV_8UC1, cv::Scalar(0));
        cv::fillConvexPoly(shadow, outline, cv::Scalar(90), cv::LINE_AA);
        cv::GaussianBlur(shadow, shadow, {0, 0}, 5);
        cv::Mat shade;
        cv::cvtColor(255 - shadow, shade, cv::COLOR_GRAY2BGR);
        cv::multiply(picture, shade, picture, 1.0 / 255);
        cv::warpPerspective(sheet.picture, picture, sheetToPicture, picture.size(),
                            cv::INTER_LINEAR, cv::BORDER_TRANSPARENT);

        const std::vector<cv::Point2d> corners = {Through(h, {0, 0}), Through(h, {1, 0}),
                                                  Through(h, {1, clip.aspect}),
                                                  Through(h, {0, clip.aspect})};
        bool inView = true;
        for (const auto& c : corners)
            inView =
                inView && c.x >= kStripWidth && c.y >= 0 && c.x < kClipWidth && c.y < kClipHeight;

        // The hand slides in from the picture's right edge for half a second.
        const double middle = button.y + button.height / 2;
        const cv::Point2d centre = Through(h, {button.x + button.width / 2, middle});
        const double size = cv::norm(Through(h, {button.x, middle}) -
                                     Through(h, {button.x + button.width, middle}));
        const double coming = std::clamp((t - handFrom) / 0.5, 0.0, 1.0);
        if (t >= handFrom)
            DrawHand(picture, centre + cv::Point2d((1 - coming) * kClipWidth, 0), size);

        // A camera's lens and sensor: slightly soft, slightly noisy.
        cv::GaussianBlur(picture, picture, {0, 0}, 0.7);
        AddNoise(picture, random, 3);

        // The picture's number, one square a bit, on a strip of its own.
        cv::rectangle(picture, cv::Rect2d(0, 0, kStripWidth, kClipHeight),
                      cv::Scalar(128, 128, 128), cv::FILLED);
        for (int bit = 0; bit < kNumberBits; ++bit)
            cv::rectangle(picture,
                          cv::Rect2d(NumberSquareMiddle(bit) -
                                         cv::Point2d(kNumberSquare / 2, kNumberSquare / 2),
                                     cv::Size2d(kNumberSquare, kNumberSquare)),
                          (n >> bit) & 1 ? cv::Scalar(255, 255, 255) : cv::Scalar(0, 0, 0),
                          cv::FILLED);
        writer.write(picture);
        clip.homographies.push_back(h);
        clip.pageInView.push_back(inView);
        clip.handOn.push_back(coming >= 1);
    }
    return clip;
}

}  // namespace arbook::test
