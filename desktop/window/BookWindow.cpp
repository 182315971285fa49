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
#include "engine/audio/MixerAudioOutput.h"
#include "engine/runtime/Engine.h"

namespace arbook {

namespace {
// A press that moves this far (window pixels) is a drag of the list, not a click.
constexpr double kDragDistance = 12;
// One notch of the wheel, in reference pixels.
constexpr float kWheelStep = 120;
// What a list's item brought into view keeps between it and the list's edge: its focus ring.
constexpr float kRingRoom = 24;
// Window pixels around where the models were drawn that a frame of a turning model draws again:
// the page's picture is laid at the whole pixel nearest its corner.
constexpr int kModelMargin = 2;

// The length is passed along, so the text need not end at the first zero character.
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
      sound_(services.sound, services.audio, services.narrations, services.soundDevice),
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
    // The elapsed timer must run before the first tick reads it. The 16 milliseconds aim at about
    // 60 frames a second.
    sinceLastFrame_.start();
    clock_.start(16);
}

// A null camera returns the window to working without one. The renderer is given the address of a
// member, so later shots reach it by changing cameraPicture_ in place.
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
    // Music decoded on a worker that turned out not to decode is told here, where the log is the
    // window's own thread's.
    app_.audio.ReportFailures();
    if (engine_.QuitRequested()) {
        clock_.stop();
        close();
        return;
    }
    // What was typed has been delivered: the field holds what its filter and handlers made of it.
    if (const InputField* field = FocusedField();
        field != nullptr && field->GetText() != fieldText_) {
        fieldText_ = field->GetText();
        view_.caretFromEnd = std::min(view_.caretFromEnd, static_cast<int>(fieldText_.size()));
        TellInputMethod();
    }
    scenePages_ = GatherPages(engine_.Graph());
    // The engine's frame runs on its clock; the window draws only what changed, and where only
    // the virtual page's model changed (turning), only there.
    const Signatures now = Sign(TakeView());
    if (!drawnSignature_ || now.scene != drawnSignature_->scene)
        Redraw();
    else if (now.models != drawnSignature_->models)
        Redraw(drawn_.modelArea.toAlignedRect().adjusted(-kModelMargin, -kModelMargin, kModelMargin,
                                                         kModelMargin));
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
    // Only the first live target may be reported, but the others are remembered as well. One that
    // moves to the front later is thus already known and does not appear by itself, and a page the
    // user has put away is not brought back.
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

std::optional<SoundControls::Control> BookWindow::TakeView() {
    view_.hovered = hovered_.Get();
    view_.pressed = pressed_.Get();
    view_.focused = nullptr;
    view_.focusedPageControl = -1;
    std::optional<SoundControls::Control> focusedSound;
    if (focus_) {
        switch (focus_->kind) {
            case FocusTarget::Kind::Button:
                view_.focused = focus_->button.Get();
                break;
            case FocusTarget::Kind::Field:
                view_.focused = focus_->field.Get();
                break;
            case FocusTarget::Kind::Print:
                view_.focused = focus_->print.Get();
                break;
            case FocusTarget::Kind::PageControl:
                view_.focusedPageControl = 0;
                break;
            case FocusTarget::Kind::NextPage:
                view_.focusedPageControl = 1;
                break;
            case FocusTarget::Kind::Sound:
                focusedSound = focus_->sound;
                break;
        }
    }
    return focusedSound;
}

BookWindow::Signatures BookWindow::Sign(std::optional<SoundControls::Control> focusedSound) const {
    Signatures signatures;
    renderer_.Sign(signatures.scene, signatures.models, QSizeF(size()), engine_.Graph(),
                   scenePages_, view_);
    sound_.Sign(signatures.scene);
    signatures.scene.Add(focusedSound.has_value())
        .Add(focusedSound.value_or(SoundControls::Control{}));
    return signatures;
}

void BookWindow::Paint(const QRect& area) {
    const std::optional<SoundControls::Control> focusedSound = TakeView();
    drawnSignature_ = Sign(focusedSound);
    if (shown_.size() != size()) shown_ = QImage(size(), QImage::Format_RGB32);
    QPainter painter(&shown_);
    // Drawn only there, the frame is what all of it drawn would be there: the walk still goes
    // over everything, so what takes input is all found.
    if (!area.isNull()) painter.setClipRect(area);
    drawn_ = renderer_.Draw(painter, QSizeF(size()), engine_.Graph(), scenePages_, view_);
    // A scene with pages is an AR page: its captions stay clear of the page controls.
    sound_.Draw(painter, Fit(), {!drawn_.targets.empty(), drawn_.hindi, PanelsOf(drawn_)},
                focusedSound);
}

bool BookWindow::FollowScreen() {
    reach_ = ReadingOrder(drawn_, sound_, Fit());
    const auto inReach = [this](const std::optional<FocusTarget>& target) {
        return target && std::any_of(reach_.begin(), reach_.end(),
                                     [&](const FocusTarget& t) { return t.Same(*target); });
    };
    // The buttons, fields and sound controls shown now that were not before: a new screen, or a
    // panel opened over one. A page's printed buttons change with its page, which is no new screen.
    std::vector<FocusTarget> shown;
    for (const Hit& hit : drawn_.hits) {
        FocusTarget target;
        if (hit.kind == Hit::Kind::Button) {
            target.button = hit.button;
        } else if (hit.kind == Hit::Kind::Field) {
            target.kind = FocusTarget::Kind::Field;
            target.field = hit.field;
        } else {
            continue;
        }
        shown.push_back(target);
    }
    for (const FocusTarget& target : reach_)
        if (target.kind == FocusTarget::Kind::Sound) shown.push_back(target);
    const FocusTarget* opened = nullptr;
    for (const FocusTarget& target : reach_) {
        const bool known = std::any_of(shownControls_.begin(), shownControls_.end(),
                                       [&](const FocusTarget& seen) { return seen.Same(target); });
        if (!known && target.kind != FocusTarget::Kind::Print &&
            target.kind != FocusTarget::Kind::PageControl &&
            target.kind != FocusTarget::Kind::NextPage) {
            opened = &target;
            break;
        }
    }
    shownControls_ = std::move(shown);

    std::optional<FocusTarget> next = focus_;
    if (byKeys_ && opened != nullptr) {
        // What the focus was on is where it goes back to when the panel goes; the panel's sheet
        // may hide it from reach while it is open.
        returnTo_ = focus_;
        next = *opened;
    } else if (!inReach(focus_)) {
        next.reset();
        if (byKeys_) {
            if (inReach(returnTo_)) {
                next = returnTo_;
            } else {
                for (const FocusTarget& target : reach_)
                    if (target.InScene()) {
                        next = target;
                        break;
                    }
                if (!next && !reach_.empty()) next = reach_.front();
            }
            returnTo_.reset();
        }
    }
    // Its place as drawn now.
    if (next)
        for (const FocusTarget& target : reach_)
            if (target.Same(*next)) next = target;
    const bool moved = next.has_value() != focus_.has_value() || (next && !next->Same(*focus_));
    if (moved)
        Focus(next);
    else
        focus_ = next;
    return moved;
}

void BookWindow::Redraw(QRect area) {
    ++drawnFrames_;
    if (shown_.size() != size()) area = {};
    Paint(area);
    if (FollowScreen()) {
        area = {};
        Paint(area);
    }
    // Lists that are gone lose their offsets; the others stay inside what they hold.
    std::erase_if(view_.scroll,
                  [this](const auto& entry) { return !drawn_.maxScroll.contains(entry.first); });
    if (area.isNull())
        update();
    else
        update(area);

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

void BookWindow::paintEvent(QPaintEvent* event) {
    ++presented_;
    QPainter painter(this);
    if (shown_.size() != size()) {
        painter.fillRect(rect(), Qt::black);
        return;
    }
    // Only what changed goes to the screen.
    painter.drawImage(event->rect(), shown_, event->rect());
}

void BookWindow::resizeEvent(QResizeEvent*) {
    Redraw();
}

const Hit* BookWindow::HitAt(QPointF point) const {
    return arbook::HitAt(drawn_, sound_, Fit(), point);
}

InputField* BookWindow::FocusedField() const {
    return focus_ && focus_->kind == FocusTarget::Kind::Field ? focus_->field.Get() : nullptr;
}

void BookWindow::Focus(std::optional<FocusTarget> target) {
    EndKeyCover();
    const bool sameField =
        target && focus_ && target->kind == FocusTarget::Kind::Field && target->Same(*focus_);
    focus_ = std::move(target);
    if (!sameField) {
        view_.caretFromEnd = 0;
        view_.selectAll = false;
        view_.preedit.clear();
        const InputField* field = FocusedField();
        fieldText_ = field != nullptr ? field->GetText() : Text();
    }
    // An item of a list comes into view, with room for its ring inside the list's edge.
    if (focus_ && focus_->list != nullptr) {
        const double room = kRingRoom * Scale();
        const QRectF& list = focus_->listRect;
        const QRectF item = focus_->whole.adjusted(-room, -room, room, room);
        if (item.bottom() > list.bottom())
            ScrollBy(focus_->list, static_cast<float>((item.bottom() - list.bottom()) / Scale()));
        else if (item.top() < list.top())
            ScrollBy(focus_->list, -static_cast<float>((list.top() - item.top()) / Scale()));
    }
    QGuiApplication::inputMethod()->update(Qt::ImQueryAll);
}

void BookWindow::EndKeyCover() {
    if (VirtualButton* print = keyCovered_.Get()) driver_.Uncover(*print);
    keyCovered_ = nullptr;
    coverKey_ = 0;
}

void BookWindow::WorkPage(Hit::Kind control, ImageTarget& page) {
    if (control == Hit::Kind::PageControl) {
        driver_.Report(page, Found(page.Status()) ? TargetStatus::NoPose : TargetStatus::Tracked);
        return;
    }
    // One page lies under the camera at a time.
    for (const auto& shown : drawn_.targets)
        if (ImageTarget* live = shown.Get(); live != nullptr && Found(live->Status()))
            driver_.Report(*live, TargetStatus::NoPose);
    driver_.Report(page, TargetStatus::Tracked);
}

void BookWindow::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    // A reader at the mouse gets no focus ring they did not ask for.
    byKeys_ = false;
    returnTo_.reset();
    if (sound_.Press(event->position(), Fit())) {
        Focus(std::nullopt);
        Redraw();
        return;
    }
    const Hit* hit = HitAt(event->position());
    dragList_ = hit != nullptr ? hit->list : nullptr;
    dragStart_ = event->position();
    dragStartScroll_ = dragList_ != nullptr ? view_.scroll[dragList_] : 0;
    dragging_ = false;
    // A field keeps the focus it is clicked into; a press anywhere else leaves none.
    std::optional<FocusTarget> field;
    if (hit != nullptr && hit->kind == Hit::Kind::Field)
        for (const FocusTarget& target : reach_)
            if (target.kind == FocusTarget::Kind::Field && target.field == hit->field)
                field = target;
    Focus(field);
    const Hit::Kind kind = hit != nullptr ? hit->kind : Hit::Kind::Cover;
    if (kind == Hit::Kind::Button && hit->button.Get()->IsInteractable()) {
        pressed_ = hit->button;
    } else if (kind == Hit::Kind::Print) {
        covered_ = hit->print;
        driver_.Cover(*hit->print.Get());
    } else if (kind == Hit::Kind::PageControl || kind == Hit::Kind::NextPage) {
        WorkPage(kind, *hit->target.Get());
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
            // Each move starts again from the offset at the press and applies the whole distance,
            // so no rounding or clamping builds up. From 50, a pull of 30 pixels upwards at scale
            // 0.5 gives 50 + 60 = 110, within the list's limit.
            view_.scroll[dragList_] = dragStartScroll_;
            ScrollBy(dragList_, static_cast<float>(-moved.y()) / Scale());
        }
    }
    const Hit* hit = HitAt(event->position());
    const Button* hover =
        hit != nullptr && hit->kind == Hit::Kind::Button ? hit->button.Get() : nullptr;
    // Moves that change nothing visible do not cost a redraw.
    if (hover != hovered_.Get() || dragging_) {
        hovered_ = const_cast<Button*>(hover);
        Redraw();
    }
}

