// A filmed page played through the window: a clip of a printed page under a moving camera, with
// a hand that comes to rest on one printed button, goes in as `--camera FILE` with a script and
// screenshots. The model stands on the page in every picture, as that picture shows the page; the
// hand's button leaves only its part, with its narration; while no page is in view, a hint.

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

#include "desktop/camera/CameraPose.h"
#include "desktop/window/SceneRenderer.h"
#include "engine/ui/CanvasLayout.h"
#include "tests/camera/PageClip.h"
#include "tests/support/TempFolder.h"

namespace arbook {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

constexpr int kWindowWidth = 540, kWindowHeight = 960;
const char* const kPieces[] = {"FrontalLobe", "OccipitalLobe", "ParietalLobe", "TemporalLobe",
                               "Mandible",    "Maxillary",     "NasalBone"};

// The window program, as the tests start it.
std::string Program() {
#ifdef ARBOOK_PROGRAM_PRELOAD
    return "env LD_PRELOAD='" ARBOOK_PROGRAM_PRELOAD "' " ARBOOK_PROGRAM;
#else
    return ARBOOK_PROGRAM;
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

// The bundled books with the skull's AR scene first, its page a picture of the test's own.
struct Bundle {
    test::TempFolder folder;
    std::vector<Vec3> buttons;  // the skull page's printed buttons, in scene order
    Vec3 mandible;
    cv::Mat page;

    Bundle() {
        for (const auto& entry : fs::directory_iterator(ARBOOK_CONTENT_DIR)) {
            const fs::path name = entry.path().filename();
            if (name == "scenes" || name == "scenes.json")
                fs::copy(entry.path(), folder.Path() / name, fs::copy_options::recursive);
            else
                fs::create_directory_symlink(entry.path(), folder.Path() / name);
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

        const fs::path sceneFile = folder.Path() / "scenes/ARSceneEnglish.json";
        json scene = ReadJson(sceneFile);
        for (json& object : scene["objects"]) {
            if (object["name"] != "SkullPage") continue;
            object["components"][0]["page"] = "camera-test/Skull.png";
            for (const json& print : object["children"][0]["children"]) {
                const json area = print["components"][0]["area"];
                const Vec3 square{area[0].get<float>(), area[1].get<float>(), area[2].get<float>()};
                buttons.push_back(square);
                if (print["name"] == "MandibleButton") mandible = square;
            }
        }
        std::ofstream(sceneFile) << scene.dump(2);
        fs::create_directories(folder.Path() / "camera-test");
        page = test::MakePage(buttons);
        cv::imwrite((folder.Path() / "camera-test/Skull.png").string(), page);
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

// Where the window lays the camera's pictures, and a picture's pixel there.
QRectF PictureRect() {
    const CanvasFit fit = FitCanvas(kWindowWidth, kWindowHeight);
    const WindowRect r =
        ToWindow(SceneRenderer::CameraRect(QSize(test::kClipWidth, test::kClipHeight)), fit);
    return {r.left, r.top, r.width, r.height};
}
QPointF InWindow(cv::Point2d picture) {
    const QRectF rect = PictureRect();
    const double scale = rect.width() / test::kClipWidth;
    return {rect.left() + picture.x * scale, rect.top() + picture.y * scale};
}

// The number the screenshot's picture carries in its strip; -1 when there is no picture.
int PictureNumber(const QImage& shot) {
    int number = 0;
    for (int bit = 0; bit < test::kNumberBits; ++bit) {
        const QPointF at = InWindow({10 + bit * test::kNumberPitch + test::kNumberSquare / 2,
                                     test::kNumberTop + test::kNumberSquare / 2});
        const int gray = qGray(shot.pixel(at.toPoint()));
        if (gray > 60 && gray < 196) return -1;  // no strip there
        if (gray >= 196) number |= 1 << bit;
    }
    return number;
}

// The model's pixels in the picture: saturated colours, where the page and the desk are gray and
// the hand is pale.
struct Colour {
    long count = 0;
    QPointF centre;
};
Colour ModelPixels(const QImage& shot) {
    const QRect area = PictureRect().toAlignedRect().intersected(shot.rect());
    Colour colour;
    double x = 0, y = 0;
    for (int row = area.top(); row <= area.bottom(); ++row)
        for (int column = area.left(); column <= area.right(); ++column) {
            const QColor pixel = shot.pixelColor(column, row);
            if (pixel.hsvSaturationF() > 0.4 && pixel.valueF() > 0.2) {
                ++colour.count;
                x += column;
                y += row;
            }
        }
    if (colour.count > 0)
        colour.centre = {x / static_cast<double>(colour.count),
                         y / static_cast<double>(colour.count)};
    return colour;
}

// The darkened band of the hint across the middle of the picture.
bool HintShown(const QImage& shot) {
    const QRectF rect = PictureRect();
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

TEST(CameraClip, AFilmedPageCarriesItsModelAndACoveredButtonLeavesOnlyItsPart) {
    Bundle bundle;
    ASSERT_EQ(bundle.buttons.size(), 7u);
    test::TempFolder work;
    // The desk alone until 0.6 s, the page in view from 1 s, the hand on the lower jaw's button
    // from 3.1 s to the end at 4.6 s.
    const double focal = CameraLens::Typical(test::kClipWidth, test::kClipHeight).focal;
    const fs::path clipFile = work.Path() / "page.avi";
    const test::PageClip clip =
        test::MakeClip(clipFile, bundle.page, bundle.mandible, 4.6, 2.6, focal);
    ASSERT_EQ(clip.homographies.size(), 69u) << "the clip was written";

    const fs::path script = work.Path() / "look.script";
    std::ofstream(script) << "wait 2.4\ndump\nwait 3.6\ndump\n";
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

    // While the page is in view the whole skull stands on it; with the hand on the lower jaw's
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
    EXPECT_TRUE(
        Has(covered, "audio Narrations/MandibleAudio playing audio/en/skull/MandibleAudio.wav"));

    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(shots)) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    ASSERT_GT(files.size(), 10u);

    // Before the first picture and on the desk alone, the hint; with the model, none.
    EXPECT_TRUE(HintShown(QImage(QString::fromStdString(files.front().string()))));
    int deskShots = 0, modelShots = 0;
    long wholeModel = 0;
    std::set<int> numbers;
    for (const fs::path& file : files) {
        const QImage shot(QString::fromStdString(file.string()));
        const int number = PictureNumber(shot);
        if (number < 0 || number >= static_cast<int>(clip.homographies.size())) continue;
        numbers.insert(number);
        SCOPED_TRACE("picture " + std::to_string(number) + " in " + file.filename().string());
        const auto n = static_cast<std::size_t>(number);
        const Colour model = ModelPixels(shot);
        if (number < 6) {
            ++deskShots;
            EXPECT_TRUE(HintShown(shot));
            EXPECT_LT(model.count, 20) << "no model without a page";
        }
        if (!clip.pageInView[n] || clip.handOn[n] || model.count < 400) continue;
        // The model stands on the middle of the page as this very picture shows it.
        ++modelShots;
        wholeModel = std::max(wholeModel, model.count);
        EXPECT_FALSE(HintShown(shot));
        const cv::Matx33d& h = clip.homographies[n];
        const QPointF middle =
            InWindow(test::Through(h, {test::kPageWidth / 2.0, test::kPageHeight / 2.0}));
        const double pageWidth =
            std::hypot(InWindow(test::Through(h, {0, 0})).x() -
                           InWindow(test::Through(h, {test::kPageWidth, 0})).x(),
                       InWindow(test::Through(h, {0, 0})).y() -
                           InWindow(test::Through(h, {test::kPageWidth, 0})).y());
        const QPointF off = model.centre - middle;
        EXPECT_LT(std::hypot(off.x(), off.y()), 0.2 * pageWidth)
            << "model at " << model.centre.x() << "," << model.centre.y() << ", page middle at "
            << middle.x() << "," << middle.y();
    }
    EXPECT_GE(deskShots, 1);
    EXPECT_GE(modelShots, 8) << "pictures with the whole model, of " << numbers.size();

    // The last picture stays: the hand on the button, only the jaw on the page.
    const QImage last(QString::fromStdString(files.back().string()));
    EXPECT_EQ(PictureNumber(last), 68);
    const Colour jaw = ModelPixels(last);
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
    const struct {
        const char* name;
        std::string camera;
        std::string line;
    } cases[] = {
        {"no such file", (work.Path() / "gone.avi").string(),
         "camera: " + (work.Path() / "gone.avi").string() +
             " is neither a device number nor a video file"},
        {"not a video", text.string(),
         "camera: the video file " + text.string() + " cannot be played"},
        {"no such device", "63", "camera: the video device /dev/video63 cannot be opened"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string command =
            Program() + " run --camera " + c.camera + " --script " + script.string() +
            " --content " + bundle.folder.Path().string() + " --data " +
            (work.Path() / "data").string() + " --offline >" + (work.Path() / "out").string() +
            " 2>" + (work.Path() / "err").string();
        ASSERT_EQ(std::system(command.c_str()), 0) << ReadText(work.Path() / "err");
        EXPECT_NE(ReadText(work.Path() / "err")
                      .find("arbook: error: " + c.line + "; the virtual page shows instead\n"),
                  std::string::npos)
            << ReadText(work.Path() / "err");
        // The virtual page is there at once, and its organ speaks.
        EXPECT_NE(ReadText(work.Path() / "out")
                      .find("audio Narrations/MainAudio playing audio/en/skull/MainAudio.wav"),
                  std::string::npos);
    }
}

}  // namespace
}  // namespace arbook
