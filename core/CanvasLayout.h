#pragma once
// Where things are drawn. Scenes are laid out on a portrait reference canvas of 1080x1920 pixels
// with y growing upwards from its bottom edge; a window shows that canvas scaled to fit and
// centred (letterboxed), with y growing downwards in its own pixels.

#include "core/Values.h"

namespace arbook {

class Object;

constexpr float kCanvasWidth = 1080;
constexpr float kCanvasHeight = 1920;

// A rectangle on the reference canvas: corners in reference pixels, y up.
struct CanvasRect {
    float xMin = 0, yMin = 0, xMax = kCanvasWidth, yMax = kCanvasHeight;
    float Width() const { return xMax - xMin; }
    float Height() const { return yMax - yMin; }
    friend bool operator==(const CanvasRect&, const CanvasRect&) = default;
};

// A rectangle in window pixels: top-left corner and size, y down.
struct WindowRect {
    float left = 0, top = 0, width = 0, height = 0;
    friend bool operator==(const WindowRect&, const WindowRect&) = default;
};

// How the canvas sits in a window: the scale from reference to window pixels and where the
// canvas's top-left corner lands.
struct CanvasFit {
    float scale = 1, left = 0, top = 0;
    friend bool operator==(const CanvasFit&, const CanvasFit&) = default;
};

CanvasFit FitCanvas(float windowWidth, float windowHeight);

// The child's rectangle inside its parent's: anchors pick points of the parent's rectangle as
// fractions, offsets move the corners by reference pixels.
CanvasRect PlaceInParent(const RectLayout& layout, const CanvasRect& parent);

// A scroll list stacks its children from its top edge down, whatever their anchors: the child
// placed keeps its height and moves to the list's cursor, which then moves below it by `spacing`.
CanvasRect StackInList(CanvasRect placed, float& cursor, float spacing);

// An object's rectangle: its ancestors' layouts applied from the scene's root, which fills the
// canvas.
CanvasRect CanvasRectOf(const Object& object);

WindowRect ToWindow(const CanvasRect& rect, const CanvasFit& fit);

// A window point back on the canvas (y up), for hit tests of presses.
Vec2 ToCanvas(Vec2 windowPoint, const CanvasFit& fit);

}  // namespace arbook
