#pragma once
// Draws the active scene from the engine's UI tree, in scene order, laid out on the reference
// canvas and letterboxed into the window, and says where each thing that takes input was drawn.
// What it keeps between frames is view state only: hover, press, focus, caret, scroll offsets.

#include <QFont>
#include <QImage>
#include <QPolygonF>
#include <QRectF>
#include <QString>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "core/CanvasLayout.h"
#include "core/Ref.h"
#include "core/Values.h"

class QPainter;

namespace arbook {

class Button;
class Component;
class FrameSignature;
class InputField;
class ImageTarget;
class Label;
class Logger;
class Object;
class PageView;
class QtVideoOutput;
class SceneGraph;
class VirtualButton;

struct ViewState {
    const Button* hovered = nullptr;
    const Button* pressed = nullptr;
    const Component* focused = nullptr;  // a button, an input field or a printed button
    int focusedPageControl = -1;         // SceneRenderer::PageControlRect's index, when focused
    int caretFromEnd = 0;                // units between the caret and the field's end
    bool selectAll = false;
    QString preedit;                        // what the input method composes, not yet committed
    std::map<const Object*, float> scroll;  // reference pixels each list is scrolled by
};

// Something drawn that takes input, in window pixels.
struct Hit {
    // The page control takes its page away or brings it back; the next-page control shows its
    // page in place of the one shown. A cover is a picture of the scene that is no part of a
    // control (an overlay, a panel's backing): it takes the presses meant for what lies under it.
    enum class Kind { Button, Field, Print, PageControl, NextPage, List, Cover };
    Kind kind = Kind::Button;
    QRectF rect;      // what shows, inside the list it is in
    QRectF whole;     // all of it, scrolled out of its list or not
    QPolygonF shape;  // where the hit is no rectangle (a printed button's press area)
    QRectF onPage;    // a printed button's place on its page, in page widths
    Ref<Button> button;
    Ref<InputField> field;
    Ref<VirtualButton> print;
    Ref<ImageTarget> target;       // a page control's page, or the page a printed button is on
    const Object* list = nullptr;  // the scroll list it was drawn in, if any
};

struct DrawnFrame {
    std::vector<Hit> hits;  // in drawing order: the last one containing a point is on top
    std::map<const Object*, float> maxScroll;
    std::vector<Ref<ImageTarget>> targets;
    bool hindi = false;  // the screen speaks Hindi (its ScreenLanguage says so)
    // Where the virtual pages' models were drawn, in window pixels: a frame in which only they
    // change changes nothing else.
    QRectF modelArea;
};

// The panels over a screen (its help, a question to quit, a form over it): the covers that lie
// over something drawn before them that takes input, in window pixels.
std::vector<QRectF> PanelsOf(const DrawnFrame& frame);

class TrackerAdapter;
struct ScenePage;
struct ShownPage;

// What the camera shows, when the AR scenes have one: its latest picture, and where it sees each
// page.
struct CameraPicture {
    QImage picture;  // null until the first
    const TrackerAdapter* pages = nullptr;
};

// How a label's text is set in its box: the window's font at the label's size scaled to the
// window, and the box's alignment, wrapped at words.
struct LabelSetting {
    QFont font;
    int flags = 0;
};

class SceneRenderer {
  public:
    SceneRenderer(std::filesystem::path bundle, QtVideoOutput* video, Logger& log);

    // The page view that draws AR pages; the flat one until another is set.
    void SetPageView(PageView& view) { pageView_ = &view; }
    // With a camera, AR scenes show its picture in the page's place, the models on the pages it
    // sees, and a hint while it sees none; there is no virtual page then, nor its controls.
    void SetCamera(const CameraPicture* camera) { camera_ = camera; }
    // The scene's UI, and its pages as gathered after the frame.
    DrawnFrame Draw(QPainter& painter, QSizeF window, const SceneGraph& graph,
                    const std::vector<ScenePage>& pages, const ViewState& view);
    // Adds everything Draw would read to draw the same arguments: the same signatures, the same
    // picture and the same hits. How the virtual pages' models stand (turned, pieces shown) goes
    // to `models`, the rest to `signature`: when only `models` changes, the drawing changes only
    // in the frame's modelArea.
    void Sign(FrameSignature& signature, FrameSignature& models, QSizeF window,
              const SceneGraph& graph, const std::vector<ScenePage>& pages,
              const ViewState& view) const;

    // A printed button is drawn smaller than a finger: it is pressed anywhere in a square of
    // kPrintPressArea reference pixels around where it is drawn (or in all of it, drawn larger).
    static constexpr float kPrintPressArea = 100;
    static QRectF PressArea(const QRectF& drawn, const CanvasFit& fit);
    // Where a page is drawn on the canvas, and the page controls below it (0: away and back,
    // 1: next page).
    static CanvasRect PageRect(const QImage& picture);
    static CanvasRect PageControlRect(int index);
    // The band a camera's picture fills on the canvas: the virtual page's, across the canvas.
    static CanvasRect CameraBand();
    // Where a camera's picture of this size lies on the canvas: over the whole band, centred, and
    // cut off where it overflows it.
    static CanvasRect CameraRect(QSize picture);
    // Shown on the camera's picture while no page is in view, in both of the books' languages.
    static const QString& NoPageHint();
    static LabelSetting SetLabel(const Label& label, const CanvasFit& fit);
    // Where a scroll list that holds more than it shows draws its bar: along its right edge.
    static QRectF ScrollBarTrack(const QRectF& list);
    // A picture of the bundle, read once and kept while it is drawn frame after frame (a scene's
    // pictures go with it: a printed page alone is megabytes); a null image when it cannot be
    // read (logged once). What it returns lasts until the next frame is drawn.
    const QImage& Picture(const std::string& path);

  private:
    friend class UiPainter;
    // The picture multiplied by an image's colour (its alpha aside), made once per colour.
    const QImage& Tinted(const std::string& path, Color color);
    // The picture scaled once into `rect`'s whole pixels, kept while it is drawn there frame after
    // frame: laid unscaled, an icon is not scaled again in each frame.
    const QImage& Sized(const QImage& picture, const QRectF& rect);
    void PageControl(QPainter& painter, const CanvasFit& fit, int index, const QString& text,
                     const ViewState& view, DrawnFrame& frame, Ref<ImageTarget> target);
    void DrawCamera(QPainter& painter, const CanvasFit& fit, std::vector<ShownPage>& pages);
    std::filesystem::path bundle_;
    QtVideoOutput* video_;
    Logger& log_;
    PageView* pageView_;
    const CameraPicture* camera_ = nullptr;
    // Those of this frame, and those of the last one, which go unless drawn again.
    std::map<std::string, QImage> pictures_, picturesBefore_;
    std::map<std::pair<std::string, QRgb>, QImage> tinted_, tintedBefore_;
    std::set<std::string> unreadable_;
    // Keyed by the picture's cache key and where it is drawn within whole pixels: those of this
    // frame, and those of the last one, which go unless drawn again; all go when the window's
    // scale changes.
    using SizedKey = std::tuple<qint64, int, int, int, int>;
    std::map<SizedKey, QImage> sized_, sizedBefore_;
    float sizedScale_ = 0;
};

}  // namespace arbook
