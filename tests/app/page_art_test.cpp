// The printed pages: their art agrees with the page table (a button printed where the tracker
// looks for it), and the build renders them into the bundle and into the printable PDFs.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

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

// Every element of class "button" by its id; a button that is not a circle is reported as such.
std::map<std::string, Disc> ButtonDiscs(const std::string& svg) {
    // Matches name="value" pairs in double quotes only. The name may hold hyphens and colons, so
    // stroke-width is read as one name and not as width.
    static const std::regex attribute(R"re(([\w:-]+)="([^"]*)")re");
    std::map<std::string, Disc> discs;
    for (std::size_t open = svg.find('<'); open != std::string::npos;
         open = svg.find('<', open + 1)) {
        // The tag's text runs from its '<' up to, but not including, the next '>'. Closing tags
        // pass through here too and are dropped below for having no class.
        const std::string tag = svg.substr(open, svg.find('>', open) - open);
        std::map<std::string, std::string> attributes;
        for (std::sregex_iterator it(tag.begin(), tag.end(), attribute), end; it != end; ++it)
            attributes[(*it)[1]] = (*it)[2];
        // Indexing the map adds an empty value for an absent attribute, so elements without a
        // class are skipped here. The class must be exactly "button"; a list of several classes
        // does not match.
        if (attributes["class"] != "button") continue;
        const std::string& id = attributes["id"];
        EXPECT_EQ(tag.rfind("<circle", 0), 0u) << "button " << id << " is not a circle";
        EXPECT_FALSE(discs.count(id)) << "button " << id << " is drawn twice";
        // An absent cx, cy or r is an empty string here, on which std::stod throws, so an
        // incomplete circle fails the test instead of counting as zero.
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
