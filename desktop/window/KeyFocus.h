#pragma once
// The keyboard's way round a screen: every control it can reach in reading order, and what the
// focus is on. Reading order is the canvas's, top to bottom and left to right along a row; a
// scroll list's items come in the list's order where the list is, and a page's printed buttons in
// the page's own rows where the page is. What lies under an overlay, under the sound panel or
// under a list's edge with its list hidden is out of reach, as it is for the mouse.

#include <QRectF>
#include <vector>

#include "core/Ref.h"
#include "desktop/window/SceneRenderer.h"
#include "desktop/window/SoundControls.h"

namespace arbook {

// A control the keyboard can focus.
struct FocusTarget {
    enum class Kind { Button, Field, Print, PageControl, NextPage, Sound };
    Kind kind = Kind::Button;
    Ref<Button> button;
    Ref<InputField> field;
    Ref<VirtualButton> print;
    Ref<ImageTarget> page;  // the page a page control works
    SoundControls::Control sound = SoundControls::Control::Speaker;
    // Where the last frame drew it, in window pixels: what shows, and all of it with the list it
    // is in (none outside a list).
    QRectF rect, whole;
    const Object* list = nullptr;
    QRectF listRect;

    // The same control, wherever it is drawn now.
    bool Same(const FocusTarget& other) const;
    // A control of the scene, not of the window.
    bool InScene() const {
        return kind == Kind::Button || kind == Kind::Field || kind == Kind::Print;
    }
};

// What a press at a window point falls on: the top hit there, or none where the sound controls
// lie over the scene.
const Hit* HitAt(const DrawnFrame& frame, const SoundControls& sound, const CanvasFit& fit,
                 QPointF point);

// Every control the frame drew that the keyboard reaches, in reading order.
std::vector<FocusTarget> ReadingOrder(const DrawnFrame& frame, const SoundControls& sound,
                                      const CanvasFit& fit);

}  // namespace arbook
