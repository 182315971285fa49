#include "desktop/window/SceneRenderer.h"

#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>
#include <algorithm>
#include <cmath>
#include <glm/mat4x4.hpp>
#include <utility>

#include "core/InputField.h"
#include "core/Model.h"
#include "core/SceneGraph.h"
#include "core/Services.h"
#include "core/Tracking.h"
#include "core/UiWalk.h"
#include "core/Video.h"
#include "core/Widgets.h"
#include "desktop/camera/ScenePages.h"
#include "desktop/camera/TrackerAdapter.h"
#include "desktop/window/FocusRing.h"
#include "desktop/window/Fonts.h"
#include "desktop/window/FrameSignature.h"
#include "desktop/window/PageView.h"
#include "desktop/window/QtVideoOutput.h"

namespace arbook {

// A page the window shows, as the engine has it now: what a page view draws of it, and the
// printed buttons drawn, in the order of the drawing's prints.
struct ShownPage {
    ImageTarget* target = nullptr;
    PageDrawing drawing;
    std::vector<VirtualButton*> prints;
};

namespace {

// Whether the screen's ScreenLanguage says it speaks Hindi.
bool ScreenSpeaksHindi(const SceneGraph& graph) {
    struct Language final : UiVisitor {
        void VisitScreenLanguage(const Object&, const ScreenLanguage& language) override {
            hindi = language.Hindi();
        }
        bool hindi = false;
    };
    Language language;
    WalkUi(graph, language);
    return language.hindi;
}

// The page view a new renderer starts with. It has no fields, so renderers can share it.
FlatPageView flatPages;

constexpr float kPageWidth = 780;
// Canvas heights, y up: the page has 1570 - 500 = 1070 units between them, and the page controls
// go below the lower one.
constexpr float kPageTop = 1570, kPageBottom = 500;
// Text of the window's own controls and of input fields, in reference pixels.
constexpr float kControlText = 44;
// The page controls speak both languages, since the window does not know the scene's: two lines.
constexpr float kControlLabel = 40;

// Components are clamped to 0..1, so a scene value of 1.2 paints as 1.
QColor ToQColor(Color c) {
    return QColor::fromRgbF(std::clamp(c.r, 0.f, 1.f), std::clamp(c.g, 0.f, 1.f),
                            std::clamp(c.b, 0.f, 1.f), std::clamp(c.a, 0.f, 1.f));
}

QRectF ToQRect(const WindowRect& r) {
    return {r.left, r.top, r.width, r.height};
}

// The size is passed along, so the text needs no terminating zero.
QString ToQString(const Text& text) {
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

bool Shown(const Component& component) {
    return component.Owner().ActiveInHierarchy();
}

// A piece may hold pieces of its own (the kidney pair each kidney): they are shown while they
// are active in the hierarchy, their holder with them.
void AddPieces(const Object& holder, std::vector<PagePiece>& pieces) {
    for (std::size_t i = 0; i < holder.ChildCount(); ++i) {
        const Object& piece = holder.Child(i);
        if (!piece.Alive()) continue;
        pieces.push_back({ToUtf8(piece.Name()), piece.ActiveInHierarchy()});
        AddPieces(piece, pieces);
    }
}

ModelOnPage Standing(const Model& model) {
    const Object& object = model.Owner();
    ModelOnPage standing{model.File(), object.WorldRotation(), {}};
    AddPieces(object, standing.pieces);
    return standing;
}

std::vector<ShownPage> ShownPages(const std::vector<ScenePage>& pages) {
    std::vector<ShownPage> shown;
    for (const ScenePage& page : pages) {
        ImageTarget* target = page.target.Get();
        if (target == nullptr || !Shown(*target)) continue;
        ShownPage drawn;
        drawn.target = target;
        drawn.drawing.pose = target->Pose();
        for (const Ref<VirtualButton>& printed : page.buttons) {
            VirtualButton* button = printed.Get();
            if (button == nullptr || !Shown(*button)) continue;
            drawn.prints.push_back(button);
            drawn.drawing.prints.push_back({button->Area(), button->IsPressed()});
        }
        for (const Ref<Model>& placed : page.models)
            if (const Model* model = placed.Get(); model != nullptr && Shown(*model))
                drawn.drawing.models.push_back(Standing(*model));
        shown.push_back(std::move(drawn));
    }
    return shown;
}

// The camera of a whole picture laid at `whole`, for only the part of it at `shown`: the same
// view, its projection narrowed to that part, so that the model is drawn there alone.
PageCamera Narrowed(PageCamera camera, const QRectF& whole, const QRectF& shown) {
    const auto x = [&](double at) { return 2 * (at - whole.left()) / whole.width() - 1; };
    const auto y = [&](double at) { return 1 - 2 * (at - whole.top()) / whole.height(); };
    const double left = x(shown.left()), right = x(shown.right());
    const double top = y(shown.top()), bottom = y(shown.bottom());
    glm::mat4 narrow(1.0f);
    narrow[0][0] = static_cast<float>(2 / (right - left));
    narrow[3][0] = static_cast<float>(-(right + left) / (right - left));
    narrow[1][1] = static_cast<float>(2 / (top - bottom));
    narrow[3][1] = static_cast<float>(-(top + bottom) / (top - bottom));
    camera.projection = narrow * camera.projection;
    return camera;
}

}  // namespace

// The UI in scene order, each object placed in the rectangle of the one drawn above it. Whatever
// it reads to draw, UiSigner below signs: a frame whose signature is unchanged is not drawn.
class UiPainter final : public UiVisitor {
  public:
    UiPainter(SceneRenderer& renderer, QPainter& painter, const CanvasFit& fit,
              const ViewState& view, DrawnFrame& frame)
        : renderer_(renderer), painter_(painter), fit_(fit), view_(view), frame_(frame) {}

