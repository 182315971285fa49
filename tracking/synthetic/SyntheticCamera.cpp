/*
 * Draws test pages and the gray frames a camera would take of them, together with the truth to
 * check a tracker against. MakePage builds a page from a seed; a Camera draws its desk once, and
 * Shoot puts pages and fingers on a copy of it before adding light, blur, noise and compression.
 * The homography, corners and finger mask are recorded while drawing, and CoveredShare works from
 * them. Noisy shots advance the camera's random generator, so a shot's grain depends on the noisy
 * shots taken before it.
 */
#include "tracking/synthetic/SyntheticCamera.h"

#include <cmath>
#include <string>

#include <opencv2/calib3d.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

namespace arbook::tracking::synthetic {
namespace {

constexpr double kPageAspect = 1.414;
// The button columns of the printed books, as fractions of the page's width.
constexpr double kColumns[] = {0.035, 0.835};
// Fractions of the page's width too, not of its height. On a page 620 wide and 877 high the last
// row starts at 558.
constexpr double kRows[] = {0.24, 0.46, 0.68, 0.9};
constexpr double kButtonSide = 0.13;

// For a homography from Camera::Homography the divisor is the point's depth before the camera, so
// it must not be zero, and a point behind the camera would land mirrored.
cv::Point2d Apply(const cv::Matx33d& h, cv::Point2d p) {
    const cv::Vec3d q = h * cv::Vec3d(p.x, p.y, 1.0);
    return {q[0] / q[2], q[1] / q[2]};
}

// The fill goes down first, then the ring and letter over it. Coloured tells them apart by their
// grays, repainting what is brighter than 150 and dividing by 205, so a change of these shades has
// to be made there as well.
void DrawButton(cv::Mat& page, cv::Rect box, int index) {
    const cv::Point centre(box.x + box.width / 2, box.y + box.height / 2);
    const int side = box.width;
    cv::rectangle(page, box, cv::Scalar(70), std::max(1, side / 20));
    cv::circle(page, centre, side * 2 / 5, cv::Scalar(205), cv::FILLED, cv::LINE_AA);
    cv::circle(page, centre, side * 2 / 5, cv::Scalar(35), std::max(2, side / 12), cv::LINE_AA);
    // Marks in the corners, so that every part of the button carries print.
    const int mark = side / 7;
    for (const cv::Point corner :
         {cv::Point(box.x + mark, box.y + mark), cv::Point(box.x + side - 2 * mark, box.y + mark),
          cv::Point(box.x + mark, box.y + side - 2 * mark),
          cv::Point(box.x + side - 2 * mark, box.y + side - 2 * mark)})
        cv::rectangle(page, cv::Rect(corner, cv::Size(mark, mark)), cv::Scalar(50), cv::FILLED);
    const std::string letter(1, static_cast<char>('A' + index % 26));
    const double scale = side / 40.0;
    int baseline = 0;
    const cv::Size text =
        cv::getTextSize(letter, cv::FONT_HERSHEY_DUPLEX, scale, std::max(1, side / 16), &baseline);
    // putText wants the text's bottom left corner, hence half the width to the left and half the
    // height down from the centre.
    cv::putText(page, letter, centre + cv::Point(-text.width / 2, text.height / 2),
                cv::FONT_HERSHEY_DUPLEX, scale, cv::Scalar(20), std::max(1, side / 16),
                cv::LINE_AA);
}

// The page as a printer puts it on paper: tones pressed between the paper's white and the ink's
// darkest, the ink's spread softening the finest detail, on a white sheet with margins. Also the
// shift from the sheet's pixels to the page's.
cv::Mat PrintedSheet(const cv::Mat& page, double margin, cv::Matx33d& sheetToPage) {
    constexpr double kPaper = 246.0;
    constexpr double kInk = 28.0;
    cv::Mat toned;
    cv::GaussianBlur(page, toned, cv::Size(), 0.35 * page.cols / 620.0);
    cv::Mat lookup(1, 256, CV_8U);
    // Black becomes 28 and white 246. The exponent darkens the middle tones: 128 becomes 127,
    // where a straight line would give 137.
    for (int v = 0; v < 256; ++v)
        lookup.at<unsigned char>(v) =
            cv::saturate_cast<unsigned char>(kInk + (kPaper - kInk) * std::pow(v / 255.0, 1.15));
    cv::LUT(toned, lookup, toned);
    const int border = static_cast<int>(std::lround(margin * page.cols));
    cv::Mat sheet;
    cv::copyMakeBorder(toned, sheet, border, border, border, border, cv::BORDER_CONSTANT,
                       cv::Scalar(kPaper));
    // With a margin of 0.05 a page 620 wide gets a border of 31 pixels, and the sheet's pixel (31,
    // 31) is the page's (0, 0).
    sheetToPage = cv::Matx33d(1.0, 0.0, -border, 0.0, 1.0, -border, 0.0, 0.0, 1.0);
    return sheet;
}

// Draws the page (on its sheet, when it has one) into the image through its homography.
void DrawPage(cv::Mat& image, const cv::Mat& page, const cv::Matx33d& homography,
              double widthFraction, double sheetMargin) {
    cv::Mat source = page;
    cv::Matx33d toFrame = homography;
    // A negative margin draws the bare page; zero still tones it like print, but adds no border.
    if (sheetMargin >= 0.0) {
        cv::Matx33d sheetToPage;
        source = PrintedSheet(page, sheetMargin, sheetToPage);
        toFrame = toFrame * sheetToPage;
    }
    // Halve the page until it is about the size it shows, so that the warp does not alias.
    double shown = widthFraction * image.cols / page.cols;
    // A page 620 wide shown over a fifth of a 640-pixel frame starts at 0.206 and is halved twice,
    // to 0.826. The bound on the columns keeps a tiny page from shrinking away.
    while (shown < 0.5 && source.cols > 64) {
        cv::pyrDown(source, source);
        // A halved pixel x is centred on the larger picture's pixel 2x.
        toFrame = toFrame * cv::Matx33d(2.0, 0.0, 0.0, 0.0, 2.0, 0.0, 0.0, 0.0, 1.0);
        shown *= 2.0;
    }
    cv::warpPerspective(source, image, cv::Mat(toFrame), image.size(), cv::INTER_LINEAR,
                        cv::BORDER_TRANSPARENT);
}

}  // namespace

// The seed settles the shapes, the name and the title, so a page can be made again from its number
// with the same build. A draw added or moved in the loop changes the shapes that follow. More than
// eight buttons are cut to eight, the places there are.
TargetPage MakePage(std::uint32_t seed, int width, int buttons) {
    std::mt19937 random(seed);
    auto uniform = [&random](double low, double high) {
        return std::uniform_real_distribution<double>(low, high)(random);
    };
    const int height = static_cast<int>(std::lround(width * kPageAspect));
    TargetPage page;
    page.name = "page" + std::to_string(seed);
    page.page = cv::Mat(height, width, CV_8UC1, cv::Scalar(238));

    // The picture between the button columns: shapes of many sizes and shades.
    const cv::Rect art(static_cast<int>(0.19 * width), static_cast<int>(0.17 * width),
                       static_cast<int>(0.62 * width), height - static_cast<int>(0.22 * width));
    // A view into the page's own pixels: drawing here paints the page, and shapes are clipped at
    // the view's edge. At width 620 it spans 117 to 501, between button columns that end at 101
    // and start at 517.
    cv::Mat picture = page.page(art);
    for (int i = 0; i < 140; ++i) {
        const cv::Point centre(static_cast<int>(uniform(0, art.width)),
                               static_cast<int>(uniform(0, art.height)));
        const int size = static_cast<int>(uniform(0.01, 0.08) * width);
        const cv::Scalar shade(uniform(10, 220));
        const int thickness = uniform(0, 1) < 0.6 ? cv::FILLED : std::max(1, size / 6);
        switch (i % 4) {
            case 0:
                cv::circle(picture, centre, size, shade, thickness, cv::LINE_AA);
                break;
            case 1:
                cv::rectangle(picture, cv::Rect(centre, cv::Size(size, size * 2 / 3)), shade,
                              thickness);
                break;
            case 2:
                cv::ellipse(picture, centre, cv::Size(size, size / 2), uniform(0, 180), 0, 360,
                            shade, thickness, cv::LINE_AA);
                break;
            default:
                cv::line(picture, centre,
                         centre + cv::Point(static_cast<int>(uniform(-2, 2) * size),
                                            static_cast<int>(uniform(-2, 2) * size)),
                         shade, std::max(1, size / 5), cv::LINE_AA);
        }
    }
    const std::string title = "Page " + std::to_string(seed);
    cv::putText(page.page, title,
                cv::Point(static_cast<int>(0.2 * width), static_cast<int>(0.12 * width)),
                cv::FONT_HERSHEY_TRIPLEX, width / 300.0, cv::Scalar(25), std::max(1, width / 200),
                cv::LINE_AA);

    const int side = static_cast<int>(kButtonSide * width);
    // Buttons fill the rows from left to right: number 5 goes to column 1, row 2, which at width
    // 620 is the pixel (517, 421).
    for (int i = 0; i < buttons && i < 8; ++i) {
        const double x = kColumns[i % 2] * width;
        const double y = kRows[i / 2] * width;
        const cv::Rect box(static_cast<int>(x), static_cast<int>(y), side, side);
        DrawButton(page.page, box, i);
        // The area is taken from the whole-pixel box and not from the column and row fractions, so
        // it matches what was drawn. Both axes are divided by the width, as InPagePixels expects.
        const auto across = static_cast<float>(width);
        page.buttons.push_back(
            {"Button" + std::to_string(i),
             {static_cast<float>(box.x) / across, static_cast<float>(box.y) / across,
              static_cast<float>(box.width) / across, static_cast<float>(box.height) / across}});
    }
    return page;
}

// The focal length equals the frame's width, which is also what a tracker takes when its
// focalLength is 0, so the two agree without being told. The desk uses up the first random
// numbers; changing its drawing changes the noise of later shots.
Camera::Camera(cv::Size frameSize, std::uint32_t seed)
    : size_(frameSize), focal_(frameSize.width), random_(seed) {
    // A cluttered desk: blotches and strokes, softly lit.
    desk_ = cv::Mat(frameSize, CV_8UC1, cv::Scalar(120));
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    for (int i = 0; i < 60; ++i) {
        const cv::Point a(static_cast<int>(unit(random_) * frameSize.width),
                          static_cast<int>(unit(random_) * frameSize.height));
        const cv::Point b = a + cv::Point(static_cast<int>((unit(random_) - 0.5) * 200),
                                          static_cast<int>((unit(random_) - 0.5) * 200));
        const cv::Scalar shade(60 + 130 * unit(random_));
        if (i % 2 == 0) {
            cv::rectangle(desk_, a, b, shade, cv::FILLED);
        } else {
            cv::line(desk_, a, b, shade, 1 + static_cast<int>(6 * unit(random_)), cv::LINE_AA);
        }
    }
    cv::GaussianBlur(desk_, desk_, cv::Size(), 1.5);
}

// Moves the page's middle to the origin, turns it, sets it before the camera and projects it, so
// that tilt and roll leave the middle at view.centre. A page 620 wide at half of a 640-pixel frame
// needs a distance of 640 * 620 / 320 = 1240; seen face on it is then 640 * 620 / 1240 = 320
// pixels wide. widthFraction must be above zero.
cv::Matx33d Camera::Homography(const View& view, cv::Size pageSize) const {
    const double radians = CV_PI / 180.0;
    const cv::Vec3d axis(std::cos(view.tiltDirection * radians),
                         std::sin(view.tiltDirection * radians), 0.0);
    cv::Matx33d tilt;
    cv::Rodrigues(axis * (view.tiltDegrees * radians), tilt);
    const double c = std::cos(view.rollDegrees * radians);
    const double s = std::sin(view.rollDegrees * radians);
    // Roll turns the page in its own plane first; the tilt axis stays fixed to the camera. With
    // direction 0 the axis is horizontal, and a positive tilt moves the bottom of an unrolled page
    // away.
    const cv::Matx33d rotation = tilt * cv::Matx33d(c, -s, 0.0, s, c, 0.0, 0.0, 0.0, 1.0);
    const double distance = focal_ * pageSize.width / (view.widthFraction * size_.width);
    const cv::Vec3d translation(
        distance * (view.centre.x * size_.width - size_.width / 2.0) / focal_,
        distance * (view.centre.y * size_.height - size_.height / 2.0) / focal_, distance);
    const cv::Matx33d camera(focal_, 0.0, size_.width / 2.0, 0.0, focal_, size_.height / 2.0, 0.0,
                             0.0, 1.0);
    // Page points have z = 0, so the rotation's third column drops out and the translation takes
    // its place.
    const cv::Matx33d plane(rotation(0, 0), rotation(0, 1), translation[0], rotation(1, 0),
                            rotation(1, 1), translation[1], rotation(2, 0), rotation(2, 1),
                            translation[2]);
    const cv::Matx33d centred(1.0, 0.0, -pageSize.width / 2.0, 0.0, 1.0, -pageSize.height / 2.0,
                              0.0, 0.0, 1.0);
    return camera * plane * centred;
}

Frame Camera::Shoot(const cv::Mat& page, const Shot& shot) {
    Frame frame;
    cv::Mat image = desk_.clone();
    frame.fingers = cv::Mat::zeros(size_, CV_8U);
    if (shot.pageInFrame) {
        frame.homography = Homography(shot.view, page.size());
        frame.pageVisible = true;
        const double w = page.cols;
        const double h = page.rows;
        for (const cv::Point2d corner :
             {cv::Point2d(0, 0), cv::Point2d(w, 0), cv::Point2d(w, h), cv::Point2d(0, h)})
            frame.corners.push_back(Apply(frame.homography, corner));
        if (shot.deskMoves) {
            // The desk's picture spread under the page, three page widths across it.
            const double across = 3.0 * w / size_.width;
            // Centres the desk on the page: across, it runs from one page width left of the page
            // to one page width right of it. Going through the page's homography makes it move
            // with the page.
            const cv::Matx33d deskToPage(across, 0.0, -w * 1.0, 0.0, across,
                                         h / 2.0 - across * size_.height / 2.0, 0.0, 0.0, 1.0);
            cv::warpPerspective(desk_, image, cv::Mat(frame.homography * deskToPage), size_,
                                cv::INTER_LINEAR, cv::BORDER_REFLECT);
        }
        // The other pages go down first, so the tracked page covers them where they overlap.
        for (const OtherPage& other : shot.others)
            DrawPage(image, other.page, Homography(other.view, other.page.size()),
                     other.view.widthFraction, shot.sheetMargin);
        DrawPage(image, page, frame.homography, shot.view.widthFraction, shot.sheetMargin);

        for (const Finger& finger : shot.fingers) {
            const cv::Point2d tip = Apply(frame.homography, finger.tip);
            const double across = cv::norm(
                Apply(frame.homography, finger.tip + cv::Point2d(finger.width, 0.0)) - tip);
            const double radians = finger.fromDegrees * CV_PI / 180.0;
            // The angle is used in the frame as it stands, so a finger keeps its direction when
            // the page rolls; its tip and width do follow the page.
            const cv::Point2d root =
                tip + 2000.0 * cv::Point2d(std::cos(radians), std::sin(radians));
            // Rounder in the middle: lighter bands towards the finger's axis.
            constexpr double kBands[][2] = {
                {1.0, 150.0}, {0.75, 170.0}, {0.5, 188.0}, {0.25, 200.0}};
            for (const auto& band : kBands) {
                const int thickness = std::max(1, static_cast<int>(across * band[0]));
                cv::line(image, cv::Point(cvRound(tip.x), cvRound(tip.y)),
                         cv::Point(cvRound(root.x), cvRound(root.y)), cv::Scalar(band[1]),
                         thickness, cv::LINE_AA);
            }
            cv::line(frame.fingers, cv::Point(cvRound(tip.x), cvRound(tip.y)),
                     cv::Point(cvRound(root.x), cvRound(root.y)), cv::Scalar(255),
                     std::max(1, static_cast<int>(across)));
        }
    }

    cv::Mat light;
    image.convertTo(light, CV_32F, shot.gain, shot.offset);
    // The edge is placed on the page, so without a page there is none. Two projected points are
    // enough to fix it, since a homography keeps straight lines straight.
    if (shot.shadow && shot.pageInFrame) {
        const Shadow& shadow = *shot.shadow;
        const double radians = shadow.degrees * CV_PI / 180.0;
        const cv::Point2d along(std::cos(radians), std::sin(radians));
        const cv::Point2d a = Apply(frame.homography, shadow.through);
        const cv::Point2d b = Apply(frame.homography, shadow.through + 100.0 * along);
        cv::Point2d normal(-(b - a).y, (b - a).x);
        normal *= 1.0 / cv::norm(normal);
        cv::Mat factor(size_, CV_32F);
        for (int y = 0; y < size_.height; ++y) {
            float* row = factor.ptr<float>(y);
            for (int x = 0; x < size_.width; ++x) {
                // Frame pixels from the edge, as `normal` has length one. One pixel into the dark
                // side t is 0.75, and a darkness of 0.6 leaves 0.7 of the light.
                const double side = (cv::Point2d(x, y) - a).dot(normal);
                // A soft edge a few pixels wide.
                const double t = std::clamp(0.5 + side / 4.0, 0.0, 1.0);
                row[x] = static_cast<float>(1.0 - t * (1.0 - shadow.darkness));
            }
        }
        light = light.mul(factor);
    }
    if (shot.blurLength > 1.0) {
        const int k = static_cast<int>(std::ceil(shot.blurLength)) | 1;
        cv::Mat kernel = cv::Mat::zeros(k, k, CV_32F);
        const double radians = shot.blurDegrees * CV_PI / 180.0;
        const cv::Point2d half =
            0.5 * shot.blurLength * cv::Point2d(std::cos(radians), std::sin(radians));
        const cv::Point2d mid(k / 2, k / 2);
        cv::line(kernel, cv::Point(cvRound((mid - half).x), cvRound((mid - half).y)),
                 cv::Point(cvRound((mid + half).x), cvRound((mid + half).y)), cv::Scalar(1.0), 1,
                 cv::LINE_AA);
        kernel /= cv::sum(kernel)[0];
        cv::filter2D(light, light, -1, kernel);
    }
    if (shot.noise > 0.0) {
        cv::Mat noise(size_, CV_32F);
        // Seeds OpenCV's generator from the camera's own, so cameras with equal seeds and the same
        // sequence of shots give the same grain. This overwrites the generator's state for other
        // users on the thread.
        cv::theRNG().state = random_();
        cv::randn(noise, 0.0, shot.noise);
        light += noise;
    }
    light.convertTo(frame.image, CV_8U);
    // Compression comes last, so its artefacts arise from the finished picture, grain included.
    if (shot.jpegQuality > 0) {
        std::vector<unsigned char> coded;
        cv::imencode(".jpg", frame.image, coded, {cv::IMWRITE_JPEG_QUALITY, shot.jpegQuality});
        frame.image = cv::imdecode(coded, cv::IMREAD_GRAYSCALE);
    }
    return frame;
}

// Compares the button's whole square, not its circle, with the finger mask, in frame pixels: 900
// of 1200 give 0.75. What lies outside the frame is not counted, and a button wholly outside gives
// 0.
double CoveredShare(const Frame& frame, const TargetPage& page, std::size_t button) {
    if (!frame.pageVisible) return 0.0;
    const cv::Rect2f a = InPagePixels(page.buttons.at(button).area, page.page.cols);
    std::vector<cv::Point> outline;
    for (const cv::Point2d corner :
         {cv::Point2d(a.x, a.y), cv::Point2d(a.x + a.width, a.y),
          cv::Point2d(a.x + a.width, a.y + a.height), cv::Point2d(a.x, a.y + a.height)}) {
        const cv::Point2d p = Apply(frame.homography, corner);
        outline.emplace_back(cvRound(p.x), cvRound(p.y));
    }
    cv::Mat area = cv::Mat::zeros(frame.fingers.size(), CV_8U);
    cv::fillConvexPoly(area, outline, 255);
    const int whole = cv::countNonZero(area);
    if (whole == 0) return 0.0;
    cv::Mat hidden;
    cv::bitwise_and(area, frame.fingers, hidden);
    return static_cast<double>(cv::countNonZero(hidden)) / whole;
}

// The tip rests on the button's centre with a radius of 0.7 of its side, while the corners are
// 0.707 away, so nearly the whole button is hidden whichever side the finger comes from.
Finger Camera::Covering(const TargetPage& page, std::size_t button, double fromDegrees) {
    const cv::Rect2f area = InPagePixels(page.buttons.at(button).area, page.page.cols);
    const cv::Point2d centre(area.x + area.width / 2.0, area.y + area.height / 2.0);
    return {centre, 1.4 * area.width, fromDegrees};
}

Finger Camera::Beside(const TargetPage& page, std::size_t button, double fromDegrees) {
    // Towards the middle of the page, its edge just clear of the button's.
    const cv::Rect2f area = InPagePixels(page.buttons.at(button).area, page.page.cols);
    Finger beside = Covering(page, button, fromDegrees);
    // A button in the left half sends the finger right, one in the right half left. For a button
    // spanning 21 to 101 the tip moves from 61 to 165, and the finger, 112 wide, has its near edge
    // at 109, clear by 8. A finger that comes from the button's own side still crosses it.
    beside.tip.x += (area.x < page.page.cols / 2.0 ? 1.0 : -1.0) * 1.3 * area.width;
    return beside;
}

}  // namespace arbook::tracking::synthetic
