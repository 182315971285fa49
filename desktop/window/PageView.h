#pragma once
// The virtual page of an AR scene when there is no camera: the printed page with the organ's
// model standing on it. The window gathers what the engine says (which pieces are shown, how the
// model is turned, which printed buttons are covered) and a page view draws it into the page's
// rectangle; the 3D renderer and the flat drawing below are two page views.

#include <QImage>
#include <QPoint>
#include <QRectF>
#include <QTransform>
#include <optional>
#include <string>
#include <vector>

#include "core/Tracking.h"
#include "core/Values.h"
#include "desktop/renderer/PageCamera.h"

class QPainter;

namespace arbook {

// Lays a picture that already has the size it is drawn at, at a whole pixel, without smoothing,
// which changes no pixel there: with it, Qt blends a large picture on its pool of threads, one
// for every core, all woken at every frame for less than a millisecond of work.
void LayPicture(QPainter& painter, QPoint at, const QImage& picture);

// A page's height over its width: its picture's, or an A4 sheet's where it has none.
double PageAspect(const QImage& picture);

struct PagePiece {
    std::string name;
    bool shown = false;
};

// A model standing on the page, as the engine shows it now.
struct ModelOnPage {
    AssetPath file;
    Quat orientation;
    std::vector<PagePiece> pieces;  // the model object's descendants, in scene order
};

struct PagePrint {
    ButtonArea area;
    bool covered = false;
};

// Where a printed button is drawn, in page widths as the page view's transforms take them.
QRectF PrintRect(const ButtonArea& area);

// Where a camera's picture shows the page: only the model is drawn then, over the picture, as
// the camera sees it.
struct PageOnCamera {
    PageCamera camera;  // the page renderer's camera, for the part of the picture drawn into
    // From the page (in page widths, y down from its top-left corner) to window pixels.
    QTransform pageToWindow;
};

// What a page view draws of one page.
struct PageDrawing {
    QImage picture;  // null when the scene names no page picture
    std::vector<ModelOnPage> models;
    std::vector<PagePrint> prints;
    TargetPose pose;
    std::optional<PageOnCamera> camera;
};

class PageView {
  public:
    virtual ~PageView() = default;
    // Into `page`, the page's rectangle; on a camera's picture, the part of the picture shown.
    virtual void Draw(QPainter& painter, const QRectF& page, const PageDrawing& drawing) = 0;
    // Where the virtual page last drawn into `page` lies in the window: from the page (in page
    // widths, y down from its top-left corner) to window pixels. A page seen in 3D is a
    // perspective, so that what is printed on it is drawn, and pressed, where the reader sees it.
    virtual QTransform PageToWindow(const QRectF& page) const = 0;
};

// Without 3D: the page picture (or a plain sheet), the printed buttons as squares, and each
// piece of the model as a coloured tile with its name, shown while the engine shows the piece.
// A piece keeps its own place and colour, so a hidden piece leaves a gap. On a camera's picture
// the tiles alone lie on the page as the camera sees it.
class FlatPageView final : public PageView {
  public:
    void Draw(QPainter& painter, const QRectF& page, const PageDrawing& drawing) override;
    QTransform PageToWindow(const QRectF& page) const override;
    // Where piece `index` of `count` is drawn, and in which colour.
    static QRectF PieceTile(const QRectF& page, std::size_t index, std::size_t count);
    static QColor PieceColor(std::size_t index);
    // The printed buttons, each a ring, filled while covered, where `pageToWindow` puts them: both
    // page views draw them so.
    static void DrawPrints(QPainter& painter, const PageDrawing& drawing,
                           const QTransform& pageToWindow);

  private:
    static void DrawPieces(QPainter& painter, const QRectF& page, const PageDrawing& drawing);
};

}  // namespace arbook
