/*
 * Wraps each press, text or tracker report in a lambda that holds the widget by Ref and asks for
 * it again when the lambda runs. Text, counts and poses are captured by value, so the caller's own
 * may be gone by then. Keys take another route: they go to Engine::PressKey, after a check of the
 * scene's age.
 */
#include "engine/input/InputDriver.h"

#include <algorithm>
#include <utility>

#include "core/InputField.h"
#include "core/Widgets.h"

namespace arbook {

void InputDriver::Click(Button& button) {
    engine_.PostInput([target = Ref<Button>(&button)] {
        if (Button* live = target.Get()) live->Click();
    });
}

namespace {
// The field is looked up again for each unit, and once it is gone the remaining units are dropped.
// Typing "a1b" at 2 into a field that refuses digits puts a at 2 and b at 3.
void TypeFrom(const Ref<InputField>& target, const Text& units, int at) {
    for (const char16_t unit : units) {
        InputField* live = target.Get();
        if (live == nullptr) return;
        // A change handler may have rewritten the text: the caret stays inside it.
        at = std::clamp(at, 0, static_cast<int>(live->GetText().size()));
        const std::size_t before = live->GetText().size();
        live->TypeUnitAt(unit, at);
        if (live->GetText().size() > before) ++at;
    }
}
}  // namespace

void InputDriver::Type(InputField& field, Text units, int position) {
    engine_.PostInput([target = Ref<InputField>(&field), units = std::move(units), position] {
        TypeFrom(target, units, position);
    });
}

void InputDriver::TypeBeforeEnd(InputField& field, Text units, int fromEnd) {
    engine_.PostInput([target = Ref<InputField>(&field), units = std::move(units), fromEnd] {
        // The length is read at delivery: with 5 units and `fromEnd` 2 the caret is at 3. A
        // `fromEnd` past the start goes negative, and TypeFrom clamps it to 0.
        if (InputField* live = target.Get())
            TypeFrom(target, units, static_cast<int>(live->GetText().size()) - fromEnd);
    });
}

void InputDriver::Backspace(InputField& field, int count) {
    engine_.PostInput([target = Ref<InputField>(&field), count] {
        if (InputField* live = target.Get()) live->Backspace(count);
    });
}

// A key that comes too soon is dropped, not kept for later.
void InputDriver::KeyDown(Key key) {
    if (TakesKeys()) engine_.PressKey(key);
}

bool InputDriver::TakesKeys() const {
    // The tolerance of waits: frame times in floats add up to a hair under round figures.
    return engine_.SceneTime() + 1e-6 >= KeyPause;
}

void InputDriver::Cover(VirtualButton& button) {
    engine_.PostInput([target = Ref<VirtualButton>(&button)] {
        if (VirtualButton* live = target.Get()) live->Press();
    });
}

void InputDriver::Uncover(VirtualButton& button) {
    engine_.PostInput([target = Ref<VirtualButton>(&button)] {
        if (VirtualButton* live = target.Get()) live->Release();
    });
}

void InputDriver::Report(ImageTarget& target, TargetStatus status, const TargetPose& pose) {
    engine_.PostInput([live = Ref<ImageTarget>(&target), status, pose] {
        if (ImageTarget* t = live.Get()) t->Report(status, pose);
    });
}

}  // namespace arbook
