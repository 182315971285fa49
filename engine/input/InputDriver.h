#pragma once
// The one way input reaches the app: the window, the script runner and the tracker turn what
// happens into these calls, and each posts into the input step of the next frame. A widget
// destroyed before its input is delivered takes the input with it.

#include "core/Text.h"
#include "core/Tracking.h"
#include "engine/runtime/Engine.h"

namespace arbook {

class Button;
class InputField;

class InputDriver {
  public:
    explicit InputDriver(Engine& engine) : engine_(engine) {}

    void Click(Button& button);
    // The units enter one at a time through the field's filter, from `position` on; each unit
    // the filter lets in moves the next one's position past it.
    void Type(InputField& field, Text units, int position);
    // The same, `fromEnd` units before the end of the text as it is when the units enter: a
    // caret that stays put while earlier input, not yet delivered, lengthens the text.
    void TypeBeforeEnd(InputField& field, Text units, int fromEnd);
    void Backspace(InputField& field, int count);
    void KeyDown(Key key);
    void Cover(VirtualButton& button);
    void Uncover(VirtualButton& button);
    void Report(ImageTarget& target, TargetStatus status, const TargetPose& pose = {});

  private:
    Engine& engine_;
};

}  // namespace arbook