    void EnterObject(const Object& object) override {
        Level level;
        level.object = &object;
        const CanvasRect parent = levels_.empty() ? CanvasRect{} : levels_.back().rect;
        level.rect = PlaceInParent(object.Layout(), parent);
        if (!levels_.empty() && levels_.back().listed) {
            Level& list = levels_.back();
            level.rect = StackInList(level.rect, list.cursor, list.spacing);
        }
        level.clip = levels_.empty() ? QRectF() : levels_.back().clip;
        level.list = levels_.empty() ? nullptr : levels_.back().list;
        level.inControl = (!levels_.empty() && levels_.back().inControl) ||
                          object.GetComponent<Button>() != nullptr ||
                          object.GetComponent<InputField>() != nullptr;
        levels_.push_back(level);
    }

    void LeaveObject(const Object& object) override {
        Level& level = levels_.back();
        if (level.listed) {
            // Matches the save in VisitScrollList and lifts the list's clip before the scroll bar
            // is drawn.
            painter_.restore();
            // The cursor started at yMax plus the scroll, so this is the distance the children
            // moved it, whatever the scroll is. Three children of 250 with a spacing of 10 give
            // 780, the last spacing included; a list 600 high can then scroll by 180.
            const float content = level.rect.yMax + Scroll(object) - level.cursor;
            const float beyond = std::max(0.f, content - level.rect.Height());
            // Recorded even when it is 0, so a list that fits its content has an entry too.
            frame_.maxScroll[&object] = beyond;
            if (beyond > 0)
                ScrollBar(level.clip, level.rect.Height() / content, Scroll(object) / beyond);
        }
        levels_.pop_back();
    }

    void VisitScreenLanguage(const Object&, const ScreenLanguage& language) override {
        frame_.hindi = language.Hindi();
    }

    void VisitImage(const Object&, const Image& image) override {
        const QRectF rect = Rect();
        // A control's own pictures are the control; any other picture lies over what was drawn
        // before it, as the reader sees.
        if (!levels_.back().inControl) AddHit(Hit::Kind::Cover, rect);
        if (const auto& sprite = image.GetSprite()) {
            const Texture& pixels = sprite->Pixels();
            // The texture's bytes are only borrowed for this draw.
            const QImage texture(pixels.rgba.data(), pixels.width, pixels.height, pixels.width * 4,
                                 QImage::Format_RGBA8888);
            const auto& cut = sprite->Rect();
            const QRectF source(cut.x, static_cast<float>(pixels.height) - cut.y - cut.height,
                                cut.width, cut.height);
            painter_.drawImage(rect, texture, source);
            return;
        }
        if (!image.Picture().path.empty()) {
            const QImage& picture = renderer_.Tinted(image.Picture().path, image.GetColor());
            if (!picture.isNull()) {
                painter_.save();
                painter_.setOpacity(image.GetColor().a);
                // Laid at whole pixels, already at its size: nothing is scaled while it is drawn.
                const QRect pixels = rect.toAlignedRect();
                LayPicture(painter_, pixels.topLeft(), renderer_.Sized(picture, rect));
                painter_.restore();
                return;
            }
        }
        painter_.fillRect(rect, ToQColor(image.GetColor()));
    }

