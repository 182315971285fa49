/*
 * Paints pages with QPainter alone and holds the geometry that both page views share: a page's
 * aspect, the rectangles of its prints and the rings drawn for them. A virtual page is painted
 * from the bottom up as sheet, border, prints and then piece tiles, while on a camera's picture
 * only the tiles are painted, through the camera's transform. Nothing is kept between calls, so
 * PageToWindow follows from the page's rectangle alone and needs no earlier Draw.
 */
#include "desktop/window/PageView.h"

#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <array>
#include <cmath>
#include <numbers>

#include "desktop/window/Fonts.h"

namespace arbook {
namespace {

// Tiles sit in the middle of the page, clear of the printed buttons down its edges.
constexpr int kColumns = 3;
// The tiles span 0.18 to 0.82 of the page's width, which leaves equal margins on both sides.
constexpr float kModelWidth = 0.64f;
constexpr float kModelLeft = 0.18f;

// Distinct, saturated colours a child tells apart, none close to the paper's.
constexpr std::array<QRgb, 10> kPieceColors = {0xffd62728, 0xff1f77b4, 0xff2ca02c, 0xffff7f0e,
                                               0xff9467bd, 0xff8c564b, 0xffe377c2, 0xff17becf,
                                               0xffbcbd22, 0xff393b79};
static_assert(kPieceColors.size() == 10);

const QColor kPaper(250, 246, 236);

// An ellipse's outline as a polygon, fine enough for a ring on the page to look round.
QPolygonF EllipseOutline(const QRectF& rect) {
    constexpr int kSides = 64;
    QPolygonF outline;
    outline.reserve(kSides);
    // The first point is not repeated at the end: filling closes the outline by itself.
    for (int i = 0; i < kSides; ++i) {
        const double angle = 2 * std::numbers::pi * i / kSides;
        outline << QPointF(rect.center().x() + rect.width() / 2 * std::cos(angle),
                           rect.center().y() + rect.height() / 2 * std::sin(angle));
    }
    return outline;
}

}  // namespace

void LayPicture(QPainter& painter, QPoint at, const QImage& picture) {
    // The caller's hint is put back afterwards, since pictures it draws later may need scaling.
    const bool smooth = painter.testRenderHint(QPainter::SmoothPixmapTransform);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter.drawImage(at, picture);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, smooth);
}

QRectF PrintRect(const ButtonArea& area) {
    return {area.x, area.y, area.width, area.height};
}

double PageAspect(const QImage& picture) {
    // A width of 0 would divide by zero below. A picture of 1000 by 1500 gives 1.5.
    if (picture.isNull() || picture.width() == 0) return 1.4142;
    return static_cast<double>(picture.height()) / picture.width();
}

// The colours repeat after ten: piece 10 has the colour of piece 0.
QColor FlatPageView::PieceColor(std::size_t index) {
    return QColor::fromRgba(kPieceColors[index % kPieceColors.size()]);
}

// Lays the pieces out in rows of three, centred down the page. On a page of 1000 by 1400 at the
// origin, 7 pieces take 3 rows of cells about 213 on a side, starting at 380 from the top; piece 4
// falls in column 1, row 1, with its cell at about (393, 593). A count of 0 still gives one row,
// so the height below is not divided by zero.
QRectF FlatPageView::PieceTile(const QRectF& page, std::size_t index, std::size_t count) {
    const int rows = std::max(1, static_cast<int>((count + kColumns - 1) / kColumns));
    const double cellWidth = page.width() * kModelWidth / kColumns;
    // Cells are square until the rows would take more than 0.8 of the page's height, then they
    // flatten: on that same page, from the sixth row on.
    const double cellHeight = std::min(cellWidth, page.height() * 0.8 / rows);
    const double top = page.top() + (page.height() - cellHeight * rows) / 2;
    const auto column = static_cast<double>(index % kColumns);
    const auto row = static_cast<double>(index / kColumns);
    const QRectF cell(page.left() + page.width() * kModelLeft + column * cellWidth,
                      top + row * cellHeight, cellWidth, cellHeight);
    // The 6% taken off each side leaves a gap between neighbouring tiles.
    return cell.adjusted(cellWidth * 0.06, cellHeight * 0.06, -cellWidth * 0.06,
                         -cellHeight * 0.06);
}

