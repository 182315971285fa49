#pragma once
// The one way input reaches the app: the window, the script runner and the tracker turn what
// happens into these calls, and each posts into the input step of the next frame. A widget
// destroyed before its input is delivered takes the input with it.
//
// A new screen takes no key press in its first half second of frame time: a key held or struck
// as the screen changes would otherwise land on a screen the reader has not seen yet. KeyDown
// keeps the rule itself; a front end asks TakesKeys before it turns a key into any other press
// (a focused button, a printed button, a control of its own). The mouse and touch are never held
// back, nor is typing into a field the reader has chosen.

#include "core/Text.h"
#include "core/Tracking.h"
#include "engine/runtime/Engine.h"

namespace arbook {

class Button;
class InputField;

class InputDriver {
  public:
    // How long a screen shows before it takes a key press, in seconds of frame time.
    static constexpr double KeyPause = 0.5;

    explicit InputDriver(Engine& engine) : engine_(engine) {}

    void Click(Button& button);
    // The units enter one at a time through the field's filter, from `position` on; each unit
    // the filter lets in moves the next one's position past it.
    void Type(InputField& field, Text units, int position);
    // The same, `fromEnd` units before the end of the text as it is when the units enter: a
    // caret that stays put while earlier input, not yet delivered, lengthens the text.
    void TypeBeforeEnd(InputField& field, Text units, int fromEnd);
    void Backspace(InputField& field, int count);
    // The key goes down in the next frame, unless the screen is too new to take it.
    void KeyDown(Key key);
    // Whether a key pressed now is taken: the active scene has run for KeyPause.
    bool TakesKeys() const;
    void Cover(VirtualButton& button);
    void Uncover(VirtualButton& button);
    void Report(ImageTarget& target, TargetStatus status, const TargetPose& pose = {});

  private:
    Engine& engine_;
};

}  // namespace arbook
