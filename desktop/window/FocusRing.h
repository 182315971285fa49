#pragma once
// The ring that shows where the keyboard's focus is: blue on a white halo, so that it reads on
// every colour a screen or a page has, drawn just outside what it rings so that it hides none of
// its text.

class QPainter;
class QPainterPath;
class QRectF;

namespace arbook {

// Around a rectangle (a button, a field, a control of the window), `scale` window pixels to a
// reference pixel.
void DrawFocusRing(QPainter& painter, const QRectF& rect, float scale);
// Along an outline already in window pixels (a printed button seen in perspective).
void DrawFocusRing(QPainter& painter, const QPainterPath& outline, float scale);

}  // namespace arbook
