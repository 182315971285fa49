#pragma once
// The feedback forms: a panel's answer boxes and a send button. Every press posts what the boxes
// hold at that moment, each answer under the one key of the shared feedback web form, and
// forgets it. The classes differ only in their name and in having one box or sixteen.
//
// A form shows nothing of its own. What the screen does once the answers are on their way is
// scene data: `onSent` runs its bindings (a thank-you notice in the screen's language), and
// `clearBoxes` empties the boxes, so that a parent sees that the answers went and does not send
// them twice. Left out, the boxes keep their text and nothing else happens.

#include <span>
#include <string_view>
#include <vector>

#include "core/InputField.h"
#include "core/Object.h"
#include "core/Reflection.h"

namespace arbook {

enum class Answers { One, Sixteen };

// One class of the family.
struct FeedbackFormType {
    std::string_view className;
    Answers answers;
    std::span<const std::string_view> boxes;  // the input fields, in the order they are posted
};

// Every answer goes under this key, however many boxes a form has.
inline constexpr std::u16string_view kFeedbackKey = u"entry.849756448";

class FeedbackForm final : public Component {
  public:
    explicit FeedbackForm(const FeedbackFormType& form);

    // The boxes under the table's names, then URL, clearBoxes and onSent, then the Send
    // operation.
    static void Describe(const FeedbackFormType& form, TypeBuilder<FeedbackForm>& type);

    // A URL left out of the scene is the configured feedback endpoint.
    void SetDefaults() override;
    // Takes the boxes' current texts and starts one submission with them; the request is already
    // on its way when this returns. Then empties the boxes when clearBoxes says so, and runs
    // onSent.
    void Send();

  private:
    // One pair per text under the key, posted to URL as it is now; ends when the request does.
    Routine Post(std::vector<Text> feedbackTexts);

    std::vector<Ref<InputField>> boxes;
    std::string URL;
    bool clearBoxes = false;
    std::vector<Binding> onSent;
};

// The family, in table order.
std::span<const FeedbackFormType> FeedbackForms();

}  // namespace arbook
