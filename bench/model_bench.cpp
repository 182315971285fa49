// The virtual page of the busiest AR screen at the phone's size, 1080x1920: the page picture, the
// shadow and the skeleton's 22 pieces, on Mesa's software renderer with one thread (the "one
// core" of the frame budget; LP_NUM_THREADS set otherwise overrides it), and the picture read
// back into an image as the window reads it. Run it on a display, or under
// tests/desktop/model/on-virtual-display.sh.
#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "desktop/model/OrganModel.h"
#include "desktop/renderer/OffscreenCanvas.h"
#include "desktop/renderer/PageRenderer.h"

namespace arbook {
namespace {

// A printed page at 150 dots per inch, A4: a pattern, so that sampling it costs what a picture
// does.
Texture PagePicture() {
    Texture page{1240, 1754, {}};
    page.rgba.resize(static_cast<std::size_t>(page.width) * static_cast<std::size_t>(page.height) *
                     4);
    for (std::size_t i = 0; i < page.rgba.size(); i += 4) {
        const std::size_t pixel = i / 4;
        const auto x = static_cast<std::uint8_t>(pixel % 1240);
        const auto y = static_cast<std::uint8_t>(pixel / 1240);
        page.rgba[i] = static_cast<std::uint8_t>(200 + (x ^ y) % 56);
        page.rgba[i + 1] = static_cast<std::uint8_t>(210 + (x + y) % 46);
        page.rgba[i + 2] = 230;
        page.rgba[i + 3] = 255;
    }
    return page;
}

void BusiestPage(benchmark::State& state) {
    auto made = OffscreenCanvas::Create(1080, 1920);
    if (!made) {
        state.SkipWithError(made.Error().c_str());
        return;
    }
    const std::unique_ptr<OffscreenCanvas> canvas = *std::move(made);
    canvas->Bind();
    auto built = PageRenderer::Create();
    const auto loaded =
        OrganModel::Load(std::filesystem::path(ARBOOK_CONTENT_DIR) / "models" / "Skeleton.gltf");
    if (!built || !loaded) {
        state.SkipWithError((built ? loaded.Error() : built.Error()).c_str());
        return;
    }
    std::unique_ptr<PageRenderer> renderer = *std::move(built);
    renderer->SetPage(PagePicture());
    renderer->SetModel(*loaded);
    std::vector<std::string_view> pieces;
    for (const ModelPiece& piece : loaded->Pieces()) pieces.push_back(piece.name);
    const PageCamera camera = renderer->VirtualCamera(1080, 1920);
    float turn = 0;
    for (auto _ : state) {
        // Turning, as RotateOnButton turns it at 30 degrees a second.
        turn += 0.5f * 3.14159265f / 180.0f;
        const Quat orientation{std::cos(turn / 2), 0, std::sin(turn / 2), 0};
        renderer->Draw({1080, 1920, camera, orientation, pieces, true});
        // The picture read back, as the window takes it to lay it into the page.
        const QImage drawn = canvas->Read();
        benchmark::DoNotOptimize(drawn.constBits());
    }
    canvas->Bind();
    renderer.reset();
}
BENCHMARK(BusiestPage)->Unit(benchmark::kMillisecond)->MinTime(2.0);

}  // namespace
}  // namespace arbook

int main(int argc, char** argv) {
    setenv("LP_NUM_THREADS", "1", 0);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
