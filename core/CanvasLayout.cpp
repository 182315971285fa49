/*
 * Turns nested layouts into canvas rectangles, and those into window pixels and back. `ToWindow`
 * and `ToCanvas` undo each other only when given the same fit.
 */
#include "core/CanvasLayout.h"

#include <algorithm>

#include "core/Object.h"

namespace arbook {

// The smaller ratio wins, so the whole canvas shows: a 1080x2400 window gives scale 1, left 0 and
// top 240. A window without area gives scale 0, which `ToCanvas` tests before dividing.
CanvasFit FitCanvas(float windowWidth, float windowHeight) {
    if (windowWidth <= 0 || windowHeight <= 0) return {0, 0, 0};
    const float scale = std::min(windowWidth / kCanvasWidth, windowHeight / kCanvasHeight);
    return {scale, (windowWidth - kCanvasWidth * scale) / 2,
            (windowHeight - kCanvasHeight * scale) / 2};
}

// Anchors of 0.5 with x offsets -100 and 100 in a parent from 0 to 1080 give 440 to 640.
CanvasRect PlaceInParent(const RectLayout& layout, const CanvasRect& parent) {
    return {parent.xMin + layout.anchorMin.x * parent.Width() + layout.offsetMin.x,
            parent.yMin + layout.anchorMin.y * parent.Height() + layout.offsetMin.y,
            parent.xMin + layout.anchorMax.x * parent.Width() + layout.offsetMax.x,
            parent.yMin + layout.anchorMax.y * parent.Height() + layout.offsetMax.y};
}

// With the cursor at 1920, height 200 and spacing 20, the child takes 1720 to 1920 and the cursor
// moves to 1700.
CanvasRect StackInList(CanvasRect placed, float& cursor, float spacing) {
    const float height = placed.Height();
    placed.yMax = cursor;
    placed.yMin = cursor - height;
    cursor -= height + spacing;
    return placed;
}

CanvasRect CanvasRectOf(const Object& object) {
    // The scene's invisible root has no parent and fills the canvas.
    if (object.Parent() == nullptr) return {};
    return PlaceInParent(object.Layout(), CanvasRectOf(*object.Parent()));
}

// The y axis flips, so the upper edge `yMax` gives the window's top.
WindowRect ToWindow(const CanvasRect& rect, const CanvasFit& fit) {
    return {fit.left + rect.xMin * fit.scale, fit.top + (kCanvasHeight - rect.yMax) * fit.scale,
            rect.Width() * fit.scale, rect.Height() * fit.scale};
}

Vec2 ToCanvas(Vec2 windowPoint, const CanvasFit& fit) {
    if (fit.scale <= 0) return {};
    return {(windowPoint.x - fit.left) / fit.scale,
            kCanvasHeight - (windowPoint.y - fit.top) / fit.scale};
}

}  // namespace arbook
