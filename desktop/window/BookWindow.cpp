#include "desktop/window/BookWindow.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QTextLayout>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string_view>

#include "core/InputField.h"
#include "core/Tracking.h"
#include "core/Widgets.h"
#include "engine/runtime/Engine.h"

namespace arbook {

namespace {
// A press that moves this far (window pixels) is a drag of the list, not a click.
constexpr double kDragDistance = 12;
// One notch of the wheel, in reference pixels.
constexpr float kWheelStep = 120;

Text ToText(const QString& text) {
    return Text(reinterpret_cast<const char16_t*>(text.utf16()),
                static_cast<std::size_t>(text.size()));
}
}  // namespace

BookWindow::BookWindow(const WindowServices& services, std::filesystem::path screenshots)
    : app_(services),
      engine_(services.engine),
      driver_(engine_),
      pages_(services.bundle, services.log),
      renderer_(services.bundle, &services.video, services.log),
      sound_(services.sound, services.audio, services.narrations),
      screenshotFolder_(std::move(screenshots)),
      scenePages_(GatherPages(engine_.Graph())) {
    renderer_.SetPageView(pages_);
    setWindowTitle("arbook");
    setMinimumSize(kSmallestSize);
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_InputMethodEnabled);
    setAttribute(Qt::WA_OpaquePaintEvent);
    if (!screenshotFolder_.empty()) {
        std::error_code error;
        std::filesystem::create_directories(screenshotFolder_, error);
        if (error)
            app_.log.Error("screenshots: cannot make " + screenshotFolder_.string() + ": " +
                           error.message());
    }
    connect(&clock_, &QTimer::timeout, this, [this] {
        // The frame is as long as it really was, however long that is.
        const auto nanoseconds = sinceLastFrame_.nsecsElapsed();
        sinceLastFrame_.restart();
        RunFrame(static_cast<float>(static_cast<double>(nanoseconds) * 1e-9));
    });
}

void BookWindow::StartClock() {
    sinceLastFrame_.start();
    clock_.start(16);
}

void BookWindow::UseCamera(std::unique_ptr<CameraFeed> camera) {
    camera_ = std::move(camera);
    cameraPicture_.pages = &tracked_;
    renderer_.SetCamera(camera_ ? &cameraPicture_ : nullptr);
}

void BookWindow::RunFrame(float seconds) {
    // What the camera saw last reaches this frame's input step, and the frame shows that picture.
    if (camera_) FeedCamera(seconds);
    engine_.SetFrameTime(seconds);
    engine_.RunFrame();
    if (engine_.QuitRequested()) {
        clock_.stop();
        close();
        return;
    }
    scenePages_ = GatherPages(engine_.Graph());
    Redraw();
    if (!camera_) AnnounceNewPages();
}

void BookWindow::FeedCamera(float seconds) {
    for (const CameraFeed::Note& note : camera_->TakeNotes()) {
        if (note.problem)
            app_.log.Error(note.line);
        else
            app_.log.Info(note.line);
    }
    if (tracked_.Follow(scenePages_, app_.bundle))
        tracked_.Looking(camera_->LookFor(tracked_.Pages()));
    camera_->Advance(seconds);
    std::shared_ptr<const CameraShot> shot = camera_->Latest();
    if (shot == nullptr || shot == shot_) return;
    tracked_.Apply(*shot, driver_);
    shot_ = std::move(shot);
    cameraPicture_.picture = shot_->picture;
}

void BookWindow::AnnounceNewPages() {
    // Without a camera the page is there as soon as its scene opens: a scene's first page, once.
    std::erase_if(announced_,
                  [](const Ref<ImageTarget>& target) { return target.Get() == nullptr; });
    bool first = true;
    for (const auto& target : drawn_.targets) {
        ImageTarget* live = target.Get();
        if (live == nullptr) continue;
        const bool known = std::any_of(announced_.begin(), announced_.end(),
                                       [live](const auto& seen) { return seen.Get() == live; });
        if (!known) {
            announced_.push_back(target);
            if (first && !Found(live->Status())) driver_.Report(*live, TargetStatus::Tracked);
        }
        first = false;
    }
}