void BookWindow::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) return;
    // A click counts only if the release is over the same button; sliding off cancels it, and a
    // drag has already cleared pressed_.
    if (Button* button = pressed_.Get()) {
        const Hit* hit = HitAt(event->position());
        if (hit != nullptr && hit->kind == Hit::Kind::Button && hit->button.Get() == button)
            driver_.Click(*button);
    }
    // Done wherever the pointer is by now, so a print cannot stay covered after the button is let
    // go.
    if (VirtualButton* print = covered_.Get()) driver_.Uncover(*print);
    pressed_ = nullptr;
    covered_ = nullptr;
    dragList_ = nullptr;
    dragging_ = false;
    Redraw();
}

// Keeps the offset between 0 and the limit from the last drawing: at 250 with a limit of 300, a
// step of 120 ends at 300. A list without a recorded limit stays at 0.
void BookWindow::ScrollBy(const Object* list, float referencePixels) {
    const auto max = drawn_.maxScroll.find(list);
    const float limit = max == drawn_.maxScroll.end() ? 0.f : max->second;
    view_.scroll[list] = std::clamp(view_.scroll[list] + referencePixels, 0.f, limit);
}

void BookWindow::wheelEvent(QWheelEvent* event) {
    const Hit* hit = HitAt(event->position());
    if (hit == nullptr || hit->list == nullptr) return;
    // Qt counts 120 for one notch, positive when turned away from the user, hence the minus. A
    // finer device that sends -60 scrolls down by 60 reference pixels.
    ScrollBy(hit->list, -static_cast<float>(event->angleDelta().y()) / 120.f * kWheelStep);
    Redraw();
}

