// The printed pages: their art agrees with the page table (a button printed where the tracker
// looks for it, a leader line from each button to its part that no other button lies on), the
// tracker finds each rendered page among the others and judges its buttons, and the build
// renders them into the bundle and into the printable PDFs.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <nlohmann/json.hpp>
#include <opencv2/imgcodecs.hpp>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "tracking/PageTracker.h"
#include "tracking/Pose.h"
#include "tracking/synthetic/SyntheticCamera.h"

namespace arbook {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// kSource is the checked-in content and kBuilt the folder the build wrote. The page table and the
// SVG art are read from the first, the PNG and PDF results from the second.
const fs::path kSource = fs::path(ARBOOK_SOURCE_DIR) / "content/books";
const fs::path kBuilt = ARBOOK_CONTENT_DIR;
// Heights are scaled by this width as well, because the table measures both directions in page
// widths. The bottom edge of a 1240 by 1754 page is therefore at about 1.4145 in the table, not at
// 1.
constexpr double kPageWidth = 1240;  // px: a page is 1 wide in the table, 1240 px in its art

// A file that cannot be opened reads as an empty string rather than throwing, so each test asserts
// on the contents before relying on them.
std::string ReadAll(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

json Pages() {
    return json::parse(ReadAll(kSource / "pages.json")).at("pages");
}

// "pages/Heart.png" is drawn in "art/pages/Heart.svg".
fs::path ArtOf(const std::string& picture) {
    return kSource / "art" / fs::path(picture).replace_extension(".svg");
}

struct Disc {
    double cx = 0, cy = 0, r = 0;
};

using Attributes = std::map<std::string, std::string>;

// The attributes of every element of the given class, in the order they are drawn.
std::vector<std::pair<std::string, Attributes>> ElementsOfClass(const std::string& svg,
                                                                const std::string& cls) {
    static const std::regex attribute(R"re(([\w:-]+)="([^"]*)")re");
    std::vector<std::pair<std::string, Attributes>> found;
    for (std::size_t open = svg.find('<'); open != std::string::npos;
         open = svg.find('<', open + 1)) {
        const std::string tag = svg.substr(open, svg.find('>', open) - open);
        Attributes attributes;
        for (std::sregex_iterator it(tag.begin(), tag.end(), attribute), end; it != end; ++it)
            attributes[(*it)[1]] = (*it)[2];
        if (attributes["class"] == cls) found.emplace_back(tag, attributes);
    }
    return found;
}

// Every element of class "button" by its id; a button that is not a circle is reported as such.
std::map<std::string, Disc> ButtonDiscs(const std::string& svg) {
    std::map<std::string, Disc> discs;
    for (auto& [tag, attributes] : ElementsOfClass(svg, "button")) {
        const std::string& id = attributes["id"];
        EXPECT_EQ(tag.rfind("<circle", 0), 0u) << "button " << id << " is not a circle";
        EXPECT_FALSE(discs.count(id)) << "button " << id << " is drawn twice";
        discs[id] = {std::stod(attributes["cx"]), std::stod(attributes["cy"]),
                     std::stod(attributes["r"])};
    }
    return discs;
}

TEST(PageArt, DrawsEachPrintedButtonOfTheTableAtItsAreaAndNoOther) {
    const json pages = Pages();
    // Fixing the count keeps the loop from passing on an empty or shortened table. Adding a page
    // means changing this number.
    ASSERT_EQ(pages.size(), 17u);
    for (const auto& page : pages) {
        const fs::path art = ArtOf(page.at("picture"));
        SCOPED_TRACE(art.string());
        const std::string svg = ReadAll(art);
        ASSERT_FALSE(svg.empty());
        // With this view box one SVG unit is one pixel of the page, which is what lets the
        // circle's numbers be compared with the scaled table below.
        EXPECT_NE(svg.find(R"(viewBox="0 0 1240 1754")"), std::string::npos);
        auto discs = ButtonDiscs(svg);
        for (const auto& button : page.at("buttons")) {
            const std::string field = button.at("field");
            SCOPED_TRACE(field);
            const auto found = discs.find(field);
            ASSERT_NE(found, discs.end()) << "no disc";
            const Disc disc = found->second;
            const auto& area = button.at("area");
            // The table gives the top left corner and the width of the square around the button,
            // while the circle gives its centre and radius. An area of 0.1, 0.2, 0.05 becomes 124,
            // 248, 62 px and fits a circle with cx 155, cy 279 and r 31. Each value may be off by
            // 1 px.
            EXPECT_NEAR(disc.cx - disc.r, area[0].get<double>() * kPageWidth, 1.0);
            EXPECT_NEAR(disc.cy - disc.r, area[1].get<double>() * kPageWidth, 1.0);
            EXPECT_NEAR(2 * disc.r, area[2].get<double>() * kPageWidth, 1.0);
            // Matched discs are taken out, so whatever remains after the loop is drawn but not in
            // the table. A field listed twice on a page would find no disc the second time.
            discs.erase(found);
        }
        for (const auto& [id, disc] : discs)
            ADD_FAILURE() << "a button the table does not have: " << id;
    }
}

struct Point {
    double x = 0, y = 0;
};

std::vector<Point> PolylinePoints(const std::string& points) {
    std::vector<Point> out;
    std::istringstream in(points);
    for (std::string pair; in >> pair;) {
        const std::size_t comma = pair.find(',');
        out.push_back({std::stod(pair.substr(0, comma)), std::stod(pair.substr(comma + 1))});
    }
    return out;
}

// Where a printed button lies on its page's art, in the art's pixels: its square, and around it
// what belongs to it in print (the dashed ring, and the label under it).
struct Printed {
    double left = 0, top = 0, side = 0;
    bool Inside(Point p, double grow = 0.0, double below = 0.0) const {
        return p.x > left - grow && p.x < left + side + grow && p.y > top - grow &&
               p.y < top + side + below;
    }
};
constexpr double kRing = 14;   // px: the dashed ring around a button
constexpr double kLabel = 95;  // px: from a button's square down to its label's lower edge
constexpr double kBadge = 25;  // px: the numbered badge a leader line ends in

TEST(PageArt, LeadsALineFromEachButtonToItsPartPastNoOtherButton) {
    for (const auto& page : Pages()) {
        const fs::path art = ArtOf(page.at("picture"));
        SCOPED_TRACE(art.string());
        const std::string svg = ReadAll(art);
        std::map<std::string, std::vector<Point>> leaders;
        for (auto& [tag, attributes] : ElementsOfClass(svg, "leader")) {
            const std::string& button = attributes["data-button"];
            EXPECT_FALSE(leaders.count(button)) << "two leader lines for " << button;
            leaders[button] = PolylinePoints(attributes["points"]);
        }
        std::map<std::string, Printed> printed;
        double middleLeft = 0, middleRight = kPageWidth;  // between the two columns of buttons
        for (const auto& button : page.at("buttons")) {
            const auto& area = button.at("area");
            const Printed at{area[0].get<double>() * kPageWidth, area[1].get<double>() * kPageWidth,
                             area[2].get<double>() * kPageWidth};
            printed[button.at("field")] = at;
            if (at.left + at.side / 2 < kPageWidth / 2)
                middleLeft = std::max(middleLeft, at.left + at.side + kRing);
            else
                middleRight = std::min(middleRight, at.left - kRing);
        }
        for (const auto& [field, own] : printed) {
            SCOPED_TRACE(field);
            const auto found = leaders.find(field);
            ASSERT_NE(found, leaders.end()) << "no leader line";
            const std::vector<Point>& line = found->second;
            ASSERT_GE(line.size(), 2u);
            // It leaves the button at its middle height, from the side that faces the drawing.
            const bool leftColumn = own.left + own.side / 2 < kPageWidth / 2;
            EXPECT_NEAR(line.front().y, own.top + own.side / 2, 1.0);
            const double gap =
                leftColumn ? line.front().x - (own.left + own.side) : own.left - line.front().x;
            EXPECT_GE(gap, kRing - 1);
            EXPECT_LE(gap, 30);
            // Its badge lies on the drawing, clear of both columns of buttons.
            EXPECT_GT(line.back().x - kBadge, middleLeft);
            EXPECT_LT(line.back().x + kBadge, middleRight);
            EXPECT_GT(line.back().y - kBadge, 0);
            EXPECT_LT(line.back().y + kBadge, kPageWidth * 1.414);
            // No point of it lies on another button, its ring or its label, nor back on its own.
            for (std::size_t i = 0; i + 1 < line.size(); ++i) {
                const Point a = line[i], b = line[i + 1];
                const int steps = static_cast<int>(std::hypot(b.x - a.x, b.y - a.y) / 2) + 1;
                for (int k = 0; k <= steps; ++k) {
                    const double t = static_cast<double>(k) / steps;
                    const Point p{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
                    EXPECT_FALSE(own.Inside(p))
                        << "back over its own button at " << p.x << "," << p.y;
                    for (const auto& [other, at] : printed) {
                        if (other == field) continue;
                        EXPECT_FALSE(at.Inside(p, kRing, kLabel))
                            << "over " << other << " at " << p.x << "," << p.y;
                    }
                }
            }
            leaders.erase(found);
        }
        for (const auto& [button, line] : leaders)
            ADD_FAILURE() << "a leader line for a button the table does not have: " << button;
    }
}

// PNG stores its numbers with the high byte first: 00 00 04 D8 is 4 * 256 + 216 = 1240. The cast
// to unsigned char keeps bytes from 0x80 up from being sign-extended over the higher bits.
std::uint32_t BigEndian(const std::string& bytes, std::size_t at) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < 4; ++i)
        value = value << 8 | static_cast<unsigned char>(bytes.at(at + i));
    return value;
}

TEST(PageArt, IsRenderedIntoTheBuiltBundleAtPageSize) {
    for (const auto& page : Pages()) {
        const fs::path picture = kBuilt / page.at("picture").get<std::string>();
        SCOPED_TRACE(picture.string());
        // symlink_status does not follow links, so a link to a picture elsewhere fails: the bundle
        // has to hold the file itself.
        ASSERT_TRUE(fs::is_regular_file(fs::symlink_status(picture)));
        const std::string png = ReadAll(picture);
        // A PNG begins with an 8-byte signature, a 4-byte chunk length and the chunk type IHDR at
        // 12, then the width at 16 and the height at 20. These 24 bytes are all the test reads.
        ASSERT_GE(png.size(), 24u);
        ASSERT_EQ(png.substr(12, 4), "IHDR");
        EXPECT_EQ(BigEndian(png, 16), 1240u);
        EXPECT_EQ(BigEndian(png, 20), 1754u);
    }
}

// The drawing is the tracker's texture: among all the built pages, each one seen at a slant is
// found where it is, and the drawing beside its buttons, leader lines and all, presses none.
TEST(PageArt, EachBuiltPageIsFoundAmongTheOthersAndItsDrawingPressesNoButton) {
    std::vector<tracking::TargetPage> targets;
    for (const auto& page : Pages()) {
        tracking::TargetPage target;
        target.name = page.at("name");
        const fs::path picture = kBuilt / page.at("picture").get<std::string>();
        target.page = cv::imread(picture.string(), cv::IMREAD_GRAYSCALE);
        ASSERT_FALSE(target.page.empty()) << picture;
        for (const auto& button : page.at("buttons")) {
            const auto& area = button.at("area");
            target.buttons.push_back(
                {button.at("field"), ButtonArea::Square(area[0].get<float>(), area[1].get<float>(),
                                                        area[2].get<float>())});
        }
        targets.push_back(std::move(target));
    }
    tracking::PageTracker all;
    for (const auto& target : targets) all.AddTarget(target);
    tracking::synthetic::Camera camera(cv::Size(640, 480), 24);
    tracking::synthetic::Shot slant;
    slant.view.tiltDegrees = 35;
    slant.view.tiltDirection = 40;
    slant.view.rollDegrees = 12;
    slant.view.widthFraction = 0.3;  // the whole page in the frame, so its buttons are judged
    for (std::size_t t = 0; t < targets.size(); ++t) {
        const tracking::TargetPage& target = targets[t];
        SCOPED_TRACE(target.name);
        const cv::Size2d size(target.page.cols, target.page.rows);
        tracking::synthetic::Frame frame;
        std::vector<tracking::TargetReport> reports;
        // The camera turns away from the page before, which is predicted for 10 frames, then
        // finds this one.
        tracking::synthetic::Shot away = slant;
        away.pageInFrame = false;
        for (int f = 0; f < 11; ++f) all.Process(camera.Shoot(target.page, away).image);
        for (int f = 0; f < 2; ++f) {
            frame = camera.Shoot(target.page, slant);
            reports = all.Process(frame.image);
        }
        ASSERT_EQ(reports.size(), targets.size());
        ASSERT_EQ(reports[t].status, TargetStatus::Tracked);
        const auto corners = tracking::ProjectCorners(reports[t].pose.homography, size);
        for (std::size_t c = 0; c < 4; ++c) EXPECT_LT(cv::norm(corners[c] - frame.corners[c]), 5.0);

        for (int f = 0; f < 10; ++f) {  // the drawing beside the buttons presses none of them
            const tracking::TargetReport report =
                all.Process(camera.Shoot(target.page, slant).image)[t];
            ASSERT_EQ(report.status, TargetStatus::Tracked);
            for (std::size_t b = 0; b < target.buttons.size(); ++b)
                EXPECT_FALSE(report.covered[b]) << target.buttons[b].name << " on frame " << f;
        }
    }
}

// The sizes of a PDF's pages, in points, from their media boxes.
std::vector<std::pair<double, double>> SheetSizes(const std::string& pdf) {
    std::vector<std::pair<double, double>> sizes;
    const std::string key = "/MediaBox [";
    for (std::size_t at = pdf.find(key); at != std::string::npos; at = pdf.find(key, at + 1)) {
        // 64 characters are room enough for four numbers, and reading stops after the fourth,
        // before the closing bracket. The box is left, bottom, right, top, so the size is a
        // difference of corners.
        std::istringstream box(pdf.substr(at + key.size(), 64));
        double left = 0, bottom = 0, right = 0, top = 0;
        box >> left >> bottom >> right >> top;
        sizes.emplace_back(right - left, top - bottom);
    }
    return sizes;
}

// Counts page objects by their type entry. "/Type /Pages", a node of the page tree, begins with
// the same text, so one more character is compared to leave it out.
std::size_t PageObjects(const std::string& pdf) {
    std::size_t pages = 0;
    const std::string key = "/Type /Page";
    for (std::size_t at = pdf.find(key); at != std::string::npos; at = pdf.find(key, at + 1))
        if (pdf.compare(at, key.size() + 1, key + "s") != 0) ++pages;
    return pages;
}

TEST(PrintablePages, HoldTheHowToSheetAndEveryPageOnSheetsOfTheirPaper) {
    // One sheet for each page of the table, plus the how-to sheet.
    const std::size_t sheets = Pages().size() + 1;
    const struct {
        const char* file;
        double width, height;  // points
    } cases[] = {{"pages-a4.pdf", 595.28, 841.89}, {"pages-letter.pdf", 612, 792}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        const std::string pdf = ReadAll(kBuilt / "printable" / c.file);
        // rfind from position 0 can match only at the start. A PDF that was not built reads as
        // empty and stops here.
        ASSERT_EQ(pdf.rfind("%PDF-", 0), 0u);
        EXPECT_EQ(PageObjects(pdf), sheets);
        const auto sizes = SheetSizes(pdf);
        EXPECT_EQ(sizes.size(), sheets);
        for (const auto& [width, height] : sizes) {
            EXPECT_NEAR(width, c.width, 0.5);
            EXPECT_NEAR(height, c.height, 0.5);
        }
    }
}

}  // namespace
}  // namespace arbook
