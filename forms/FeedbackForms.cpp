// The feedback forms, named after the scenes that carry them.

#include "forms/FeedbackForm.h"

namespace arbook {
namespace {

// The strings are the field names that FeedbackForm::Describe registers, so they must match the
// scene data exactly.
constexpr std::string_view kOneBox[] = {"feedback"};
// Order matters: the answers are posted in this sequence, all under one key, so position alone
// tells them apart. For example, "feedback3" is box index 2 and becomes the third pair of the
// request.
constexpr std::string_view kSixteenBoxes[] = {
    "feedback1",  "feedback2",  "feedback3",  "feedback4",  "feedback5",  "feedback6",
    "feedback7",  "feedback8",  "feedback9",  "feedback10", "feedback11", "feedback12",
    "feedback13", "feedback14", "feedback15", "feedback16"};

// clang-format off
constexpr FeedbackFormType kForms[] = {
    // class             answers           input fields
    {"LangSe",           Answers::One,     kOneBox},
    {"ARSceEnglish",     Answers::One,     kOneBox},
    {"ARSHindi",         Answers::One,     kOneBox},
    {"GameEnglish",      Answers::One,     kOneBox},
    {"GameHindi",        Answers::One,     kOneBox},
    {"RealDEng",         Answers::One,     kOneBox},
    {"RealDHindi",       Answers::One,     kOneBox},
    {"BookC",            Answers::Sixteen, kSixteenBoxes},
    {"AnaLangSelection", Answers::One,     kOneBox},
    {"AnaAREnglish",     Answers::One,     kOneBox},
    {"AnaARHindi",       Answers::One,     kOneBox},
    {"AnaGameEnglish",   Answers::One,     kOneBox},
    {"AnaGameHindi",     Answers::One,     kOneBox},
    {"AnaRealDEng",      Answers::One,     kOneBox},
    {"AnaRealDHin",      Answers::One,     kOneBox},
    {"AnaBookC",         Answers::Sixteen, kSixteenBoxes},
    {"DinoLangSel",      Answers::One,     kOneBox},
    {"DinoBookC",        Answers::Sixteen, kSixteenBoxes},
};
// clang-format on

constexpr bool BoxesMatchAnswers() {
    // Compares each row's answer kind with the length of its list. A row marked One but given
    // kSixteenBoxes yields 16 against 1 and fails.
    for (const FeedbackFormType& form : kForms)
        if (form.boxes.size() != (form.answers == Answers::One ? 1u : 16u)) return false;
    return true;
}
// Evaluated by the compiler, so a mismatched row stops the build instead of giving a form with the
// wrong number of boxes.
static_assert(BoxesMatchAnswers());

}  // namespace

// The span views a table with static storage, so callers may keep it, and references to its rows,
// for the whole run.
std::span<const FeedbackFormType> FeedbackForms() {
    return kForms;
}

}  // namespace arbook