    void VisitLabel(const Object&, const Label& label) override {
        if (label.GetText().empty()) return;
        const LabelSetting setting = SceneRenderer::SetLabel(label, fit_);
        // A frame drawn only in part sets no text that lies clear of that part: text stays in
        // its box, give or take a line.
        if (painter_.hasClipping()) {
            const double line = setting.font.pixelSize();
            if (!painter_.clipBoundingRect().intersects(Rect().adjusted(-line, -line, line, line)))
                return;
        }
        painter_.save();
        painter_.setPen(ToQColor(label.GetColor()));
        painter_.setFont(setting.font);
        painter_.drawText(Rect(), setting.flags, ToQString(label.GetText()));
        painter_.restore();
    }

    // Something that takes input, drawn at `rect` inside the list it is in, if any.
    Hit& AddHit(Hit::Kind kind, const QRectF& rect) {
        Hit hit;
        hit.kind = kind;
        hit.rect = Clipped(rect);
        hit.whole = rect;
        hit.list = levels_.back().list;
        frame_.hits.push_back(hit);
        return frame_.hits.back();
    }

    void VisitButton(const Object&, const Button& button) override {
        const QRectF rect = Rect();
        Hit& hit = AddHit(Hit::Kind::Button, rect);
        hit.button = const_cast<Button*>(&button);
        // The looks sit over the button's image and under its label.
        if (!button.IsInteractable())
            painter_.fillRect(rect, QColor(128, 128, 128, 140));
        else if (view_.pressed == &button)
            painter_.fillRect(rect, QColor(0, 0, 0, 70));
        else if (view_.hovered == &button)
            painter_.fillRect(rect, QColor(255, 255, 255, 60));
        if (view_.focused == &button) DrawFocusRing(painter_, hit.rect, fit_.scale);
    }

    void VisitInputField(const Object& object, const InputField& field) override {
        const QRectF rect = Rect();
        Hit& hit = AddHit(Hit::Kind::Field, rect);
        hit.field = const_cast<InputField*>(&field);

        painter_.save();
        painter_.setPen(QPen(QColor(70, 70, 70), std::max(1.f, 3 * fit_.scale)));
        // The scene's own image is the field's background when it has one.
        painter_.setBrush(object.GetComponent<Image>() != nullptr ? QBrush(Qt::NoBrush)
                                                                  : QBrush(Qt::white));
        painter_.drawRoundedRect(rect, 12 * fit_.scale, 12 * fit_.scale);
        const float textSize = std::min(kControlText, levels_.back().rect.Height() * 0.55f);
        const QFont font = WindowFont(static_cast<int>(std::lround(textSize * fit_.scale)));
        const bool focused = view_.focused == &field;
        QString text = ToQString(field.GetText());
        const int caret = std::clamp(static_cast<int>(text.size()) - view_.caretFromEnd, 0,
                                     static_cast<int>(text.size()));
        if (focused && !view_.preedit.isEmpty()) text.insert(caret, view_.preedit);

        QTextLayout layout(text, font);
        layout.beginLayout();
        QTextLine line = layout.createLine();
        layout.endLayout();
        const QRectF inner = rect.adjusted(20 * fit_.scale, 0, -20 * fit_.scale, 0);
        const QPointF origin(inner.left(), inner.center().y() - line.height() / 2);
        painter_.setClipRect(inner, Qt::IntersectClip);
        if (focused && view_.selectAll && !text.isEmpty())
            painter_.fillRect(
                QRectF(origin.x(), origin.y(), line.naturalTextWidth(), line.height()),
                QColor(120, 170, 255, 150));
        painter_.setPen(Qt::black);
        line.draw(&painter_, origin);
        if (focused) {
            const int at = caret + static_cast<int>(view_.preedit.size());
            const double x = origin.x() + line.cursorToX(at);
            painter_.fillRect(QRectF(x, origin.y(), std::max(2.f, 3 * fit_.scale), line.height()),
                              Qt::black);
            if (!view_.preedit.isEmpty()) {
                const double from = origin.x() + line.cursorToX(caret);
                painter_.fillRect(QRectF(from, origin.y() + line.height() - 2, x - from, 2),
                                  Qt::black);
            }
        }
        painter_.restore();
        if (focused) DrawFocusRing(painter_, Clipped(rect), fit_.scale);
    }

    void VisitScrollList(const Object& object, const ScrollList& list) override {
        Level& level = levels_.back();
        level.listed = true;
        level.spacing = list.Spacing();
        level.cursor = level.rect.yMax + Scroll(object);
        level.clip = Rect();
        level.list = &object;
        Hit hit;
        hit.kind = Hit::Kind::List;
        hit.rect = level.clip;
        hit.whole = level.clip;
        hit.list = &object;
        frame_.hits.push_back(hit);
        painter_.save();
        painter_.setClipRect(level.clip, Qt::IntersectClip);
    }

