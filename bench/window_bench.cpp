// The window's cost: from start to the first drawn frame, and a frame of the busiest screens (the
// login panel, the virtual AR page with its 3D model) at the reference 1080x1920, drawn into an
// offscreen image, beside the same frame without drawing (the headless frame). For one core, run
// it as `LP_NUM_THREADS=1 taskset -c 0 tests/desktop/model/on-virtual-display.sh
// build/bench/window_bench`.

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <cstdlib>
#include <memory>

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

void BM_StartToFirstDrawnFrame(benchmark::State& state) {
    for (auto _ : state) {
        std::filesystem::remove_all(Scratch());
        DesktopApp app(Options(Scratch()));
        LoadWindowFonts(app.Log());
        BookWindow window(app.Window());
        window.resize(540, 960);
        window.RunFrame(1.0f / 60);
        benchmark::DoNotOptimize(window.Shown().constBits());
    }
}
BENCHMARK(BM_StartToFirstDrawnFrame)->Unit(benchmark::kMillisecond);

// The onboarding's login panel, or the busiest AR page: the skeleton of Dino's book, the model
// with the most pieces, turning in 3D.
std::unique_ptr<DesktopApp> OpenScreen(bool arPage) {
    std::filesystem::remove_all(Scratch());
    auto app = std::make_unique<DesktopApp>(Options(Scratch()));
    Engine& engine = app->GetEngine();
    auto click = [&engine](const char* path) {
        engine.Graph().Find(path)->GetComponent<Button>()->Click();
        engine.RunFrame();
        engine.RunFrame();
    };
    engine.RunFrame();
    click("Canvas/ConsentPanel/ExploreButton");
    if (arPage) {
        engine.Scenes().LoadScene(u"DinoARSceneEnglish");
        engine.RunFrame();
    }
    return app;
}

void Frame(benchmark::State& state, bool arPage, bool draw, bool atRest = false) {
    auto app = OpenScreen(arPage);
    LoadWindowFonts(app->Log());
    BookWindow window(app->Window());
    window.resize(1080, 1920);
    for (int i = 0; i < 3; ++i) window.RunFrame(1.0f / 60);
    Engine& engine = app->GetEngine();
    // The skeleton turns from the start, so its page is drawn anew each frame; stopped by the
    // Turn button, the page at rest is laid again as it was.
    if (atRest) {
        engine.Graph().Find("Canvas/TurnButton")->GetComponent<Button>()->Click();
        for (int i = 0; i < 3; ++i) window.RunFrame(1.0f / 60);
    }
    for (auto _ : state) {
        if (draw) {
            window.RunFrame(1.0f / 60);
        } else {
            engine.SetFrameTime(1.0f / 60);
            engine.RunFrame();
        }
    }
}

void BM_LoginPanelFrameDrawn(benchmark::State& state) {
    Frame(state, false, true);
}
void BM_LoginPanelFrameHeadless(benchmark::State& state) {
    Frame(state, false, false);
}
void BM_ArPageFrameDrawn(benchmark::State& state) {
    Frame(state, true, true);
}
void BM_ArPageAtRestFrameDrawn(benchmark::State& state) {
    Frame(state, true, true, true);
}
void BM_ArPageFrameHeadless(benchmark::State& state) {
    Frame(state, true, false);
}
BENCHMARK(BM_LoginPanelFrameDrawn)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LoginPanelFrameHeadless)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ArPageFrameDrawn)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ArPageAtRestFrameDrawn)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ArPageFrameHeadless)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace arbook

int main(int argc, char** argv) {
    // Drawn offscreen where there is no display: the cost is the drawing's, not the screen's.
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QApplication qt(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