CanvasFit BookWindow::Fit() const {
    return FitCanvas(static_cast<float>(width()), static_cast<float>(height()));
}

float BookWindow::Scale() const {
    return Fit().scale;
}

void BookWindow::Redraw() {
    view_.hovered = hovered_.Get();
    view_.pressed = pressed_.Get();
    view_.focused = focusField_.Get() != nullptr ? static_cast<const Component*>(focusField_.Get())
                                                 : focusButton_.Get();
    if (shown_.size() != size()) shown_ = QImage(size(), QImage::Format_RGB32);
    {
        QPainter painter(&shown_);
        drawn_ = renderer_.Draw(painter, QSizeF(size()), engine_.Graph(), scenePages_, view_);
        // A scene with pages is an AR page: its captions stay clear of the page controls.
        sound_.Draw(painter, Fit(), !drawn_.targets.empty());
    }
    // Lists that are gone lose their offsets; the others stay inside what they hold.
    std::erase_if(view_.scroll,
                  [this](const auto& entry) { return !drawn_.maxScroll.contains(entry.first); });
    update();

    if (screenshotFolder_.empty()) return;
    const std::size_t hash = std::hash<std::string_view>{}(
        std::string_view(reinterpret_cast<const char*>(shown_.constBits()),
                         static_cast<std::size_t>(shown_.sizeInBytes())));
    if (screenshots_ > 0 && hash == shownHash_) return;
    shownHash_ = hash;
    char name[16];
    std::snprintf(name, sizeof name, "%04d.png", ++screenshots_);
    const std::filesystem::path file = screenshotFolder_ / name;
    if (!shown_.save(QString::fromStdString(file.string()), "PNG"))
        app_.log.Error("screenshots: cannot write " + file.string());
}

void BookWindow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (shown_.size() != size()) {
        painter.fillRect(rect(), Qt::black);
        return;
    }
    painter.drawImage(0, 0, shown_);
}

void BookWindow::resizeEvent(QResizeEvent*) {
    Redraw();
}

const Hit* BookWindow::HitAt(QPointF point) const {
    // The sound controls lie over the scene.
    if (sound_.Covers(point, Fit())) return nullptr;
    for (auto hit = drawn_.hits.rbegin(); hit != drawn_.hits.rend(); ++hit)
        if (hit->shape.isEmpty() ? hit->rect.contains(point)
                                 : hit->shape.containsPoint(point, Qt::OddEvenFill))
            return &*hit;
    return nullptr;
}

void BookWindow::Focus(const Hit* hit) {
    focusButton_ = nullptr;
    focusField_ = nullptr;
    view_.caretFromEnd = 0;
    view_.selectAll = false;
    view_.preedit.clear();
    if (hit != nullptr && hit->kind == Hit::Kind::Button) focusButton_ = hit->button;
    if (hit != nullptr && hit->kind == Hit::Kind::Field) focusField_ = hit->field;
    QGuiApplication::inputMethod()->update(Qt::ImQueryAll);
}