    void VisitVideoPlayer(const Object&, const VideoPlayer& player) override {
        if (renderer_.video_ == nullptr || !player.IsPlaying()) return;
        // No frame yet means nothing is painted, and whatever lies beneath the player stays
        // visible.
        const QImage frame = renderer_.video_->Frame(player);
        if (frame.isNull()) return;
        // The holder shows the whole frame, letterboxed in its rectangle.
        const QRectF rect = Rect();
        // A 1920 by 1080 frame in a 400 by 400 rectangle becomes 400 by 225, with 87.5 left free
        // above and below.
        const QSizeF size = QSizeF(frame.size()).scaled(rect.size(), Qt::KeepAspectRatio);
        painter_.drawImage(
            QRectF(rect.center().x() - size.width() / 2, rect.center().y() - size.height() / 2,
                   size.width(), size.height()),
            frame);
    }

  private:
    struct Level {
        const Object* object = nullptr;
        CanvasRect rect;
        QRectF clip;  // null: nothing clips
        const Object* list = nullptr;
        bool listed = false;
        bool inControl = false;  // a button's or a field's object, or inside one
        float spacing = 0;
        // The canvas height at which the next child's top edge goes. Like `spacing`, it has a
        // meaning just while `listed` is set.
        float cursor = 0;
    };

    QRectF Rect() const { return ToQRect(ToWindow(levels_.back().rect, fit_)); }
    QRectF Clipped(const QRectF& rect) const {
        const QRectF& clip = levels_.back().clip;
        return clip.isNull() ? rect : rect.intersected(clip);
    }
    // A list that holds more than it shows says so: a thumb at its right edge, as long as the
    // share of it in view, as far down as it is scrolled.
    void ScrollBar(const QRectF& list, float shown, float down) {
        const QRectF track = SceneRenderer::ScrollBarTrack(list);
        const double width = track.width();
        const double length = std::max(width * 3, list.height() * static_cast<double>(shown));
        const QRectF thumb(track.left(),
                           track.top() + (track.height() - length) * static_cast<double>(down),
                           width, length);
        painter_.save();
        painter_.setPen(Qt::NoPen);
        painter_.setBrush(QColor(0, 0, 0, 30));
        painter_.drawRoundedRect(track, width / 2, width / 2);
        painter_.setBrush(QColor(60, 60, 80, 170));
        painter_.drawRoundedRect(thumb, width / 2, width / 2);
        painter_.restore();
    }

    float Scroll(const Object& list) const {
        const auto found = view_.scroll.find(&list);
        return found == view_.scroll.end() ? 0.f : found->second;
    }

    SceneRenderer& renderer_;
    QPainter& painter_;
    // These references reach into the Draw call that made the painter, so it must not outlive that
    // call.
    const CanvasFit& fit_;
    const ViewState& view_;
    DrawnFrame& frame_;
    std::vector<Level> levels_;
};

namespace {

// What UiPainter reads, in the order it reads it: each widget's properties, and its object's
// place, the object entered and left so that the tree's shape counts too. Controls and lists are
// known by their liveness, which the drawn frame's references keep: one made in the place of
// another is drawn again, so that presses reach the new one.
class UiSigner final : public UiVisitor {
  public:
    UiSigner(FrameSignature& signature, const QtVideoOutput* video, const ViewState& view)
        : signature_(signature), video_(video), view_(view) {}

    void EnterObject(const Object& object) override {
        const RectLayout& layout = object.Layout();
        signature_.Add(Tag::Enter)
            .Add(layout.anchorMin.x)
            .Add(layout.anchorMin.y)
            .Add(layout.anchorMax.x)
            .Add(layout.anchorMax.y)
            .Add(layout.offsetMin.x)
            .Add(layout.offsetMin.y)
            .Add(layout.offsetMax.x)
            .Add(layout.offsetMax.y);
    }
    void LeaveObject(const Object&) override { signature_.Add(Tag::Leave); }
    void VisitScreenLanguage(const Object&, const ScreenLanguage& language) override {
        signature_.Add(Tag::Language).Add(language.Hindi());
    }
    void VisitImage(const Object&, const Image& image) override {
        signature_.Add(Tag::Image).Add(image.Picture().path);
        Add(image.GetColor());
        if (const auto& sprite = image.GetSprite()) signature_.Add(*sprite);
    }
    void VisitLabel(const Object&, const Label& label) override {
        signature_.Add(Tag::Label).Add(label.GetText()).Add(label.FontSize()).Add(label.AlignTop());
        Add(label.GetColor());
    }
    void VisitButton(const Object&, const Button& button) override {
        signature_.Add(Tag::Button).Add(button.Life()).Add(button.IsInteractable());
    }
    void VisitInputField(const Object& object, const InputField& field) override {
        signature_.Add(Tag::Field)
            .Add(field.Life())
            .Add(field.GetText())
            .Add(object.GetComponent<Image>() != nullptr);
    }
    void VisitScrollList(const Object& object, const ScrollList& list) override {
        const auto scroll = view_.scroll.find(&object);
        signature_.Add(Tag::List)
            .Add(object.Life())
            .Add(list.Spacing())
            .Add(scroll == view_.scroll.end() ? 0.f : scroll->second);
    }
    void VisitVideoPlayer(const Object&, const VideoPlayer& player) override {
        // Each picture the video shows is a new image, with a key of its own.
        const bool shown = video_ != nullptr && player.IsPlaying();
        signature_.Add(Tag::Video).Add(shown ? video_->Frame(player).cacheKey() : 0);
    }

