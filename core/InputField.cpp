/*
 * Sends typed units, deletions and program-set text through one step that fires the change
 * handlers, so a call that leaves the text as it was notifies nobody.
 */
#include "core/InputField.h"

#include <algorithm>

#include "core/UnitCategory.h"

namespace arbook {

void InputField::Register(TypeBuilder<InputField>& type) {
    type.Field("text", &InputField::text);
}

void InputField::SetText(Text value) {
    if (value == text) return;
    text = std::move(value);
    Changed();
}

void InputField::TypeUnitAt(char16_t unit, int position) {
    const auto at =
        static_cast<std::size_t>(std::clamp(position, 0, static_cast<int>(text.size())));
    // An installed filter replaces the digit check altogether and may substitute another unit.
    if (filter_)
        unit = filter_(text, static_cast<int>(at), unit);
    else if (contentType_ == ContentType::IntegerNumber &&
             CategoryOf(unit) != UnitCategory::DecimalDigit)
        unit = 0;
    if (unit == 0) return;
    text.insert(at, 1, unit);
    Changed();
}

void InputField::Backspace(int count) {
    // A negative count becomes 0 before the unsigned cast, which would otherwise make it huge and
    // erase everything.
    const auto removed = std::min(static_cast<std::size_t>(std::max(count, 0)), text.size());
    if (removed == 0) return;
    text.erase(text.size() - removed);
    Changed();
}

void InputField::Changed() {
    // Handlers get their own copy: one may set this field's text again.
    const Text value = text;
    changed_.Fire(*this, value);
}

}  // namespace arbook