// Qt calls this for Tab and Shift+Tab. Returning true keeps the keyboard focus in this widget
// while it moves between the scene's own controls.
bool BookWindow::focusNextPrevChild(bool next) {
    MoveFocus(next);
    return true;
}

void BookWindow::MoveFocus(bool forward) {
    byKeys_ = true;
    if (reach_.empty()) return;
    std::ptrdiff_t at = -1;
    for (std::size_t i = 0; i < reach_.size(); ++i)
        if (focus_ && reach_[i].Same(*focus_)) at = static_cast<std::ptrdiff_t>(i);
    const auto count = static_cast<std::ptrdiff_t>(reach_.size());
    const std::ptrdiff_t next =
        at < 0 ? (forward ? 0 : count - 1) : ((at + (forward ? 1 : -1)) % count + count) % count;
    Focus(reach_[static_cast<std::size_t>(next)]);
    Redraw();
}

void BookWindow::TellInputMethod() {
    QGuiApplication::inputMethod()->update(Qt::ImSurroundingText | Qt::ImCursorPosition |
                                           Qt::ImCursorRectangle);
}

void BookWindow::TypeText(const QString& text) {
    InputField* field = FocusedField();
    if (field == nullptr || text.isEmpty()) return;
    const Text units = ToText(text);
    if (view_.selectAll) {
        // Typing over the whole text replaces it, also what is typed but not yet delivered.
        driver_.Backspace(*field, static_cast<int>(fieldText_.size()));
        driver_.Type(*field, units, 0);
        fieldText_ = units;
        view_.selectAll = false;
        view_.caretFromEnd = 0;
    } else {
        // Keys pressed within one frame all wait for its input step: the caret is counted from
        // the end, which the earlier ones move along.
        driver_.TypeBeforeEnd(*field, units, view_.caretFromEnd);
        fieldText_.insert(fieldText_.size() - static_cast<std::size_t>(view_.caretFromEnd), units);
    }
    TellInputMethod();
}

