#pragma once
// A text input field. What the user types or pastes arrives one UTF-16 unit at a time; a filter,
// once installed, alone decides which units enter. Every change of the text calls the change
// handlers, in the order they were added, with the new text; a handler added while they run is
// called from the next change on.

#include <functional>
#include <string_view>
#include <utility>

#include "core/Event.h"
#include "core/Object.h"
#include "core/Reflection.h"

namespace arbook {

// How the window offers entry: the integer-number type a numeric keypad, the name type the
// ordinary keyboard; both single-line. Without a filter, the integer-number type lets only
// decimal digits in.
enum class ContentType { Standard, IntegerNumber, Name };

class InputField final : public Component {
  public:
    static constexpr std::string_view TypeName = "InputField";
    static void Register(TypeBuilder<InputField>& type);

    // Gets the text before the insertion (any replaced selection already taken out), the position
    // of the insertion and the unit; returns the unit to let in, or 0 to refuse it.
    using Filter = std::function<char16_t(const Text& before, int position, char16_t added)>;
    using ChangeHandler = Event<const Text&>::Handler;

    const Text& GetText() const { return text; }
    // Replaces the text as a program does; change handlers run when it differs.
    void SetText(Text value);
    void AddChangeHandler(ChangeHandler handler) { changed_.Add(std::move(handler)); }
    void SetFilter(Filter filter) { filter_ = std::move(filter); }
    ContentType GetContentType() const { return contentType_; }
    void SetContentType(ContentType type) { contentType_ = type; }

    // The user's input, at the end of the text (the window passes its caret position).
    void TypeUnit(char16_t unit) { TypeUnitAt(unit, static_cast<int>(text.size())); }
    void TypeUnitAt(char16_t unit, int position);
    // Deletes up to `count` units at the end of the text; nothing when it is empty.
    void Backspace(int count);

  private:
    void Changed();

    Text text;
    ContentType contentType_ = ContentType::Standard;
    Filter filter_;
    Event<const Text&> changed_;
};

}  // namespace arbook
