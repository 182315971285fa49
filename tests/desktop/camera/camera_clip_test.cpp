// A printed page filmed, played through the window: the skull's sheet of the bundle's printable
// PDF on a desk under a moving camera, with a hand that comes to rest on one printed button, goes
// in as `--camera FILE` with a script and screenshots. The model stands on the page in every
// picture, as that picture shows the page; the hand's button leaves only its part, with its
// narration; while no page is in view, a hint.

#include <gtest/gtest.h>

#include <QImage>
#include <QSize>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "core/CanvasLayout.h"
#include "desktop/camera/feed/CameraPose.h"
#include "desktop/window/SceneRenderer.h"
#include "tests/desktop/camera/PageClip.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestBundle.h"

namespace arbook {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

constexpr int kWindowWidth = 540, kWindowHeight = 960;
const char* const kPieces[] = {"FrontalLobe", "OccipitalLobe", "ParietalLobe", "TemporalLobe",
                               "Mandible",    "Maxillary",     "NasalBone"};

// The window program, as the tests start it.
// The program under test gets no sound server, so it runs silent: what it shows and what its
// scene plays are what is checked, and libpulse's main loop can abort the program as it exits
// (an assertion in its cleanup, seen once under a loaded machine), which is no fault of the camera.
std::string Program() {
#ifdef ARBOOK_PROGRAM_PRELOAD
    return "env PULSE_SERVER=unix:/nonexistent LD_PRELOAD='" ARBOOK_PROGRAM_PRELOAD
           "' " ARBOOK_PROGRAM;
#else
    return "env PULSE_SERVER=unix:/nonexistent " ARBOOK_PROGRAM;
#endif
}

json ReadJson(const fs::path& file) {
    return json::parse(std::ifstream(file));
}

std::string ReadText(const fs::path& file) {
    std::ostringstream text;
    text << std::ifstream(file).rdbuf();
    return text.str();
}

// The bundled books as they are, with the scene of the skull's page opening first, and where the
// printable PDF has that page.
struct Bundle {
    test::TempFolder folder;
    std::vector<ButtonArea> buttons;  // the skull page's printed buttons, in scene order
    ButtonArea mandible;
    int sheet = 0;  // the skull page's sheet in the printable PDF, from 1