  private:
    enum class Tag { Enter, Leave, Language, Image, Label, Button, Field, List, Video };
    void Add(Color color) { signature_.Add(color.r).Add(color.g).Add(color.b).Add(color.a); }

    FrameSignature& signature_;
    const QtVideoOutput* video_;
    const ViewState& view_;
};

}  // namespace

SceneRenderer::SceneRenderer(std::filesystem::path bundle, QtVideoOutput* video, Logger& log)
    : bundle_(std::move(bundle)), video_(video), log_(log), pageView_(&flatPages) {}

LabelSetting SceneRenderer::SetLabel(const Label& label, const CanvasFit& fit) {
    const int place =
        label.AlignTop() ? int{Qt::AlignHCenter} | int{Qt::AlignTop} : int{Qt::AlignCenter};
    return {WindowFont(static_cast<int>(std::lround(label.FontSize() * fit.scale))),
            place | Qt::TextWordWrap};
}

QRectF SceneRenderer::ScrollBarTrack(const QRectF& list) {
    const double width = std::max(6.0, list.width() * 0.012);
    return {list.right() - width * 1.5, list.top(), width, list.height()};
}

const QImage& SceneRenderer::Picture(const std::string& path) {
    auto found = pictures_.find(path);
    if (found != pictures_.end()) return found->second;
    if (auto before = picturesBefore_.extract(path))
        return pictures_.insert(std::move(before)).position->second;
    QImage picture(QString::fromStdString((bundle_ / path).string()));
    if (picture.isNull()) {
        log_.Error("picture " + path + " cannot be read; drawn as its colour");
        unreadable_.insert(path);
    }
    return pictures_.emplace(path, std::move(picture)).first->second;
}

const QImage& SceneRenderer::Tinted(const std::string& path, Color color) {
    const QImage& picture = Picture(path);
    const QColor tint = ToQColor({color.r, color.g, color.b, 1});
    if (picture.isNull() || tint == Qt::white) return picture;
    // An image's colour multiplies its picture, as it does a plain rectangle's white: the quiz
    // turns a lost life's heart red.
    const auto key = std::pair(path, tint.rgb());
    auto found = tinted_.find(key);
    if (found != tinted_.end()) return found->second;
    if (auto before = tintedBefore_.extract(key))
        return tinted_.insert(std::move(before)).position->second;
    QImage out = picture.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < out.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(out.scanLine(y));
        for (int x = 0; x < out.width(); ++x)
            row[x] = qRgba(qRed(row[x]) * tint.red() / 255, qGreen(row[x]) * tint.green() / 255,
                           qBlue(row[x]) * tint.blue() / 255, qAlpha(row[x]));
    }
    return tinted_.emplace(key, std::move(out)).first->second;
}

const QImage& SceneRenderer::Sized(const QImage& picture, const QRectF& rect) {
    // In 64ths of a pixel: where the picture falls within its whole pixels, and its size.
    const QRect pixels = rect.toAlignedRect();
    const auto sixtyfourths = [](double length) {
        return static_cast<int>(std::lround(length * 64));
    };
    const SizedKey key(picture.cacheKey(), sixtyfourths(rect.left() - pixels.left()),
                       sixtyfourths(rect.top() - pixels.top()), sixtyfourths(rect.width()),
                       sixtyfourths(rect.height()));
    if (auto found = sized_.find(key); found != sized_.end()) return found->second;
    QImage scaled;
    if (auto before = sizedBefore_.find(key); before != sizedBefore_.end()) {
        scaled = std::move(before->second);
    } else {
        // Scaled as the window would scale it in the frame, onto clear pixels.
        scaled = QImage(pixels.size(), QImage::Format_ARGB32_Premultiplied);
        scaled.fill(Qt::transparent);
        QPainter painter(&scaled);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(rect.translated(-pixels.topLeft()), picture);
    }
    return sized_.emplace(key, std::move(scaled)).first->second;
}

std::vector<QRectF> PanelsOf(const DrawnFrame& frame) {
    std::vector<QRectF> panels;
    for (auto cover = frame.hits.begin(); cover != frame.hits.end(); ++cover) {
        if (cover->kind != Hit::Kind::Cover) continue;
        const bool over = std::any_of(frame.hits.begin(), cover, [&](const Hit& under) {
            return under.kind != Hit::Kind::Cover && under.rect.intersects(cover->rect);
        });
        if (over) panels.push_back(cover->rect);
    }
    return panels;
}

QRectF SceneRenderer::PressArea(const QRectF& drawn, const CanvasFit& fit) {
    const double least = kPrintPressArea * fit.scale;
    QRectF area(0, 0, std::max(least, drawn.width()), std::max(least, drawn.height()));
    area.moveCenter(drawn.center());
    return area;
}

// The page hangs from the upper limit, centred across. An A4 sheet is bound by the height: 1070 /
// 1.4142 gives about 757 wide. A square picture takes the full 780 and ends at 790, above the
// controls.
CanvasRect SceneRenderer::PageRect(const QImage& picture) {
    const auto aspect = static_cast<float>(PageAspect(picture));
    // Between the scene's title and hint above and the controls below.
    const float width = std::min(kPageWidth, (kPageTop - kPageBottom) / aspect);
    const float height = width * aspect;
    const float left = (kCanvasWidth - width) / 2;
    return {left, kPageTop - height, left + width, kPageTop};
}

// Two places share the page's width of 780: index 0 covers 0 to 370 of it and index 1 covers 410
// to 780, both from 360 to 480 in height.
CanvasRect SceneRenderer::PageControlRect(int index) {
    const float left =
        (kCanvasWidth - kPageWidth) / 2 + static_cast<float>(index) * (kPageWidth / 2 + 20);
    return {left, kPageBottom - 140, left + kPageWidth / 2 - 20, kPageBottom - 20};
}

CanvasRect SceneRenderer::CameraBand() {
    return {0, kPageBottom, kCanvasWidth, kPageTop};
}

CanvasRect SceneRenderer::CameraRect(QSize picture) {
    // A landscape webcam's 4:3 until the first picture says otherwise.
    const float aspect = picture.isEmpty() ? 0.75f
                                           : static_cast<float>(picture.height()) /
                                                 static_cast<float>(picture.width());
    // Filled as a phone's camera view is: a letterboxed webcam's picture would be a strip.
    const CanvasRect band = CameraBand();
    const float width = std::max(band.Width(), band.Height() / aspect);
    const float height = width * aspect;
    const float left = (kCanvasWidth - width) / 2;
    const float bottom = (band.yMin + band.yMax - height) / 2;
    return {left, bottom, left + width, bottom + height};
}

const QString& SceneRenderer::NoPageHint() {
    // The window does not know the scene's language: the hint speaks both.
    static const QString hint =
        QString::fromUtf8("Point the camera at a page\nकैमरे को पन्ने की ओर करें");
    return hint;
}

void SceneRenderer::DrawCamera(QPainter& painter, const CanvasFit& fit,
                               std::vector<ShownPage>& pages) {
    if (pages.empty()) return;
    const QImage& picture = camera_->picture;
    const QRectF band = ToQRect(ToWindow(CameraBand(), fit));
    const QRectF rect = ToQRect(ToWindow(CameraRect(picture.size()), fit));
    painter.save();
    painter.setClipRect(band);
    if (picture.isNull())
        painter.fillRect(band, QColor(40, 40, 44));
    else
        painter.drawImage(rect, picture);

    // Each page the camera sees carries its model, where the picture shows the page.
    bool inView = false;
    for (ShownPage& page : pages) {
        inView = inView || Found(page.target->Status());
        const CameraSight* sight =
            camera_->pages != nullptr ? camera_->pages->SightOf(*page.target) : nullptr;
        if (sight == nullptr || picture.isNull()) continue;
        const std::string& path = page.target->Page().path;
        if (!path.empty()) page.drawing.picture = Picture(path);
        const auto& h = sight->pose.homography;
        const double scale = rect.width() / picture.width();
        page.drawing.camera =
            PageOnCamera{Narrowed(sight->camera, rect, band),
                         QTransform(h[0], h[3], h[6], h[1], h[4], h[7], h[2], h[5], h[8]) *
                             QTransform::fromScale(scale, scale) *
                             QTransform::fromTranslate(rect.left(), rect.top())};
        pageView_->Draw(painter, band, page.drawing);
    }
    painter.restore();
    if (inView) return;
    painter.save();
    painter.setFont(WindowFont(static_cast<int>(std::lround(kControlText * fit.scale))));
    const QRectF text = painter.boundingRect(band.adjusted(20 * fit.scale, 0, -20 * fit.scale, 0),
                                             Qt::AlignCenter | Qt::TextWordWrap, NoPageHint());
    const QRectF hint(band.left(), text.top() - 24 * fit.scale, band.width(),
                      text.height() + 48 * fit.scale);
    painter.fillRect(hint, QColor(0, 0, 0, 150));
    painter.setPen(Qt::white);
    painter.drawText(hint, Qt::AlignCenter | Qt::TextWordWrap, NoPageHint());
    painter.restore();
}

void SceneRenderer::PageControl(QPainter& painter, const CanvasFit& fit, int index,
                                const QString& text, const ViewState& view, DrawnFrame& frame,
                                Ref<ImageTarget> target) {
    const QRectF rect = ToQRect(ToWindow(PageControlRect(index), fit));
    painter.save();
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(40, 110, 60));
    painter.drawRoundedRect(rect, rect.height() / 4, rect.height() / 4);
    painter.setPen(Qt::white);
    painter.setFont(WindowFont(static_cast<int>(std::lround(kControlLabel * fit.scale))));
    painter.drawText(rect, Qt::AlignCenter, text);
    painter.restore();
    if (view.focusedPageControl == index) DrawFocusRing(painter, rect, fit.scale);
    Hit hit;
    hit.kind = Hit::Kind::PageControl;
    hit.rect = rect;
    hit.whole = rect;
    hit.target = std::move(target);
    frame.hits.push_back(hit);
}

