// A video file through the camera feed, as the window plays it: each frame's Advance returns with
// the picture due at the frame's time tracked, so that what a script sees does not hang on how
// fast the machine tracks. Its clock starts with the first pages looked for. The clip films the
// bundle's skull page on a desk with a hand coming to rest on its lower jaw's button; the tracker's
// reports are checked against the clip's truth.

#include "desktop/camera/CameraFeed.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "desktop/camera/feed/CameraPose.h"
#include "tests/desktop/camera/PageClip.h"
#include "tests/support/TempFolder.h"

namespace arbook {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// The number a picture carries in its strip, or -1.
int NumberOf(const QImage& picture) {
    int number = 0;
    for (int bit = 0; bit < test::kNumberBits; ++bit) {
        const cv::Point2d middle = test::NumberSquareMiddle(bit);
        const int gray =
            qGray(picture.pixel(static_cast<int>(middle.x), static_cast<int>(middle.y)));
        if (gray > 60 && gray < 196) return -1;
        if (gray >= 196) number |= 1 << bit;
    }
    return number;
}

TEST(CameraFeed, AFileTracksThePictureDueAtEachFrameAndSeesThePageAndTheFingerOnIt) {
    const fs::path bundle = ARBOOK_CONTENT_DIR;
    PageToFind skull{"SkullPage", bundle / "pages/Skull.png", {}};
    ButtonArea mandible;
    const json table = json::parse(std::ifstream(bundle / "pages.json"));
    for (const json& page : table["pages"])
        if (page["name"] == "SkullPage")
            for (const json& button : page["buttons"]) {
                const ButtonArea area = ButtonArea::Square(button["area"][0].get<float>(),
                                                           button["area"][1].get<float>(),
                                                           button["area"][2].get<float>());
                skull.buttons.push_back({button["field"].get<std::string>(), area});
                if (button["field"] == "MandibleButton") mandible = area;
            }
    ASSERT_EQ(skull.buttons.size(), 7u);
    const std::size_t jaw = 4;
    ASSERT_EQ(skull.buttons[jaw].name, "MandibleButton");

    // The page picture itself as the sheet, printed without margins, at about the size the
    // camera sees it.
    test::Sheet sheet;
    cv::resize(cv::imread(skull.picture.string()), sheet.picture, {440, 622}, 0, 0, cv::INTER_AREA);
    sheet.page = {0, 0, sheet.picture.cols, sheet.picture.rows};
    test::TempFolder work;
    const fs::path file = work.Path() / "page.avi";
    const double focal = CameraLens::Typical(test::kClipWidth, test::kClipHeight).focal;
    const test::PageClip clip = test::MakeClip(file, sheet, mandible, 4.6, 2.6, focal);
    ASSERT_EQ(clip.homographies.size(), 69u);

    Result<std::unique_ptr<CameraFeed>> opened = CameraFeed::Open(file.string(), true);
    ASSERT_TRUE(opened) << opened.Error();
    const std::unique_ptr<CameraFeed> feed = std::move(*opened);
    // Frames with no page to look for (the home screen) leave the file at its first picture.
    for (int frame = 1; frame <= 120; ++frame) {
        feed->Advance(1.0 / 60);
        ASSERT_NE(feed->Latest(), nullptr);
        ASSERT_EQ(NumberOf(feed->Latest()->picture), 0) << "frame " << frame;
    }
    const std::uint64_t pages = feed->LookFor({skull});

    // Frames of a script, 1/60 s each, past the clip's end.
    double clock = 0;
    int tracked = 0, inView = 0;
    double cornerError = 0;
    for (int frame = 1; frame <= 300; ++frame) {
        clock += 1.0 / 60;
        feed->Advance(1.0 / 60);
        const auto due = std::min(static_cast<int>(std::floor(clock * test::kClipRate)), 68);
        const std::shared_ptr<const CameraShot> shot = feed->Latest();
        ASSERT_NE(shot, nullptr);
        SCOPED_TRACE("frame " + std::to_string(frame) + ", picture " + std::to_string(due));
        ASSERT_EQ(NumberOf(shot->picture), due) << "the picture due is the one tracked";
        ASSERT_EQ(shot->pages, pages);
        ASSERT_EQ(shot->reports.size(), 1u);
        const PageReport& report = shot->reports[0];
        const auto n = static_cast<std::size_t>(due);
        const bool posed = report.status == TargetStatus::Tracked;
        if (due < 6) {
            EXPECT_FALSE(posed) << "no page on the desk alone";
        }
        if (!clip.pageInView[n]) continue;
        ++inView;
        if (!posed) continue;
        ++tracked;
        ASSERT_TRUE(report.sight.has_value()) << "a tracked page is seen from in front of it";
        // Where the tracker puts the page's corners, against where the clip drew them.
        const std::array<float, 9>& seen = report.sight->pose.homography;
        const cv::Matx33d pageToPicture(seen[0], seen[1], seen[2], seen[3], seen[4], seen[5],
                                        seen[6], seen[7], seen[8]);
        double off = 0;
        for (const cv::Point2d corner : {cv::Point2d(0, 0), cv::Point2d(1, 0),
                                         cv::Point2d(1, clip.aspect), cv::Point2d(0, clip.aspect)})
            off += cv::norm(test::Through(pageToPicture, corner) -
                            test::Through(clip.homographies[n], corner)) /
                   4;
        EXPECT_LT(off, 6) << "mean corner error in pixels";
        cornerError += off;
        // No button is covered before the finger; with it, only the lower jaw's.
        for (std::size_t b = 0; b < report.covered.size(); ++b)
            if (!clip.handOn[n] || b != jaw) {
                EXPECT_FALSE(report.covered[b]) << skull.buttons[b].name;
            }
    }
    EXPECT_EQ(tracked, inView) << "the page is tracked in every picture that shows it whole";
    RecordProperty("meanCornerError", std::to_string(cornerError / std::max(tracked, 1)));

    // The last picture stays, the finger on the button.
    const std::shared_ptr<const CameraShot> last = feed->Latest();
    ASSERT_EQ(last->reports.size(), 1u);
    EXPECT_EQ(last->reports[0].status, TargetStatus::Tracked);
    EXPECT_TRUE(last->reports[0].covered.at(jaw));
    // Pages asked for after the end are looked for in it by the next frame.
    const std::uint64_t again = feed->LookFor({skull});
    feed->Advance(1.0 / 60);
    EXPECT_EQ(feed->Latest()->pages, again);
    EXPECT_EQ(NumberOf(feed->Latest()->picture), 68);
}

}  // namespace
}  // namespace arbook
