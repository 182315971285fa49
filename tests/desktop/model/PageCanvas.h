#pragma once
// A page renderer on an offscreen canvas for the tests, and what they ask of a picture: the
// pixels a render changed, and whether a pixel shows a given base colour under the lights.

#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QImage>
#include <QOpenGLContext>
#include <QOpenGLFunctions>

#include <cmath>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "desktop/model/OrganModel.h"
#include "desktop/renderer/OffscreenCanvas.h"
#include "desktop/renderer/PageRenderer.h"

namespace arbook::test {

// Qt wants its application before the first context; one serves the whole test program.
inline void NeedApplication() {
    static int argc = 1;
    static char name[] = "model_tests";
    static char* argv[] = {name, nullptr};
    static QGuiApplication* application = new QGuiApplication(argc, argv);
    (void)application;
}

inline std::filesystem::path ModelFile(std::string_view organ) {
    return std::filesystem::path(ARBOOK_CONTENT_DIR) / "models" / (std::string(organ) + ".gltf");
}

inline OrganModel LoadModel(std::string_view organ) {
    Result<OrganModel> loaded = OrganModel::Load(ModelFile(organ));
    EXPECT_TRUE(loaded) << loaded.Error();
    return loaded ? *std::move(loaded) : OrganModel{};
}

inline std::vector<std::string_view> PieceNames(const OrganModel& model) {
    std::vector<std::string_view> names;
    for (const ModelPiece& piece : model.Pieces()) names.push_back(piece.name);
    return names;
}

// Where no page is drawn, what the framebuffer held before stays: here a colour no lit piece
// ever takes.
inline constexpr QRgb kUntouched = qRgb(0, 0, 0);

class PageCanvas {
  public:
    PageCanvas(int width = 270, int height = 480) {
        NeedApplication();
        auto canvas = OffscreenCanvas::Create(width, height);
        if (!canvas) {
            ADD_FAILURE() << canvas.Error();
            return;
        }
        canvas_ = *std::move(canvas);
        canvas_->Bind();
        auto renderer = PageRenderer::Create();
        if (!renderer) {
            ADD_FAILURE() << renderer.Error();
            return;
        }
        renderer_ = *std::move(renderer);
    }
    ~PageCanvas() {
        if (canvas_) canvas_->Bind();
        renderer_.reset();
    }
    bool Ready() const { return renderer_ != nullptr; }
    PageRenderer& Renderer() { return *renderer_; }

    QImage Draw(std::span<const std::string_view> visible, Quat orientation = {},
                bool drawPage = true) {
        canvas_->Bind();
        if (!drawPage) {
            QOpenGLFunctions* gl = QOpenGLContext::currentContext()->functions();
            gl->glClearColor(0, 0, 0, 1);
            gl->glClear(GL_COLOR_BUFFER_BIT);
        }
        const int width = canvas_->Width(), height = canvas_->Height();
        renderer_->Draw({width, height, renderer_->VirtualCamera(width, height), orientation,
                         visible, drawPage});
        canvas_->Finish();
        return canvas_->Read().convertToFormat(QImage::Format_RGB32);
    }
    // The model alone, over the untouched framebuffer.
    QImage DrawModel(std::span<const std::string_view> visible, Quat orientation = {}) {
        return Draw(visible, orientation, false);
    }

  private:
    std::unique_ptr<OffscreenCanvas> canvas_;
    std::unique_ptr<PageRenderer> renderer_;
};

// Whether a lit pixel shows a base colour: the same hue, whatever the light's strength and tint
// do to its brightness; a pale base colour shows as a pale pixel. Highlights, rims and shadows
// wash the hue out of a pixel, and then it cannot tell.
enum class Hue { kSame, kOther, kCannotTell };

inline Hue Compare(QRgb pixel, const glm::vec4& linearBase) {
    const auto encode = [](float linear) { return std::pow(linear, 1.0f / 2.2f); };
    const QColor base =
        QColor::fromRgbF(encode(linearBase.r), encode(linearBase.g), encode(linearBase.b));
    const QColor seen(pixel);
    if (base.hsvSaturationF() < 0.15f)
        return seen.hsvSaturationF() < 0.25f ? Hue::kSame : Hue::kOther;
    if (seen.hsvSaturationF() < 0.2f || seen.valueF() < 0.15f) return Hue::kCannotTell;
    const float apart = std::abs(seen.hsvHueF() - base.hsvHueF());
    return std::min(apart, 1.0f - apart) < 0.06f ? Hue::kSame : Hue::kOther;
}

// Pixels where two pictures of one size differ.
inline int Differences(const QImage& a, const QImage& b) {
    int count = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) count += a.pixel(x, y) != b.pixel(x, y);
    return count;
}

}  // namespace arbook::test
