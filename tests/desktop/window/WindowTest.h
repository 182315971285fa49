#pragma once
// What the window's tests share: a real window (under Xvfb where there is no display) on the
// bundled books or a copy of them, and what it shows judged by the colours of regions.

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QTest>
#include <QTextLayout>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <thread>

#include "app/DesktopApp.h"
#include "core/Audio.h"
#include "core/CanvasLayout.h"
#include "core/InputField.h"
#include "core/Tracking.h"
#include "core/Widgets.h"
#include "desktop/window/BookWindow.h"
#include "desktop/window/Fonts.h"
#include "desktop/window/PageView.h"
#include "desktop/window/SoundControls.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestBundle.h"

namespace arbook::test {

namespace fs = std::filesystem;
using json = nlohmann::json;

inline QApplication& Qt() {
    static int argc = 1;
    static char name[] = "window_tests";
    static char* argv[] = {name, nullptr};
    static QApplication* app = new QApplication(argc, argv);
    return *app;
}

inline json ReadJson(const fs::path& file) {
    return json::parse(std::ifstream(file));
}
inline void WriteJson(const fs::path& file, const json& value) {
    fs::create_directories(file.parent_path());
    std::ofstream(file) << value.dump(2);
}

// The bundled books, with JSON files of the test's own over them: the rest are hard links.
class Bundle {
  public:
    Bundle() {
        for (const auto& entry : fs::directory_iterator(ARBOOK_CONTENT_DIR)) {
            const fs::path name = entry.path().filename();
            if (name == "scenes" || name == "quiz" || name == "scenes.json")
                fs::copy(entry.path(), folder_.Path() / name, fs::copy_options::recursive);
            else
                LinkTree(entry.path(), folder_.Path() / name);
        }
    }
    fs::path Path() const { return folder_.Path(); }

  private:
    TempFolder folder_;
};

// Puts a scene first in the bundle's list, so that a run starts in it.
inline void StartIn(const Bundle& bundle, const std::string& name) {
    json list = ReadJson(bundle.Path() / "scenes.json");
    json& scenes = list["scenes"];
    for (std::size_t i = 0; i < scenes.size(); ++i)
        if (scenes[i]["name"] == name) {
            const json first = scenes[i];
            scenes.erase(i);
            scenes.insert(scenes.begin(), first);
            break;
        }
    WriteJson(bundle.Path() / "scenes.json", list);
}

struct Rgb {
    int r, g, b;
};

// The share of a region's pixels within `tolerance` of a colour.
inline double Share(const QImage& image, const QRectF& region, Rgb color, int tolerance = 12) {
    const QRect area = region.toAlignedRect().intersected(image.rect());
    if (area.isEmpty()) return 0;
    long matching = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (std::abs(pixel.red() - color.r) <= tolerance &&
                std::abs(pixel.green() - color.g) <= tolerance &&
                std::abs(pixel.blue() - color.b) <= tolerance)
                ++matching;
        }
    return static_cast<double>(matching) / (area.width() * area.height());
}

// Pixels clearly darker than the background: text's ink.
inline double Ink(const QImage& image, const QRectF& region) {
    const QRect area = region.toAlignedRect().intersected(image.rect());
    long dark = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (qGray(image.pixel(x, y)) < 100) ++dark;
    return static_cast<double>(dark) / (area.width() * area.height());
}

// The share of an image's pixels in saturated colours: a model's pieces or a page's art, not
// paper or ink.
inline double Colourful(const QImage& image) {
    if (image.isNull()) return 0;
    long colourful = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (pixel.hsvSaturationF() > 0.35 && pixel.valueF() > 0.25) ++colourful;
        }
    return static_cast<double>(colourful) / (static_cast<double>(image.width()) * image.height());
}

// The share of pixels that differ between two pictures of one region by more than anti-aliasing
// and shading noise: what one shows that the other does not.
inline double Differing(const QImage& shown, const QImage& without) {
    if (shown.isNull() || shown.size() != without.size()) return 1;
    long differing = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x) {
            const QColor a = shown.pixelColor(x, y), b = without.pixelColor(x, y);
            if (std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) +
                    std::abs(a.blue() - b.blue()) >
                24)
                ++differing;
        }
    return static_cast<double>(differing) / (static_cast<double>(shown.width()) * shown.height());
}

// Pixels much darker than any screen's own background: the sound panel's and the captions'.
inline double Dark(const QImage& image, const QRectF& region) {
    const QRect area = region.toAlignedRect().intersected(image.rect());
    if (area.isEmpty()) return 0;
    long dark = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (qGray(image.pixel(x, y)) < 90) ++dark;
    return static_cast<double>(dark) / (area.width() * area.height());
}

