/*
 * Renders a page and the organ on it through OpenGL and lays the result into the window as a plain
 * image. Draw makes sure of a canvas of the page's size, takes the state kept for the page's
 * picture, and renders only if something in its Shown record has changed; otherwise the image read
 * back last time is laid again. PageToWindow answers from the state drawn last, so it has to
 * follow the Draw of the page it is asked about. A canvas or renderer that cannot be made sets
 * failed_, which nothing here resets, and the flat view does the work from then on.
 */
#include "desktop/window/ModelPageView.h"

#include <QImage>
#include <QOpenGLContext>
#include <QOpenGLFunctions>
#include <QPainter>
#include <QPolygonF>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <glm/mat4x4.hpp>
#include <glm/vec4.hpp>
#include <string_view>
#include <vector>

#include "core/Picture.h"
#include "core/Services.h"
#include "desktop/renderer/OffscreenCanvas.h"
#include "desktop/renderer/PageRenderer.h"

namespace arbook {
namespace {

// Copied row by row because a QImage may pad its rows, while the texture's bytes are packed: a
// picture 3 wide and 2 high gives rows of 12 bytes, 24 in all, top row first.
Texture ToTexture(const QImage& picture) {
    const QImage rgba = picture.convertToFormat(QImage::Format_RGBA8888);
    Texture texture{rgba.width(), rgba.height(), {}};
    const auto row = static_cast<std::size_t>(rgba.width()) * 4;
    texture.rgba.resize(row * static_cast<std::size_t>(rgba.height()));
    for (int y = 0; y < rgba.height(); ++y)
        std::memcpy(texture.rgba.data() + row * static_cast<std::size_t>(y), rgba.constScanLine(y),
                    row);
    return texture;
}

// The page's corners as the camera sees them, in the canvas's pixels (y down): the page lies in
// y = 0, one unit wide and `depth` deep, its top edge towards -z.
std::optional<QTransform> PageToCanvas(const PageCamera& camera, int width, int height,
                                       double depth) {
    const glm::mat4 viewProjection = camera.projection * camera.view;
    // Takes a point in page widths to canvas pixels. The page is centred on the origin, so u from
    // 0 to 1 becomes x from -0.5 to 0.5. Dividing by w gives the perspective, and y is flipped
    // because clip space points up: on a canvas of 800 by 1000, a divided point (0.5, 0.5) lands
    // at (600, 250).
    const auto seen = [&](double u, double v) {
        const glm::vec4 clip = viewProjection * glm::vec4(static_cast<float>(u - 0.5), 0.0f,
                                                          static_cast<float>(v - depth / 2), 1.0f);
        const double x = clip.x / clip.w, y = clip.y / clip.w;
        return QPointF((x + 1) / 2 * width, (1 - y) / 2 * height);
    };
    // Both quads list their corners in the same order, since the transform pairs them by position.
    // Where no transform joins them the result is empty, and PageToWindow falls back on the flat
    // mapping.
    const QPolygonF page({QPointF(0, 0), QPointF(1, 0), QPointF(1, depth), QPointF(0, depth)});
    const QPolygonF view({seen(0, 0), seen(1, 0), seen(1, depth), seen(0, depth)});
    QTransform transform;
    if (!QTransform::quadToQuad(page, view, transform)) return std::nullopt;
    return transform;
}

// The canvas is laid at the whole pixel nearest the page's corner, unscaled: its size is already
// the page's, rounded.
QPoint Corner(const QRectF& page) {
    return {static_cast<int>(std::lround(page.left())), static_cast<int>(std::lround(page.top()))};
}

}  // namespace

QTransform ModelPageView::PageToWindow(const QRectF& page) const {
    if (failed_ || current_ == nullptr || !current_->pageToCanvas) return flat_.PageToWindow(page);
    // Qt applies the left factor first: page to canvas, then the canvas's shift to the corner. The
    // shift is the rounded one Draw lays the image at, so prints stay in line with the picture.
    return *current_->pageToCanvas * QTransform::fromTranslate(Corner(page).x(), Corner(page).y());
}

ModelPageView::ModelPageView(std::filesystem::path bundle, Logger& log)
    : bundle_(std::move(bundle)), log_(log) {}

ModelPageView::~ModelPageView() {
    Release();
}

// Drops the page states along with the canvas, and clears current_, which points into them. The
// models in models_ stay, as they are read from files and not bound to the canvas.
void ModelPageView::Release() {
    // The renderer's GL objects go while their context is current.
    if (canvas_) canvas_->Bind();
    pages_.clear();
    current_ = nullptr;
    canvas_.reset();
}

// A canvas is kept only while its size matches exactly. Any other size releases all page states
// too, so the next draw of each page builds its renderer and uploads its picture again.
bool ModelPageView::Ready(int width, int height) {
    if (failed_) return false;
    if (canvas_ && canvas_->Width() == width && canvas_->Height() == height) return true;
    Release();
    auto canvas = OffscreenCanvas::Create(width, height);
    if (!canvas) {
        log_.Error("virtual page: no 3D drawing (" + canvas.Error() + "); the page is drawn flat");
        failed_ = true;
        return false;
    }
    canvas_ = *std::move(canvas);
    return true;
}

// The key is the image's cache key, so copies of one QImage share a state, while the same file
// read twice gets two. The returned pointer stays good until its page is evicted or Release runs,
// since a map does not move its entries.
ModelPageView::PageState* ModelPageView::StateFor(const QImage& picture) {
    const qint64 key = picture.cacheKey();
    if (auto found = pages_.find(key); found != pages_.end()) return &found->second;
    canvas_->Bind();
    auto renderer = PageRenderer::Create();
    if (!renderer) {
        log_.Error("virtual page: no 3D drawing (" + renderer.Error() +
                   "); the page is drawn flat");
        Release();
        failed_ = true;
        return nullptr;
    }
    // The page drawn longest ago makes room.
    if (pages_.size() >= kKeptPages) {
        // With three pages last drawn at counts 5, 6 and 7, a fourth picture evicts the one at 5.
        // current_ is cleared if it pointed there, or PageToWindow would read a destroyed state.
        auto oldest = std::min_element(
            pages_.begin(), pages_.end(),
            [](const auto& a, const auto& b) { return a.second.drawn < b.second.drawn; });
        if (current_ == &oldest->second) current_ = nullptr;
        pages_.erase(oldest);
    }
    PageState& state = pages_[key];
    state.renderer = *std::move(renderer);
    if (!picture.isNull()) state.renderer->SetPage(ToTexture(picture));
    return &state;
}

// A refused model is stored as an empty entry, so the file is not opened, nor the error logged,
// again at each frame.
const OrganModel* ModelPageView::ModelAt(const std::string& path) {
    auto found = models_.find(path);
    if (found == models_.end()) {
        std::optional<OrganModel> model;
        if (auto loaded = OrganModel::Load(bundle_ / path))
            model = *std::move(loaded);
        else
            log_.Error(loaded.Error());
        found = models_.emplace(path, std::move(model)).first;
    }
    return found->second ? &*found->second : nullptr;
}

void ModelPageView::Draw(QPainter& painter, const QRectF& page, const PageDrawing& drawing) {
    const int width = static_cast<int>(std::lround(page.width()));
    const int height = static_cast<int>(std::lround(page.height()));
    // A page less than half a pixel wide or high rounds to 0, and no canvas is asked for.
    if (width <= 0 || height <= 0) return;
    if (!Ready(width, height)) {
        flat_.Draw(painter, page, drawing);
        return;
    }
    PageState* state = StateFor(drawing.picture);
    if (state == nullptr) {
        flat_.Draw(painter, page, drawing);
        return;
    }
    // Set before anything is laid, because the PageToWindow calls below must answer for this page
    // and not for the one drawn before it.
    current_ = state;
    state->drawn = ++draws_;
    const ModelOnPage* model = drawing.models.empty() ? nullptr : &drawing.models.front();
    // The view and projection stay zero without a camera, so two virtual frames compare equal on
    // them. Prints are left out on purpose of the comparison: they are painted afresh over the
    // image each time, and covering one needs no new render.
    Shown now{width, height, drawing.picture.cacheKey(), {}, {}, {}, drawing.camera.has_value()};
    if (model != nullptr) {
        now.model = model->file.path;
        now.orientation = model->orientation;
        for (const PagePiece& piece : model->pieces)
            if (piece.shown) now.pieces.push_back(piece.name);
    }
    if (drawing.camera) {
        now.view = drawing.camera->camera.view;
        now.projection = drawing.camera->camera.projection;
    }
    if (now == state->last && !state->image.isNull()) {
        LayPicture(painter, Corner(page), state->image);
        if (!drawing.camera) FlatPageView::DrawPrints(painter, drawing, PageToWindow(page));
        return;
    }
    canvas_->Bind();
    PageRenderer& renderer = *state->renderer;
    // A page carries one organ; a model the bundle could not give is drawn as no model at all.
    const OrganModel* organ = model != nullptr ? ModelAt(model->file.path) : nullptr;
    // These are views into the names held by the drawing, which outlives the render below.
    std::vector<std::string_view> visible;
    if (organ != nullptr) {
        // The model is uploaded only when this renderer holds another one; turning it or hiding
        // pieces goes through the frame alone.
        if (state->model != model->file.path) {
            renderer.SetModel(*organ);
            state->model = model->file.path;
        }
        for (const PagePiece& piece : model->pieces)
            if (piece.shown) visible.push_back(piece.name);
    }
    PageFrame frame;
    frame.width = width;
    frame.height = height;
    frame.camera = renderer.VirtualCamera(width, height);
    if (model != nullptr) frame.orientation = model->orientation;
    frame.visiblePieces = visible;
    if (drawing.camera) {
        // The camera's picture shows the page: the model goes over it on a clear canvas.
        frame.camera = drawing.camera->camera;
        frame.drawPage = false;
        QOpenGLFunctions& gl = *QOpenGLContext::currentContext()->functions();
        // Zero alpha lets the camera's picture show through wherever the model does not cover it.
        // The canvas is shared by all pages, so what the last one left has to be cleared as well.
        gl.glClearColor(0, 0, 0, 0);
        gl.glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }
    renderer.Draw(frame);
    // Only the virtual camera's view is kept for the prints; on a camera's picture none are drawn.
    if (!drawing.camera)
        state->pageToCanvas =
            PageToCanvas(frame.camera, width, height, PageAspect(drawing.picture));
    canvas_->Finish();
    state->image = canvas_->Read();
    // Recorded together with the image it describes, after the render, so that a match above means
    // the kept image is current.
    state->last = std::move(now);
    LayPicture(painter, Corner(page), state->image);
    if (!drawing.camera) FlatPageView::DrawPrints(painter, drawing, PageToWindow(page));
}

}  // namespace arbook