void SceneRenderer::Sign(FrameSignature& signature, FrameSignature& models, QSizeF window,
                         const SceneGraph& graph, const std::vector<ScenePage>& pages,
                         const ViewState& view) const {
    signature.Add(window.width()).Add(window.height());
    signature.Add(view.hovered)
        .Add(view.pressed)
        .Add(view.focused)
        .Add(view.focusedPageControl)
        .Add(view.caretFromEnd)
        .Add(view.selectAll)
        .Add(view.preedit.size());
    for (const QChar c : view.preedit) signature.Add(c.unicode());
    // Each camera picture is a new image, with a key of its own; where it sees the pages comes
    // with it.
    signature.Add(camera_ != nullptr).Add(camera_ != nullptr ? camera_->picture.cacheKey() : 0);
    // The pages as ShownPages gathers them and Draw draws them, a model's pieces by name as the
    // page view shows them.
    for (const ScenePage& page : pages) {
        const ImageTarget* target = page.target.Get();
        const bool shown = target != nullptr && Shown(*target);
        signature.Add(shown);
        if (!shown) continue;
        signature.Add(target->Life()).Add(target->Status()).Add(target->Page().path);
        // A virtual page taken away is not drawn, nor what is on it; a camera's picture shows
        // what it sees.
        if (camera_ == nullptr && !Found(target->Status())) continue;
        const TargetPose& pose = target->Pose();
        for (const float number : pose.homography) signature.Add(number);
        for (const float number : pose.camera) signature.Add(number);
        for (const Ref<VirtualButton>& printed : page.buttons) {
            const VirtualButton* button = printed.Get();
            const bool drawn = button != nullptr && Shown(*button);
            signature.Add(drawn);
            if (!drawn) continue;
            const ButtonArea area = button->Area();
            signature.Add(button->Life())
                .Add(button->IsPressed())
                .Add(area.x)
                .Add(area.y)
                .Add(area.width)
                .Add(area.height);
        }
        // On a camera's picture, the models are drawn where the camera sees their pages.
        FrameSignature& standing = camera_ != nullptr ? signature : models;
        for (const Ref<Model>& placed : page.models) {
            const Model* model = placed.Get();
            const bool drawn = model != nullptr && Shown(*model);
            standing.Add(drawn);
            if (!drawn) continue;
            const Object& object = model->Owner();
            const Quat turned = object.WorldRotation();
            standing.Add(model->File().path)
                .Add(turned.w)
                .Add(turned.x)
                .Add(turned.y)
                .Add(turned.z);
            for (std::size_t i = 0; i < object.ChildCount(); ++i) {
                const Object& piece = object.Child(i);
                standing.Add(piece.Alive());
                if (piece.Alive()) standing.Add(piece.Name()).Add(piece.ActiveInHierarchy());
            }
        }
    }
    UiSigner ui(signature, video_, view);
    WalkUi(graph, ui);
}