    Bundle() {
        for (const auto& entry : fs::directory_iterator(ARBOOK_CONTENT_DIR)) {
            const fs::path name = entry.path().filename();
            if (name == "scenes.json")
                fs::copy(entry.path(), folder.Path() / name);
            else
                test::LinkTree(entry.path(), folder.Path() / name);
        }
        json list = ReadJson(folder.Path() / "scenes.json");
        json& scenes = list["scenes"];
        for (std::size_t i = 0; i < scenes.size(); ++i)
            if (scenes[i]["name"] == "ARSceneEnglish") {
                const json first = scenes[i];
                scenes.erase(i);
                scenes.insert(scenes.begin(), first);
                break;
            }
        std::ofstream(folder.Path() / "scenes.json") << list.dump(2);

        const json scene = ReadJson(folder.Path() / "scenes/ARSceneEnglish.json");
        for (const json& object : scene["objects"]) {
            if (object["name"] != "SkullPage") continue;
            for (const json& print : object["children"][0]["children"]) {
                const json area = print["components"][0]["area"];
                const ButtonArea square = ButtonArea::Square(
                    area[0].get<float>(), area[1].get<float>(), area[2].get<float>());
                buttons.push_back(square);
                if (print["name"] == "MandibleButton") mandible = square;
            }
        }
        // A first sheet on how to use the pages, then the pages in the table's order.
        const json pages = ReadJson(folder.Path() / "pages.json")["pages"];
        for (std::size_t i = 0; i < pages.size(); ++i)
            if (pages[i]["picture"] == "pages/Skull.png") sheet = static_cast<int>(i) + 2;
    }
};

// What the window's script printed, by the frame of each dump.
std::map<int, std::vector<std::string>> Dumps(const std::string& out) {
    std::map<int, std::vector<std::string>> dumps;
    std::istringstream lines(out);
    std::string line;
    while (std::getline(lines, line)) {
        std::istringstream words(line);
        int frame = 0;
        std::string event;
        if (words >> frame >> event && (event == "active" || event == "audio"))
            dumps[frame].push_back(line.substr(line.find(event)));
    }
    return dumps;
}

bool Has(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

// The band the camera's picture fills, and where the window lays the clip's pictures (cut off
// above and below the band), and a picture's pixel there.
QRectF BandRect() {
    const WindowRect r =
        ToWindow(SceneRenderer::CameraBand(), FitCanvas(kWindowWidth, kWindowHeight));
    return {r.left, r.top, r.width, r.height};
}
QRectF PictureRect() {
    const CanvasFit fit = FitCanvas(kWindowWidth, kWindowHeight);
    const WindowRect r =
        ToWindow(SceneRenderer::CameraRect(QSize(test::kClipWidth, test::kClipHeight)), fit);
    return {r.left, r.top, r.width, r.height};
}
double PictureScale() {
    return PictureRect().width() / test::kClipWidth;
}
QPointF InWindow(cv::Point2d picture) {
    const QRectF rect = PictureRect();
    return {rect.left() + picture.x * PictureScale(), rect.top() + picture.y * PictureScale()};
}

// The number the screenshot's picture carries in its strip; -1 when there is no picture.
int PictureNumber(const QImage& shot) {
    int number = 0;
    for (int bit = 0; bit < test::kNumberBits; ++bit) {
        const QPointF at = InWindow(test::NumberSquareMiddle(bit));
        const int gray = qGray(shot.pixel(at.toPoint()));
        if (gray > 60 && gray < 196) return -1;  // no strip there
        if (gray >= 196) number |= 1 << bit;
    }
    return number;
}

// The clip's pictures as the window's decoder reads them.
std::vector<cv::Mat> ReadClip(const fs::path& file) {
    std::vector<cv::Mat> pictures;
    cv::VideoCapture capture(file.string(), cv::CAP_FFMPEG);
    for (cv::Mat picture; capture.read(picture);) pictures.push_back(picture.clone());
    return pictures;
}

// What the window drew over the camera's picture: the pixels of the screenshot unlike the
// picture itself, laid where the window lays it, in the band it shows. The page's print is as
// colourful as the model, so only the difference tells them apart. Rows of the hint's band
// (`skipBand`) are left out.
struct Drawn {
    long count = 0;
    QPointF centre;
};
Drawn DrawnOver(const QImage& shot, const cv::Mat& picture, bool skipBand = false) {
    const QRectF rect = PictureRect();
    const double scale = PictureScale();
    // Pixel centres to pixel centres, as a smooth scaled drawing maps them.
    const cv::Matx23d place(scale, 0, rect.left() + scale / 2 - 0.5, 0, scale,
                            rect.top() + scale / 2 - 0.5);
    cv::Mat expected;
    cv::warpAffine(picture, expected, place, {shot.width(), shot.height()}, cv::INTER_LINEAR);
    const QImage rgb = shot.convertToFormat(QImage::Format_RGB888);
    cv::Mat seen(rgb.height(), rgb.width(), CV_8UC3, const_cast<uchar*>(rgb.constBits()),
                 static_cast<std::size_t>(rgb.bytesPerLine()));
    cv::cvtColor(seen, seen, cv::COLOR_RGB2BGR);
    cv::Mat difference;
    cv::absdiff(seen, expected, difference);
    cv::Mat channels[3];
    cv::split(difference, channels);
    cv::Mat unlike = cv::max(cv::max(channels[0], channels[1]), channels[2]) > 60;
    // Resampling differs a little at sharp edges of the print, never over a patch.
    cv::erode(unlike, unlike, cv::Mat::ones(3, 3, CV_8U));
    const QRectF band = BandRect();
    const cv::Rect inside =
        cv::Rect(static_cast<int>(band.left()) + 3, static_cast<int>(band.top()) + 3,
                 static_cast<int>(band.width()) - 6, static_cast<int>(band.height()) - 6) &
        cv::Rect(0, 0, shot.width(), shot.height());
    Drawn drawn;
    double x = 0, y = 0;
    const int middle = static_cast<int>(band.center().y());
    for (int row = inside.y; row < inside.y + inside.height; ++row) {
        if (skipBand && std::abs(row - middle) < 70) continue;
        for (int column = inside.x; column < inside.x + inside.width; ++column)
            if (unlike.at<uchar>(row, column) != 0) {
                ++drawn.count;
                x += column;
                y += row;
            }
    }
    if (drawn.count > 0)
        drawn.centre = {x / static_cast<double>(drawn.count), y / static_cast<double>(drawn.count)};
    return drawn;
}

// The darkened band of the hint across the middle of the picture.
bool HintShown(const QImage& shot) {
    const QRectF rect = BandRect();
    long dark = 0, white = 0, all = 0;
    const int row = static_cast<int>(rect.center().y());
    for (int y = row - 30; y <= row + 30; ++y)
        for (int x = static_cast<int>(rect.left()) + 2; x < static_cast<int>(rect.right()) - 2;
             ++x) {
            const int gray = qGray(shot.pixel(x, y));
            dark += gray < 70 ? 1 : 0;
            white += gray > 235 ? 1 : 0;
            ++all;
        }
    return dark > all / 2 && white > all / 100;
}

// The scene's help lies over everything, the camera's picture too, nearly white.
bool HelpShown(const QImage& shot) {
    const QRect rect = BandRect().toAlignedRect().intersected(shot.rect());
    long white = 0;
    for (int y = rect.top(); y <= rect.bottom(); y += 4)
        for (int x = rect.left(); x <= rect.right(); x += 4) white += qGray(shot.pixel(x, y)) > 235;
    return white * 16 > static_cast<long>(rect.width()) * rect.height() * 8 / 10;
}

TEST(CameraClip, AFilmedPageCarriesItsModelAndACoveredButtonLeavesOnlyItsPart) {
    Bundle bundle;
    ASSERT_EQ(bundle.buttons.size(), 7u);
    ASSERT_GT(bundle.sheet, 0) << "the skull's page is in the page table";
    test::TempFolder work;
    // Printed at 60 dpi the page is about as many pixels across as the camera sees of it.
    const test::Sheet sheet = test::RenderSheet(
        fs::path(ARBOOK_CONTENT_DIR) / "printable/pages-a4.pdf", bundle.sheet, 60, work.Path());
    ASSERT_FALSE(sheet.picture.empty()) << "pdftoppm renders the printable PDF";
    // The page keeps its shape (1 by 1.414) on the sheet, inside the margins.
    EXPECT_NEAR(static_cast<double>(sheet.page.height) / sheet.page.width, 1754.0 / 1240, 0.01);
    EXPECT_GT(sheet.page.x, 0);
    EXPECT_GT(sheet.page.y, 0);

    // The desk alone until 0.6 s, the page in view from 1 s, the finger on the lower jaw's
    // button from 3.1 s to the end at 4.6 s.
    const double focal = CameraLens::Typical(test::kClipWidth, test::kClipHeight).focal;
    const fs::path clipFile = work.Path() / "page.avi";
    const test::PageClip clip = test::MakeClip(clipFile, sheet, bundle.mandible, 4.6, 2.6, focal);
    ASSERT_EQ(clip.homographies.size(), 69u) << "the clip was written";
    const std::vector<cv::Mat> pictures = ReadClip(clipFile);
    ASSERT_EQ(pictures.size(), 69u);

    // Captions would lie over the picture: the test looks at what is drawn on the page alone.
    fs::create_directories(work.Path() / "data");
    std::ofstream(work.Path() / "data/settings.json") << R"({"captions": 0})";
    const fs::path script = work.Path() / "look.script";
    std::ofstream(script) << "click Canvas/Help/GotItButton\nwait 2.4\ndump\nwait 3.6\ndump\n";
    const fs::path shots = work.Path() / "shots";
    const std::string command =
        Program() + " run --camera " + clipFile.string() + " --script " + script.string() +
        " --screenshot " + shots.string() + " --content " + bundle.folder.Path().string() +
        " --data " + (work.Path() / "data").string() + " --offline --seed 1 --size " +
        std::to_string(kWindowWidth) + "x" + std::to_string(kWindowHeight) + " >" +
        (work.Path() / "out").string() + " 2>" + (work.Path() / "err").string();
    ASSERT_EQ(std::system(command.c_str()), 0) << ReadText(work.Path() / "err");
    const std::string err = ReadText(work.Path() / "err");
    EXPECT_NE(err.find("camera: " + clipFile.string() +
                       " ended after 69 pictures; its last picture stays in view"),
              std::string::npos)
        << err;
    // Only the silence the test asked for is an error.
    const std::string silent =
        "arbook: error: audio: no audio output device; the app runs silent\n";
    std::string others = err;
    if (const auto at = others.find(silent); at != std::string::npos)
        others.erase(at, silent.size());
    EXPECT_EQ(others.find("error"), std::string::npos) << err;

    // While the page is in view the whole skull stands on it; with the finger on the lower jaw's
    // button only the jaw is left, and its narration plays.
    const auto dumps = Dumps(ReadText(work.Path() / "out"));
    ASSERT_EQ(dumps.size(), 2u) << ReadText(work.Path() / "out");
    const std::vector<std::string>& before = dumps.begin()->second;
    const std::vector<std::string>& covered = dumps.rbegin()->second;
    for (const char* piece : kPieces) {
        SCOPED_TRACE(piece);
        const std::string line = std::string("active SkullPage/Skull/") + piece;
        EXPECT_TRUE(Has(before, line));
        EXPECT_EQ(Has(covered, line), std::string(piece) == "Mandible");
    }
    EXPECT_TRUE(Has(before,
                    "audio Narrations/SkullPage/MainAudio playing "
                    "audio/en/skull/MainAudio.wav"));
    EXPECT_TRUE(Has(covered,
                    "audio Narrations/SkullPage/MandibleAudio playing "
                    "audio/en/skull/MandibleAudio.wav"));

    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(shots)) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    ASSERT_GT(files.size(), 10u);

    // The scene opens under its help; once it is closed, before the first picture and on the
    // desk alone, the hint; with the model, none.
    EXPECT_TRUE(HelpShown(QImage(QString::fromStdString(files.front().string()))));
    const auto open = std::find_if(files.begin(), files.end(), [](const fs::path& file) {
        return !HelpShown(QImage(QString::fromStdString(file.string())));
    });
    ASSERT_NE(open, files.end()) << "the help closes";
    EXPECT_TRUE(HintShown(QImage(QString::fromStdString(open->string()))));
    int deskShots = 0, modelShots = 0;
    long wholeModel = 0;
    std::set<int> numbers;
    for (auto file = open; file != files.end(); ++file) {
        const QImage shot(QString::fromStdString(file->string()));
        const int number = PictureNumber(shot);
        if (number < 0 || number >= static_cast<int>(clip.homographies.size())) continue;
        numbers.insert(number);
        SCOPED_TRACE("picture " + std::to_string(number) + " in " + file->filename().string());
        const auto n = static_cast<std::size_t>(number);
        if (number < 6) {
            ++deskShots;
            EXPECT_TRUE(HintShown(shot));
            EXPECT_LT(DrawnOver(shot, pictures[n], true).count, 20) << "no model without a page";
        }
        const Drawn model = DrawnOver(shot, pictures[n]);
        if (!clip.pageInView[n] || clip.handOn[n] || model.count < 400) continue;
        // The model stands on the middle of the page as this very picture shows it.
        ++modelShots;
        wholeModel = std::max(wholeModel, model.count);
        EXPECT_FALSE(HintShown(shot));
        const cv::Matx33d& h = clip.homographies[n];
        const QPointF middle = InWindow(test::Through(h, {0.5, clip.aspect / 2}));
        const QPointF left = InWindow(test::Through(h, {0, 0})),
                      right = InWindow(test::Through(h, {1, 0}));
        const double pageWidth = std::hypot(left.x() - right.x(), left.y() - right.y());
        const QPointF off = model.centre - middle;
        EXPECT_LT(std::hypot(off.x(), off.y()), 0.2 * pageWidth)
            << "model at " << model.centre.x() << "," << model.centre.y() << ", page middle at "
            << middle.x() << "," << middle.y();
    }
    // However fast the machine tracks, the window shows every picture of the clip in its turn.
    EXPECT_EQ(numbers.size(), clip.homographies.size());
    EXPECT_GE(deskShots, 1);
    EXPECT_GE(modelShots, 8) << "pictures with the whole model, of " << numbers.size();

    // The last picture stays: the finger on the button, only the jaw on the page.
    const QImage last(QString::fromStdString(files.back().string()));
    EXPECT_EQ(PictureNumber(last), 68);
    const Drawn jaw = DrawnOver(last, pictures.back());
    EXPECT_GT(jaw.count, 30) << "the jaw is drawn";
    EXPECT_LT(jaw.count, wholeModel / 2) << "the other bones are gone";
    EXPECT_FALSE(HintShown(last));
}

}  // namespace
}  // namespace arbook