void BookWindow::DeleteBack(int count) {
    InputField* field = FocusedField();
    if (field == nullptr) return;
    count = std::min(count, static_cast<int>(fieldText_.size()));
    // The engine deletes at the end of the text, so the caret goes there first.
    if (count > 0) driver_.Backspace(*field, count);
    fieldText_.erase(fieldText_.size() - static_cast<std::size_t>(count));
    view_.selectAll = false;
    view_.caretFromEnd = 0;
    TellInputMethod();
}

void BookWindow::Press(const FocusTarget& target, int key) {
    switch (target.kind) {
        case FocusTarget::Kind::Button:
            if (Button* button = target.button.Get()) driver_.Click(*button);
            break;
        case FocusTarget::Kind::Print:
            // Covered while the key is held, as while the mouse is.
            if (VirtualButton* print = target.print.Get()) {
                EndKeyCover();
                driver_.Cover(*print);
                keyCovered_ = print;
                coverKey_ = key;
            }
            break;
        case FocusTarget::Kind::PageControl:
        case FocusTarget::Kind::NextPage:
            if (ImageTarget* page = target.page.Get())
                WorkPage(target.kind == FocusTarget::Kind::PageControl ? Hit::Kind::PageControl
                                                                       : Hit::Kind::NextPage,
                         *page);
            break;
        case FocusTarget::Kind::Sound:
            sound_.Press(target.sound);
            Redraw();
            break;
        case FocusTarget::Kind::Field:
            break;
    }
}