DrawnFrame SceneRenderer::Draw(QPainter& painter, QSizeF window, const SceneGraph& graph,
                               const std::vector<ScenePage>& scenePages, const ViewState& view) {
    DrawnFrame frame;
    const CanvasFit fit =
        FitCanvas(static_cast<float>(window.width()), static_cast<float>(window.height()));
    painter.fillRect(QRectF(QPointF(0, 0), window), QColor(24, 24, 28));
    painter.fillRect(ToQRect(ToWindow({}, fit)), Qt::white);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (fit.scale != sizedScale_) {
        sized_.clear();
        sizedScale_ = fit.scale;
    }
    sizedBefore_ = std::exchange(sized_, {});
    picturesBefore_ = std::exchange(pictures_, {});
    tintedBefore_ = std::exchange(tinted_, {});
    // One that cannot be read stays, so that it is said once.
    for (const std::string& path : unreadable_) Picture(path);

    std::vector<ShownPage> pages = ShownPages(scenePages);
    for (const ShownPage& page : pages) frame.targets.emplace_back(page.target);
    if (camera_ != nullptr) {
        DrawCamera(painter, fit, pages);
        UiPainter ui(*this, painter, fit, view, frame);
        WalkUi(graph, ui);
        return frame;
    }
    // The virtual pages lie under the UI, where a camera's picture would be.
    for (ShownPage& page : pages) {
        // A page taken away shows nothing, and nothing printed on it can be covered; its picture
        // (a printed page, megabytes) is not even read.
        if (!Found(page.target->Status())) continue;
        const std::string& path = page.target->Page().path;
        if (!path.empty()) page.drawing.picture = Picture(path);
        const QRectF rect = ToQRect(ToWindow(PageRect(page.drawing.picture), fit));
        pageView_->Draw(painter, rect, page.drawing);
        frame.modelArea |= rect;
        // A printed button is pressed where it is drawn, on the page as the reader sees it.
        const QTransform onWindow = pageView_->PageToWindow(rect);
        for (std::size_t i = 0; i < page.prints.size(); ++i) {
            Hit hit;
            hit.kind = Hit::Kind::Print;
            hit.onPage = PrintRect(page.drawing.prints[i].area);
            hit.rect = onWindow.map(QPolygonF(hit.onPage)).boundingRect();
            hit.whole = hit.rect;
            hit.shape = QPolygonF(PressArea(hit.rect, fit));
            hit.print = page.prints[i];
            hit.target = page.target;
            frame.hits.push_back(hit);
            if (view.focused == page.prints[i]) {
                // The ring follows the printed one, a little outside it, in perspective.
                const double out = hit.onPage.width() * 0.12;
                QPainterPath ring;
                ring.addEllipse(hit.onPage.adjusted(-out, -out, out, out));
                DrawFocusRing(painter, onWindow.map(ring), fit.scale);
            }
        }
    }

    // The controls that take the page away and bring it back, and turn to a scene's next page:
    // under the scene's UI, so that its overlays (help, quit, a form) cover them.
    ImageTarget* shown = nullptr;
    for (const ShownPage& page : pages)
        if (Found(page.target->Status())) shown = page.target;
    // They speak the screen's language: Hindi alone on a Hindi screen, both languages elsewhere.
    const bool hindi = pages.empty() ? false : ScreenSpeaksHindi(graph);
    if (!pages.empty()) {
        const char* away = hindi ? "पन्ना हटाओ" : "Take page away\nपन्ना हटाओ";
        const char* back = hindi ? "पन्ना वापस रखो" : "Put page back\nपन्ना वापस रखो";
        PageControl(painter, fit, 0, shown != nullptr ? away : back, view, frame,
                    shown != nullptr ? shown : pages.front().target);
    }
    if (pages.size() > 1) {
        std::size_t next = 0;
        for (std::size_t i = 0; i < pages.size(); ++i)
            if (pages[i].target == shown) next = (i + 1) % pages.size();
        PageControl(painter, fit, 1, hindi ? "अगला पन्ना" : "Next page\nअगला पन्ना", view, frame,
                    pages[next].target);
        frame.hits.back().kind = Hit::Kind::NextPage;
    }

    UiPainter ui(*this, painter, fit, view, frame);
    WalkUi(graph, ui);

    return frame;
}

}  // namespace arbook