namespace arbook {
namespace {

TEST(CameraClip, ACameraThatCannotOpenIsOneLineAndTheVirtualPageStandsIn) {
    Bundle bundle;
    test::TempFolder work;
    const fs::path text = work.Path() / "notes.avi";
    std::ofstream(text) << "not a video\n";
    const fs::path script = work.Path() / "look.script";
    std::ofstream(script) << "frames 10\ndump\n";
    const fs::path noModule = work.Path() / "gone.so";
    const struct {
        const char* name;
        std::string camera;
        std::string line;
        std::string environment = {};
    } cases[] = {
        {"no such file", (work.Path() / "gone.avi").string(),
         "camera: " + (work.Path() / "gone.avi").string() +
             " is neither a device number nor a video file"},
        {"not a video", text.string(),
         "camera: the video file " + text.string() + " cannot be played"},
        {"no such device", "63", "camera: the video device /dev/video63 cannot be opened"},
        // What reads and tracks the pictures is loaded with the first camera: without it, no
        // camera opens, whatever it is.
        {"no camera module", text.string(),
         "camera: its module cannot be loaded (" + noModule.string() +
             ": cannot open shared object file: No such file or directory)",
         "ARBOOK_CAMERA_MODULE=" + noModule.string() + " "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string command =
            "env " + c.environment + Program() + " run --camera " + c.camera + " --script " +
            script.string() + " --content " + bundle.folder.Path().string() + " --data " +
            (work.Path() / "data").string() + " --offline >" + (work.Path() / "out").string() +
            " 2>" + (work.Path() / "err").string();
        ASSERT_EQ(std::system(command.c_str()), 0) << ReadText(work.Path() / "err");
        EXPECT_NE(ReadText(work.Path() / "err")
                      .find("arbook: error: " + c.line + "; the virtual page shows instead\n"),
                  std::string::npos)
            << ReadText(work.Path() / "err");
        // The virtual page is there at once, and its organ speaks.
        EXPECT_NE(ReadText(work.Path() / "out")
                      .find("audio Narrations/SkullPage/MainAudio playing "
                            "audio/en/skull/MainAudio.wav"),
                  std::string::npos);
    }
}

}  // namespace
}  // namespace arbook

namespace arbook {
namespace {

// A webcam's 16:9 clip of one plain colour, each picture's number in a row of squares (white a
// one, black a nought) above its middle: which picture a screenshot shows, and where and how
// large the window lays it.
constexpr int kWideWidth = 640, kWideHeight = 360;
constexpr int kWidePictures = 180;  // 12 s at the clip's rate
constexpr int kWideBits = 8;
const cv::Vec3b kWideColour(150, 160, 40);  // blue, green, red

cv::Rect WideSquare(int bit) {
    return {164 + 40 * bit, 50, 32, 32};
}

int FromWideColour(QRgb pixel) {
    return std::abs(qRed(pixel) - kWideColour[2]) + std::abs(qGreen(pixel) - kWideColour[1]) +
           std::abs(qBlue(pixel) - kWideColour[0]);
}
bool IsWideColour(QRgb pixel) {
    return FromWideColour(pixel) < 30;
}

TEST(CameraClip, AFileStartsWithTheFirstArPageAndFillsThePagesBand) {
    test::TempFolder work;
    const fs::path clipFile = work.Path() / "wide.avi";
    {
        cv::VideoWriter writer(clipFile.string(), cv::VideoWriter::fourcc('M', 'J', 'P', 'G'),
                               test::kClipRate, cv::Size(kWideWidth, kWideHeight));
        ASSERT_TRUE(writer.isOpened());
        for (int n = 0; n < kWidePictures; ++n) {
            cv::Mat picture(kWideHeight, kWideWidth, CV_8UC3, cv::Scalar(kWideColour));
            for (int bit = 0; bit < kWideBits; ++bit)
                cv::rectangle(picture, WideSquare(bit),
                              (n >> bit) & 1 ? cv::Scalar(255, 255, 255) : cv::Scalar(0, 0, 0),
                              cv::FILLED);
            writer.write(picture);
        }
    }

    // The band is the virtual page's, from the top of a page to its bottom, across the canvas.
    const CanvasRect band = SceneRenderer::CameraBand();
    const CanvasRect page = SceneRenderer::PageRect(
        QImage(QString::fromStdString(std::string(ARBOOK_CONTENT_DIR) + "/pages/Skull.png")));
    EXPECT_EQ(band.yMin, page.yMin);
    EXPECT_EQ(band.yMax, page.yMax);
    EXPECT_EQ(band.xMin, 0);
    EXPECT_EQ(band.xMax, kCanvasWidth);

    // A family past the onboarding waits on the home screen for 8 s, then opens the skull's book
    // and its AR page, closes its help and looks for a second.
    fs::create_directories(work.Path() / "data");
    std::ofstream(work.Path() / "data/settings.json")
        << R"({"ConsentShown": 0, "FirstTimeUser": 0, "LoginComplete": 1, "captions": 0})";
    const fs::path script = work.Path() / "look.script";
    std::ofstream(script) << "frames 1\nwait 8\nclick Canvas/DefaultBook\nframes 2\n"
                             "click Canvas/ARSceneEnglishButton\nframes 2\n"
                             "click Canvas/Help/GotItButton\nframes 2\nwait 1\n";
    const fs::path shots = work.Path() / "shots";
    const std::string command = Program() + " run --camera " + clipFile.string() + " --script " +
                                script.string() + " --screenshot " + shots.string() + " --data " +
                                (work.Path() / "data").string() + " --offline --seed 1 --size " +
                                std::to_string(kWindowWidth) + "x" + std::to_string(kWindowHeight) +
                                " >" + (work.Path() / "out").string() + " 2>" +
                                (work.Path() / "err").string();
    ASSERT_EQ(std::system(command.c_str()), 0) << ReadText(work.Path() / "err");

    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(shots)) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    const QRect shown = BandRect().toAlignedRect();
    ASSERT_EQ(QRectF(shown), BandRect()) << "the band lies on whole pixels at this size";
    // Where a picture's pixel lands if the picture's height fills the band, its middle the band's.
    const double scale = static_cast<double>(shown.height()) / kWideHeight;
    const QPointF middle = QRectF(shown).center();
    const auto inWindow = [&](cv::Point2d at) {
        return QPointF(middle.x() + (at.x - kWideWidth / 2.0) * scale,
                       middle.y() + (at.y - kWideHeight / 2.0) * scale);
    };
    // The number a screenshot shows there; -1 for none.
    const auto numberOf = [&](const QImage& shot) {
        int number = 0;
        for (int bit = 0; bit < kWideBits; ++bit) {
            const cv::Rect square = WideSquare(bit);
            const QPoint at =
                inWindow({square.x + square.width / 2.0, square.y + square.height / 2.0}).toPoint();
            if (!shown.contains(at) || !IsWideColour(shot.pixel(at.x(), shown.top() + 2)))
                return -1;
            const int gray = qGray(shot.pixel(at));
            if (gray > 60 && gray < 196) return -1;
            if (gray >= 196) number |= 1 << bit;
        }
        return number;
    };
    const auto first = std::find_if(files.begin(), files.end(), [&](const fs::path& file) {
        return numberOf(QImage(QString::fromStdString(file.string()))) >= 0;
    });
    ASSERT_NE(first, files.end()) << "the camera's picture is shown";
    const QImage shot(QString::fromStdString(first->string()));
    SCOPED_TRACE(first->filename().string());
    EXPECT_EQ(numberOf(shot), 0) << "the clip starts with the AR page, not at the launch";