// The largest sample the mixer renders over `frames` frames, rendered here on the window's thread
// as the silent clock does: what a device would have been given.
inline float Loudest(Mixer& mixer, std::size_t frames) {
    std::vector<float> samples(frames * static_cast<std::size_t>(mixer.Format().channels));
    mixer.Render(samples.data(), frames);
    float loudest = 0;
    for (const float sample : samples) loudest = std::max(loudest, std::abs(sample));
    return loudest;
}

// The loudest sample of the mix once it sounds: the music decodes on a worker, so the mix is
// silent until its clip is ready (rendered a tenth of a second at a time, for up to 30 s).
inline float LoudestOnceSounding(Mixer& mixer) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    float loudest = 0;
    while (loudest <= 0.01f && std::chrono::steady_clock::now() < deadline) {
        loudest = Loudest(mixer, static_cast<std::size_t>(mixer.Format().rate / 10));
        if (loudest <= 0.01f) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return loudest;
}

// A window whose sound a device plays, as far as its sound panel can tell.
inline bool AsIfHeard() {
    return true;
}

class WindowTest : public ::testing::Test {
  protected:
    // The default device unless told; a null device runs the mixer on the silent clock, which
    // renders only when the test lets the event loop run. With `soundDevice` the window asks the
    // test whether a device plays (so that its sound panel sets what it sets with one), else the
    // composition's own sink.
    void Open(const fs::path& content,
              const QAudioDevice& device = QMediaDevices::defaultAudioOutput(),
              std::function<bool()> soundDevice = {}) {
        Qt();
        RunOptions options;
        options.content = content;
        options.data = data_.Path();
        options.seed = 1;
        options.offline = true;
        app_ = std::make_unique<DesktopApp>(options, device);
        ASSERT_TRUE(app_->Ready());
        LoadWindowFonts(app_->Log());
        WindowServices services = app_->Window();
        if (soundDevice) services.soundDevice = std::move(soundDevice);
        window_ = std::make_unique<BookWindow>(services);
        window_->resize(540, 960);
        window_->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
        Frames(2);
    }
    void Frames(int count) {
        for (int i = 0; i < count; ++i) window_->RunFrame(1.0f / 60);
    }
    Object* Find(const std::string& path) const { return app_->GetEngine().Graph().Find(path); }
    bool Shown(const std::string& path) const {
        const Object* object = Find(path);
        return object != nullptr && object->ActiveInHierarchy();
    }
    QRectF Region(const std::string& path) const {
        const Object* object = Find(path);
        EXPECT_NE(object, nullptr) << path;
        const CanvasFit fit =
            FitCanvas(static_cast<float>(window_->width()), static_cast<float>(window_->height()));
        const WindowRect r = ToWindow(CanvasRectOf(*object), fit);
        return {r.left, r.top, r.width, r.height};
    }
    QRectF OnPage(const CanvasRect& rect) const {
        const CanvasFit fit =
            FitCanvas(static_cast<float>(window_->width()), static_cast<float>(window_->height()));
        const WindowRect r = ToWindow(rect, fit);
        return {r.left, r.top, r.width, r.height};
    }
    void Click(QPointF at) {
        QTest::mouseClick(window_.get(), Qt::LeftButton, {}, at.toPoint());
        Frames(2);
    }
    void Click(const std::string& path) { Click(Region(path).center()); }
    // Where a page is drawn: at its picture's shape.
    QRectF SheetOf(const ImageTarget& page) const {
        return OnPage(SceneRenderer::PageRect(window_->Renderer().Picture(page.Page().path)));
    }
    // Where a printed button lies on the virtual page as the window draws it: in perspective on
    // the 3D page, inside the page's sheet.
    QPointF PrintAt(const ImageTarget& page, const VirtualButton& print) const {
        for (const Hit& hit : window_->Drawn().hits) {
            if (hit.kind != Hit::Kind::Print || hit.print.Get() != &print) continue;
            EXPECT_TRUE(SheetOf(page).contains(hit.rect)) << "a printed button lies on its page";
            return hit.shape.boundingRect().center();
        }
        ADD_FAILURE() << "the printed button is not drawn";
        return {};
    }
    // An AR scene opens with its help over the page; a reader closes it first.
    void CloseHelp() {
        ASSERT_TRUE(Shown("Canvas/Help"));
        Click("Canvas/Help/GotItButton");
        ASSERT_FALSE(Shown("Canvas/Help"));
    }
    void Click(SoundControls::Control control) { Click(OnPage(SoundControls::Rect(control))); }
    void Click(const QRectF& region) { Click(region.center()); }

    TempFolder data_;
    std::unique_ptr<DesktopApp> app_;
    std::unique_ptr<BookWindow> window_;
};

}  // namespace arbook::test