void BookWindow::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    if (sound_.Press(event->position(), Fit())) {
        Redraw();
        return;
    }
    const Hit* hit = HitAt(event->position());
    dragList_ = hit != nullptr ? hit->list : nullptr;
    dragStart_ = event->position();
    dragStartScroll_ = dragList_ != nullptr ? view_.scroll[dragList_] : 0;
    dragging_ = false;
    if (hit == nullptr || hit->kind == Hit::Kind::Cover) {
        Focus(nullptr);
    } else if (hit->kind == Hit::Kind::Button) {
        Focus(nullptr);
        if (hit->button.Get()->IsInteractable()) pressed_ = hit->button;
    } else if (hit->kind == Hit::Kind::Field) {
        Focus(hit);
    } else if (hit->kind == Hit::Kind::Print) {
        covered_ = hit->print;
        driver_.Cover(*hit->print.Get());
    } else if (hit->kind == Hit::Kind::PageControl) {
        ImageTarget& target = *hit->target.Get();
        driver_.Report(target,
                       Found(target.Status()) ? TargetStatus::NoPose : TargetStatus::Tracked);
    } else if (hit->kind == Hit::Kind::NextPage) {
        // One page lies under the camera at a time.
        for (const auto& page : drawn_.targets)
            if (ImageTarget* live = page.Get(); live != nullptr && Found(live->Status()))
                driver_.Report(*live, TargetStatus::NoPose);
        driver_.Report(*hit->target.Get(), TargetStatus::Tracked);
    }
    Redraw();
}

void BookWindow::mouseMoveEvent(QMouseEvent* event) {
    if ((event->buttons() & Qt::LeftButton) && dragList_ != nullptr) {
        const QPointF moved = event->position() - dragStart_;
        if (!dragging_ && std::abs(moved.y()) >= kDragDistance) {
            dragging_ = true;
            pressed_ = nullptr;  // a drag is no click
        }
        if (dragging_) {
            view_.scroll[dragList_] = dragStartScroll_;
            ScrollBy(dragList_, static_cast<float>(-moved.y()) / Scale());
        }
    }
    const Hit* hit = HitAt(event->position());
    const Button* hover =
        hit != nullptr && hit->kind == Hit::Kind::Button ? hit->button.Get() : nullptr;
    if (hover != hovered_.Get() || dragging_) {
        hovered_ = const_cast<Button*>(hover);
        Redraw();
    }
}

void BookWindow::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    if (Button* button = pressed_.Get()) {
        const Hit* hit = HitAt(event->position());
        if (hit != nullptr && hit->kind == Hit::Kind::Button && hit->button.Get() == button)
            driver_.Click(*button);
    }
    if (VirtualButton* print = covered_.Get()) driver_.Uncover(*print);
    pressed_ = nullptr;
    covered_ = nullptr;
    dragList_ = nullptr;
    dragging_ = false;
    Redraw();
}

void BookWindow::ScrollBy(const Object* list, float referencePixels) {
    const auto max = drawn_.maxScroll.find(list);
    const float limit = max == drawn_.maxScroll.end() ? 0.f : max->second;
    view_.scroll[list] = std::clamp(view_.scroll[list] + referencePixels, 0.f, limit);
}

void BookWindow::wheelEvent(QWheelEvent* event) {
    const Hit* hit = HitAt(event->position());
    if (hit == nullptr || hit->list == nullptr) return;
    ScrollBy(hit->list, -static_cast<float>(event->angleDelta().y()) / 120.f * kWheelStep);
    Redraw();
}

bool BookWindow::focusNextPrevChild(bool next) {
    MoveFocus(next);
    return true;
}

void BookWindow::MoveFocus(bool forward) {
    std::vector<const Hit*> order;
    for (const Hit& hit : drawn_.hits)
        if ((hit.kind == Hit::Kind::Button && hit.button.Get()->IsInteractable()) ||
            hit.kind == Hit::Kind::Field)
            order.push_back(&hit);
    if (order.empty()) return;
    const Component* now = focusField_.Get() != nullptr
                               ? static_cast<const Component*>(focusField_.Get())
                               : focusButton_.Get();
    std::ptrdiff_t at = -1;
    for (std::size_t i = 0; i < order.size(); ++i)
        if (order[i]->button.Get() == now || order[i]->field.Get() == now)
            at = static_cast<std::ptrdiff_t>(i);
    const auto count = static_cast<std::ptrdiff_t>(order.size());
    const std::ptrdiff_t next =
        at < 0 ? (forward ? 0 : count - 1) : ((at + (forward ? 1 : -1)) % count + count) % count;
    Focus(order[static_cast<std::size_t>(next)]);
    Redraw();
}

