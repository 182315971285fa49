// The window's cost as a reader meets it, at the reference 1080x1920: frames of its busiest
// screens (the onboarding's login panel; Dino's skeleton page with its help closed, turning and at
// rest), each presented to a real window and waited for until the X server has it, timed on the
// wall clock, so that Qt's helper threads, the software renderer and the server all count, beside
// the same frame without drawing (the headless frame). A still screen draws nothing: its frame is
// the engine's and the window's look at what changed; the "Redrawn" ones draw it anyway, as a
// change would. Each runs three times. On one core, with a screen large enough for the window:
//
//   LP_NUM_THREADS=1 taskset -c 3 xvfb-run -a -s "-screen 0 1080x1920x24" build/bench/window_bench

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "app/DesktopApp.h"
#include "core/Widgets.h"
#include "desktop/window/BookWindow.h"
#include "desktop/window/Fonts.h"

namespace arbook {
namespace {

RunOptions Options(const std::filesystem::path& data) {
    RunOptions options;
    options.content = ARBOOK_CONTENT_DIR;
    options.data = data;
    options.seed = 1;
    options.offline = true;
    return options;
}

std::filesystem::path Scratch() {
    return std::filesystem::temp_directory_path() / "arbook-window-bench";
}

constexpr float kFrame = 1.0f / 60;

// A frame as the window's clock runs it, and what it drew presented: the paint event handled and
// the X server through with it.
void Present(BookWindow& window) {
    window.RunFrame(kFrame);
    QCoreApplication::processEvents();
    QGuiApplication::sync();
}

void BM_StartToFirstDrawnFrame(benchmark::State& state) {
    // A warm start inside a running process: the app and its window made again, to the first
    // frame on the screen. The process's own start is not in it.
    for (auto _ : state) {
        std::filesystem::remove_all(Scratch());
        DesktopApp app(Options(Scratch()));
        LoadWindowFonts(app.Log());
        BookWindow window(app.Window());
        window.resize(1080, 1920);
        window.show();
        Present(window);
        benchmark::DoNotOptimize(window.Shown().constBits());
    }
}
BENCHMARK(BM_StartToFirstDrawnFrame)->Unit(benchmark::kMillisecond);

enum class Screen { LoginPanel, PageTurning, PageAtRest };
enum class Mode { AsShown, Redrawn, Headless };

// The onboarding's login panel, or the busiest AR page: the skeleton of Dino's book, the model
// with the most pieces, on its page with the help closed, as a child looks at it.
void Frame(benchmark::State& state, Screen screen, Mode mode) {
    std::filesystem::remove_all(Scratch());
    DesktopApp app(Options(Scratch()));
    Engine& engine = app.GetEngine();
    LoadWindowFonts(app.Log());
    BookWindow window(app.Window());
    window.resize(1080, 1920);
    window.show();
    auto click = [&](const char* path) {
        engine.Graph().Find(path)->GetComponent<Button>()->Click();
        for (int i = 0; i < 2; ++i) Present(window);
    };
    for (int i = 0; i < 3; ++i) Present(window);
    click("Canvas/ConsentPanel/ExploreButton");
    Object* skeleton = nullptr;
    if (screen != Screen::LoginPanel) {
        engine.Scenes().LoadScene(u"DinoARSceneEnglish");
        for (int i = 0; i < 3; ++i) Present(window);
        click("Canvas/Help/GotItButton");
        skeleton = engine.Graph().Find("DinoSkeletonPage/Skeleton");
    }
    if (screen == Screen::PageAtRest) {
        // The page turns its model for its first four seconds on the page; then it rests.
        for (int i = 0; i < 300; ++i) Present(window);
        const Quat rest = skeleton->WorldRotation();
        Present(window);
        if (!(skeleton->WorldRotation() == rest)) state.SkipWithError("the skeleton still turns");
    }
    const int drawn = window.FramesDrawn(), presented = window.FramesPresented();
    for (auto _ : state) {
        // Turning as the page turns it in its first seconds, however long the run.
        if (screen == Screen::PageTurning) skeleton->Rotate({0, 45 * kFrame, 0});
        switch (mode) {
            case Mode::AsShown:
                Present(window);
                break;
            case Mode::Redrawn:
                engine.SetFrameTime(kFrame);
                engine.RunFrame();
                window.Redraw();
                QCoreApplication::processEvents();
                QGuiApplication::sync();
                break;
            case Mode::Headless:
                engine.SetFrameTime(kFrame);
                engine.RunFrame();
                break;
        }
    }
    const auto perFrame = [&](int count) {
        return benchmark::Counter(count, benchmark::Counter::kAvgIterations);
    };
    state.counters["drawn"] = perFrame(window.FramesDrawn() - drawn);
    state.counters["presented"] = perFrame(window.FramesPresented() - presented);
}

double Least(const std::vector<double>& runs) {
    return *std::min_element(runs.begin(), runs.end());
}
double Most(const std::vector<double>& runs) {
    return *std::max_element(runs.begin(), runs.end());
}

void Register(const char* name, Screen screen, Mode mode) {
    benchmark::RegisterBenchmark(
        name, [screen, mode](benchmark::State& state) { Frame(state, screen, mode); })
        ->Unit(benchmark::kMicrosecond)
        ->UseRealTime()
        ->Repetitions(3)
        ->ComputeStatistics("min", Least)
        ->ComputeStatistics("max", Most);
}

}  // namespace
}  // namespace arbook

int main(int argc, char** argv) {
    using arbook::Mode;
    using arbook::Screen;
    // Frames go to a real window: the X server's part of presenting them counts.
    if (std::getenv("DISPLAY") == nullptr) {
        std::fprintf(stderr, "window_bench: no X display (run it under xvfb-run)\n");
        return 1;
    }
    setenv("QT_QPA_PLATFORM", "xcb", 1);
    QApplication qt(argc, argv);
    arbook::Register("BM_LoginPanelFrame", Screen::LoginPanel, Mode::AsShown);
    arbook::Register("BM_LoginPanelFrameRedrawn", Screen::LoginPanel, Mode::Redrawn);
    arbook::Register("BM_LoginPanelFrameHeadless", Screen::LoginPanel, Mode::Headless);
    arbook::Register("BM_ArPageTurningFrame", Screen::PageTurning, Mode::AsShown);
    arbook::Register("BM_ArPageTurningFrameHeadless", Screen::PageTurning, Mode::Headless);
    arbook::Register("BM_ArPageAtRestFrame", Screen::PageAtRest, Mode::AsShown);
    arbook::Register("BM_ArPageAtRestFrameRedrawn", Screen::PageAtRest, Mode::Redrawn);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