void FlatPageView::DrawPrints(QPainter& painter, const PageDrawing& drawing,
                              const QTransform& pageToWindow) {
    // Drawn in window pixels: the ring's two edges and its inside are mapped point by point, so
    // that the perspective bends the line as it bends the page, and no curve is stroked under it.
    painter.save();
    painter.setPen(Qt::NoPen);
    for (const PagePrint& print : drawing.prints) {
        const QRectF area = PrintRect(print.area);
        const double inset = area.width() * 0.04, half = area.width() / 60;
        const QRectF line = area.adjusted(inset, inset, -inset, -inset);
        const QPolygonF inner =
            pageToWindow.map(EllipseOutline(line.adjusted(half, half, -half, -half)));
        // The grey goes down before the ring, so the ring's edge stays sharp over it.
        if (print.covered) {
            painter.setBrush(QColor(120, 120, 120, 200));
            painter.drawPolygon(inner);
        }
        // A path fills by the odd-even rule unless told otherwise, so the inner outline cuts a
        // hole in the outer one and the page, or the grey, shows inside.
        QPainterPath ring;
        ring.addPolygon(pageToWindow.map(EllipseOutline(line.adjusted(-half, -half, half, half))));
        ring.addPolygon(inner);
        painter.setBrush(QColor(40, 40, 40));
        painter.drawPath(ring);
    }
    painter.restore();
}

QTransform FlatPageView::PageToWindow(const QRectF& page) const {
    // Both axes scale by the width, because heights are counted in page widths too: for a page 800
    // wide at (100, 50), the point (0.5, 1) lands at (500, 850).
    return QTransform::fromScale(page.width(), page.width()) *
           QTransform::fromTranslate(page.left(), page.top());
}

void FlatPageView::Draw(QPainter& painter, const QRectF& page, const PageDrawing& drawing) {
    if (drawing.camera) {
        // The page drawn 1000 units wide, so that its text has whole pixel sizes to take.
        constexpr double kUnits = 1000;
        const double aspect = PageAspect(drawing.picture);
        painter.save();
        // Clipped before the transform is set, while coordinates are still the window's;
        // afterwards the same rectangle would be read in page units.
        painter.setClipRect(page);
        // The units shrink to page widths first, then go to the window; the last argument keeps
        // the painter's own transform in force beneath them.
        painter.setTransform(
            QTransform::fromScale(1 / kUnits, 1 / kUnits) * drawing.camera->pageToWindow, true);
        DrawPieces(painter, QRectF(0, 0, kUnits, kUnits * aspect), drawing);
        painter.restore();
        return;
    }
    painter.save();
    if (drawing.picture.isNull())
        painter.fillRect(page, kPaper);
    else
        painter.drawImage(page, drawing.picture);
    painter.setPen(QPen(QColor(90, 90, 90), std::max(1.0, page.width() / 400)));
    painter.drawRect(page);

    DrawPrints(painter, drawing, PageToWindow(page));
    DrawPieces(painter, page, drawing);
    painter.restore();
}

void FlatPageView::DrawPieces(QPainter& painter, const QRectF& page, const PageDrawing& drawing) {
    for (const ModelOnPage& model : drawing.models) {
        // The index runs over hidden pieces as well and the full count is passed on, which is what
        // holds each tile's place and colour steady.
        for (std::size_t i = 0; i < model.pieces.size(); ++i) {
            if (!model.pieces[i].shown) continue;
            const QRectF tile = PieceTile(page, i, model.pieces.size());
            // Set for each tile, since the text of the one before leaves a white pen that would
            // outline this one.
            painter.setPen(Qt::NoPen);
            painter.setBrush(PieceColor(i));
            painter.drawRoundedRect(tile, tile.width() / 8, tile.width() / 8);
            painter.setPen(Qt::white);
            painter.setFont(WindowFont(static_cast<int>(tile.height() / 7)));
            painter.drawText(tile.adjusted(4, 4, -4, -4), Qt::AlignCenter | Qt::TextWordWrap,
                             QString::fromStdString(model.pieces[i].name));
        }
    }
}

}  // namespace arbook
