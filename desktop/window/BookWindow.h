#pragma once
// The desktop window: runs the engine's frames on its own clock, draws each frame, and turns the
// mouse, touch and keyboard into the input driver's calls. It keeps view state only.
//
// The keyboard: Tab and Shift+Tab go round every control in reach in reading order (KeyFocus.h),
// and Space or Enter presses the focused one; a printed button stays covered while the key is
// held. Only a key going down presses (auto-repeat presses nothing), and only once the screen has
// shown for the input driver's KeyPause. Whatever has the focus shows its ring. While the reader
// goes by keys, a new screen, or a panel that opens over one, takes the focus to its first
// control; when the focused control goes, the focus goes back to where it was before the panel
// took it, or to the screen's first control. A reader who goes by the mouse gets no focus they
// did not ask for.

#include <QElapsedTimer>
#include <QImage>
#include <QTimer>
#include <QWidget>
#include <filesystem>
#include <memory>
#include <optional>
#include <vector>

#include "desktop/camera/CameraFeed.h"
#include "desktop/camera/ScenePages.h"
#include "desktop/camera/TrackerAdapter.h"
#include "desktop/window/FrameSignature.h"
#include "desktop/window/KeyFocus.h"
#include "desktop/window/ModelPageView.h"
#include "desktop/window/SceneRenderer.h"
#include "desktop/window/SoundControls.h"
#include "desktop/window/WindowServices.h"
#include "engine/input/InputDriver.h"

namespace arbook {

class BookWindow final : public QWidget {
  public:
    // The smallest the window goes: a third of the reference canvas, where the smallest text of
    // the screens is still 13 pixels high. Every screen's text fits its box down to this size.
    static constexpr QSize kSmallestSize{360, 640};

    // Writes NNNN.png into `screenshots` (when given) whenever what it shows changes.
    BookWindow(const WindowServices& services, std::filesystem::path screenshots = {});

    // The AR scenes show this camera instead of the virtual page.
    void UseCamera(std::unique_ptr<CameraFeed> camera);
    // Frames on the window's clock, about 60 a second, each timed as it really took.
    void StartClock();
    // One frame of the given length, then the drawing when what the window shows changed; what a
    // script and a test use.
    void RunFrame(float seconds);
    // Draws the frame now, changed or not, and shows it: all of it, or what lies in `area`.
    void Redraw(QRect area = {});
    InputDriver& Driver() { return driver_; }
    SceneRenderer& Renderer() { return renderer_; }
    ModelPageView& Pages() { return pages_; }
    SoundControls& Sound() { return sound_; }
    // What the window shows now.
    const QImage& Shown() const { return shown_; }
    // What the last frame drew that takes input, top last.
    const DrawnFrame& Drawn() const { return drawn_; }
    // The controls the keyboard reaches now, in reading order, and the one it is on.
    const std::vector<FocusTarget>& InReach() const { return reach_; }
    const std::optional<FocusTarget>& Focused() const { return focus_; }
    int ScreenshotsWritten() const { return screenshots_; }
    // How many frames were drawn, and how many pictures went to the screen.
    int FramesDrawn() const { return drawnFrames_; }
    int FramesPresented() const { return presented_; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
    bool focusNextPrevChild(bool next) override;

  private:
    // The focus, hover and press as the renderer takes them; the sound control focused, if any.
    std::optional<SoundControls::Control> TakeView();
    // What a drawing of the view taken would show: the virtual pages' models apart.
    struct Signatures {
        FrameSignature scene, models;
    };
    Signatures Sign(std::optional<SoundControls::Control> focusedSound) const;
    void Paint(const QRect& area);
    bool FollowScreen();
    void AnnounceNewPages();
    void FeedCamera(float seconds);
    const Hit* HitAt(QPointF point) const;
    void MoveFocus(bool forward);
    void Focus(std::optional<FocusTarget> target);
    void Press(const FocusTarget& target, int key);
    void WorkPage(Hit::Kind control, ImageTarget& page);
    void EndKeyCover();
    InputField* FocusedField() const;
    void TypeText(const QString& text);
    void DeleteBack(int count);
    void TellInputMethod();
    void ScrollBy(const Object* list, float referencePixels);
    CanvasFit Fit() const;
    float Scale() const;

    WindowServices app_;
    Engine& engine_;
    InputDriver driver_;
    // The 3D virtual page; the renderer draws with it from the start.
    ModelPageView pages_;
    SceneRenderer renderer_;
    SoundControls sound_;
    std::filesystem::path screenshotFolder_;
    int screenshots_ = 0;
    int drawnFrames_ = 0, presented_ = 0;
    // What the picture on the screen shows: a frame that would show the same is not drawn.
    std::optional<Signatures> drawnSignature_;
    std::size_t shownHash_ = 0;
    QImage shown_;
    DrawnFrame drawn_;
    ViewState view_;
    Ref<Button> hovered_, pressed_;
    Ref<VirtualButton> covered_;
    // The keyboard's focus, what it reaches, and the buttons, fields and sound controls the last
    // frame showed (to tell a panel that opens).
    std::optional<FocusTarget> focus_, returnTo_;
    std::vector<FocusTarget> reach_, shownControls_;
    bool byKeys_ = false;
    Ref<VirtualButton> keyCovered_;
    int coverKey_ = 0;
    // The focused field's text as the window's input leaves it: the engine's at the last frame,
    // with what was typed since, which the next frame delivers. The input method reads this, so
    // that it sees what it committed however late the frames run.
    Text fieldText_;
    std::vector<Ref<ImageTarget>> announced_;
    // The scene's pages as the last frame left them: drawn then, and looked for by the camera at
    // the start of the next frame, before which nothing changes them.
    std::vector<ScenePage> scenePages_;
    std::unique_ptr<CameraFeed> camera_;
    TrackerAdapter tracked_;
    std::shared_ptr<const CameraShot> shot_;  // the camera's picture that is shown
    CameraPicture cameraPicture_;
    // A drag that scrolls a list: where it began, and how far the list was scrolled then.
    const Object* dragList_ = nullptr;
    QPointF dragStart_;
    float dragStartScroll_ = 0;
    bool dragging_ = false;
    QTimer clock_;
    QElapsedTimer sinceLastFrame_;
};

}  // namespace arbook