void BookWindow::keyPressEvent(QKeyEvent* event) {
    const int key = event->key();
    // Holding a key down presses once: its repeats press nothing. In a field they type and
    // delete as they do everywhere.
    const bool repeat = event->isAutoRepeat();
    if (key == Qt::Key_F11) {
        if (!repeat) setWindowState(windowState() ^ Qt::WindowFullScreen);
        return;
    }
    if (key == Qt::Key_Escape) {
        if (!repeat) driver_.KeyDown(Key::Escape);
        return;
    }
    if (FocusedField() != nullptr) {
        const auto length = static_cast<int>(fieldText_.size());
        const QString text = QString::fromUtf16(fieldText_.data(), length);
        QTextLayout layout(text);
        const int caret = length - view_.caretFromEnd;
        if (event->matches(QKeySequence::SelectAll)) {
            view_.selectAll = true;
            view_.caretFromEnd = 0;
        } else if (event->matches(QKeySequence::Paste)) {
            TypeText(QGuiApplication::clipboard()->text());
        } else if (key == Qt::Key_Backspace) {
            DeleteBack(view_.selectAll ? length : 1);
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
        TellInputMethod();
        Redraw();
        return;
    }
    if (key != Qt::Key_Space && key != Qt::Key_Return && key != Qt::Key_Enter) return;
    if (repeat) return;
    if (!focus_) {
        // With nothing focused, the space bar is the app's own key.
        if (key == Qt::Key_Space) driver_.KeyDown(Key::Space);
        return;
    }
    byKeys_ = true;
    if (driver_.TakesKeys()) Press(*focus_, key);
}

void BookWindow::keyReleaseEvent(QKeyEvent* event) {
    if (!event->isAutoRepeat() && event->key() == coverKey_) EndKeyCover();
}

void BookWindow::focusOutEvent(QFocusEvent* event) {
    // A key let go in another window never comes back here.
    EndKeyCover();
    QWidget::focusOutEvent(event);
}

void BookWindow::inputMethodEvent(QInputMethodEvent* event) {
    view_.preedit = event->preeditString();
    if (event->replacementLength() > 0 && FocusedField() != nullptr) {
        // The input method rewrites what it committed before: the engine deletes at the end, so
        // what follows the rewritten units goes with them and comes back after the commit.
        const int length = static_cast<int>(fieldText_.size());
        const int caret = length - view_.caretFromEnd;
        const int from = std::clamp(caret + event->replacementStart(), 0, length);
        const int to = std::clamp(from + event->replacementLength(), from, length);
        const QString tail = QString::fromUtf16(fieldText_.data() + to, length - to);
        view_.selectAll = false;
        DeleteBack(length - from);
        TypeText(event->commitString() + tail);
        view_.caretFromEnd = static_cast<int>(tail.size());
    } else {
        TypeText(event->commitString());
    }
    Redraw();
    event->accept();
}

QVariant BookWindow::inputMethodQuery(Qt::InputMethodQuery query) const {
    const InputField* field = FocusedField();
    switch (query) {
        case Qt::ImEnabled:
            return field != nullptr;
        case Qt::ImHints:
            return field != nullptr && field->GetContentType() == ContentType::IntegerNumber
                       ? QVariant(static_cast<int>(Qt::ImhDigitsOnly))
                       : QVariant(static_cast<int>(Qt::ImhNone));
        case Qt::ImCursorRectangle:
            return field != nullptr ? focus_->rect : QRectF();
        case Qt::ImSurroundingText:
            return field == nullptr ? QString()
                                    : QString::fromUtf16(fieldText_.data(),
                                                         static_cast<qsizetype>(fieldText_.size()));
        case Qt::ImCursorPosition:
            return field == nullptr ? 0 : static_cast<int>(fieldText_.size()) - view_.caretFromEnd;
        case Qt::ImAnchorPosition:
            // The whole text selected runs from its start to the caret at its end.
            return field == nullptr || view_.selectAll
                       ? 0
                       : static_cast<int>(fieldText_.size()) - view_.caretFromEnd;
        default:
            return QWidget::inputMethodQuery(query);
    }
}

}  // namespace arbook