void BookWindow::TypeText(const QString& text) {
    InputField* field = focusField_.Get();
    if (field == nullptr || text.isEmpty()) return;
    if (view_.selectAll) {
        const int length = static_cast<int>(field->GetText().size());
        // Typing over the whole text replaces it.
        driver_.Backspace(*field, length);
        driver_.Type(*field, ToText(text), 0);
        view_.selectAll = false;
        view_.caretFromEnd = 0;
        return;
    }
    // Keys pressed within one frame all wait for its input step: the caret is counted from the
    // end, which the earlier ones move along.
    driver_.TypeBeforeEnd(*field, ToText(text), view_.caretFromEnd);
}

void BookWindow::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    if (key == Qt::Key_F11) {
        setWindowState(windowState() ^ Qt::WindowFullScreen);
        return;
    }
    if (key == Qt::Key_Escape) {
        driver_.KeyDown(Key::Escape);
        return;
    }
    if (InputField* field = focusField_.Get()) {
        const auto length = static_cast<int>(field->GetText().size());
        const QString text = QString::fromUtf16(field->GetText().data(), length);
        QTextLayout layout(text);
        const int caret = length - view_.caretFromEnd;
        if (event->matches(QKeySequence::SelectAll)) {
            view_.selectAll = true;
        } else if (event->matches(QKeySequence::Paste)) {
            TypeText(QGuiApplication::clipboard()->text());
        } else if (key == Qt::Key_Backspace) {
            // The engine deletes at the end of the text, so the caret goes there first.
            driver_.Backspace(*field, view_.selectAll ? length : 1);
            view_.selectAll = false;
            view_.caretFromEnd = 0;
        } else if (key == Qt::Key_Left) {
            view_.caretFromEnd = length - layout.previousCursorPosition(caret);
            view_.selectAll = false;
        } else if (key == Qt::Key_Right) {
            view_.caretFromEnd = length - layout.nextCursorPosition(caret);
            view_.selectAll = false;
        } else if (key == Qt::Key_Home) {
            view_.caretFromEnd = length;
        } else if (key == Qt::Key_End) {
            view_.caretFromEnd = 0;
        } else if (!event->text().isEmpty() && event->text().front().isPrint()) {
            TypeText(event->text());
        } else {
            return;
        }
        Redraw();
        return;
    }
    if (Button* button = focusButton_.Get();
        button != nullptr &&
        (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space)) {
        driver_.Click(*button);
        return;
    }
    if (key == Qt::Key_Space) driver_.KeyDown(Key::Space);
}

void BookWindow::inputMethodEvent(QInputMethodEvent* event) {
    view_.preedit = event->preeditString();
    TypeText(event->commitString());
    Redraw();
    event->accept();
}

QVariant BookWindow::inputMethodQuery(Qt::InputMethodQuery query) const {
    const InputField* field = focusField_.Get();
    switch (query) {
        case Qt::ImEnabled:
            return field != nullptr;
        case Qt::ImHints:
            return field != nullptr && field->GetContentType() == ContentType::IntegerNumber
                       ? QVariant(static_cast<int>(Qt::ImhDigitsOnly))
                       : QVariant(static_cast<int>(Qt::ImhNone));
        case Qt::ImCursorRectangle:
            for (const Hit& hit : drawn_.hits)
                if (hit.kind == Hit::Kind::Field && hit.field.Get() == field) return hit.rect;
            return QRectF();
        case Qt::ImSurroundingText:
            return field == nullptr
                       ? QString()
                       : QString::fromUtf16(field->GetText().data(),
                                            static_cast<qsizetype>(field->GetText().size()));
        case Qt::ImCursorPosition:
            return field == nullptr
                       ? 0
                       : static_cast<int>(field->GetText().size()) - view_.caretFromEnd;
        default:
            return QWidget::inputMethodQuery(query);
    }
}

}  // namespace arbook
