#include "desktop/window/FocusRing.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>

namespace arbook {
namespace {

// Reference pixels: wide enough to see from a child's distance on a small window.
constexpr float kRing = 8, kHalo = 6;

float RingWidth(float scale) {
    return std::max(3.f, kRing * scale);
}

float HaloWidth(float scale) {
    return RingWidth(scale) + 2 * std::max(2.f, kHalo * scale);
}

}  // namespace

void DrawFocusRing(QPainter& painter, const QPainterPath& outline, float scale) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Qt::white, HaloWidth(scale), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(outline);
    painter.setPen(
        QPen(QColor(20, 90, 220), RingWidth(scale), Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPath(outline);
    painter.restore();
}

void DrawFocusRing(QPainter& painter, const QRectF& rect, float scale) {
    // The halo's inner edge meets the rectangle's.
    const double out = HaloWidth(scale) / 2;
    QPainterPath outline;
    outline.addRoundedRect(rect.adjusted(-out, -out, out, out), 2 * out, 2 * out);
    DrawFocusRing(painter, outline, scale);
}

}  // namespace arbook