    // Every row of the band is the picture's colour, edge to edge (its squares aside), but for
    // the hint's rows across the middle; the rows just outside the band are not.
    const QRectF squares(inWindow(WideSquare(0).tl()), inWindow(WideSquare(kWideBits - 1).br()));
    int pictureRows = 0, firstHint = -1, lastHint = -1;
    // What is far from the colour about the squares' place: the squares, their edges' pixels
    // counted when they are more square than colour.
    QRect drawn;
    for (int y = shown.top(); y <= shown.bottom(); ++y) {
        bool picture = true;
        for (int x = shown.left(); x <= shown.right(); ++x) {
            const QRgb pixel = shot.pixel(x, y);
            if (squares.adjusted(-20, -20, 20, 20).contains(x, y)) {
                if (FromWideColour(pixel) > 175) drawn |= QRect(x, y, 1, 1);
            } else {
                picture = picture && IsWideColour(pixel);
            }
        }
        if (picture) {
            ++pictureRows;
        } else {
            if (firstHint < 0) firstHint = y;
            lastHint = y;
        }
    }
    EXPECT_GT(pictureRows, shown.height() * 3 / 4);
    EXPECT_EQ(pictureRows, shown.height() - (lastHint - firstHint + 1))
        << "the rows that are not the picture lie together, from " << firstHint << " to "
        << lastHint;
    EXPECT_NEAR(firstHint + lastHint, 2 * middle.y(), 4) << "the hint lies across the middle";
    for (const int y : {shown.top() - 3, shown.bottom() + 3})
        for (int x = shown.left(); x <= shown.right(); ++x)
            ASSERT_FALSE(IsWideColour(shot.pixel(x, y))) << x << "," << y;
    // The picture is laid undistorted, its height filling the band, its middle the band's.
    EXPECT_NEAR(drawn.left(), squares.left(), 2);
    EXPECT_NEAR(drawn.right() + 1, squares.right(), 2);
    EXPECT_NEAR(drawn.top(), squares.top(), 2);
    EXPECT_NEAR(drawn.bottom() + 1, squares.bottom(), 2);

    // From there the clip plays on at its own rate: a second and a few frames later, about its
    // fifteenth picture.
    const int last = numberOf(QImage(QString::fromStdString(files.back().string())));
    EXPECT_GE(last, 15);
    EXPECT_LE(last, 18);
}

}  // namespace
}  // namespace arbook
