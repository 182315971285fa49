#include "identity/UserInfo.h"

#include "core/Configuration.h"
#include "core/Http.h"
#include "core/Runtime.h"
#include "core/UnitCategory.h"

namespace arbook {
namespace {

// One UTF-16 unit at a time: surrogate halves are category Cs, neither digit nor letter.
bool IsDecimalDigit(char16_t unit) {
    return CategoryOf(unit) == UnitCategory::DecimalDigit;
}

bool IsLetter(char16_t unit) {
    return CategoryOf(unit) == UnitCategory::Letter;
}

// Vowel signs, virama, nukta and anusvara: Devanagari spells a syllable with them, so a name
// without them is a different name.
bool IsCombiningMark(char16_t unit) {
    return CategoryOf(unit) == UnitCategory::Mark;
}

void ShowStatus(Label* label, std::u16string_view text, Color color) {
    // The three error labels are optional in the scene, so a missing one is skipped here rather
    // than at each call.
    if (label == nullptr) return;
    label->SetText(Text(text));
    label->SetColor(color);
}

}  // namespace

void UserInfo::Register(TypeBuilder<UserInfo>& type) {
    type.Field("Name", &UserInfo::Name)
        .Field("MobileNumber", &UserInfo::MobileNumber)
        .Field("City", &UserInfo::City)
        .Field("ProceedButton", &UserInfo::ProceedButton)
        .OptionalField("MobileNumberErrorText", &UserInfo::MobileNumberErrorText)
        .OptionalField("NameErrorText", &UserInfo::NameErrorText)
        .OptionalField("CityErrorText", &UserInfo::CityErrorText)
        .Field("URL", &UserInfo::URL)
        .Field("validColor", &UserInfo::validColor)
        .Field("invalidColor", &UserInfo::invalidColor)
        .Field("nameMissingText", &UserInfo::nameMissingText)
        .Field("nameValidText", &UserInfo::nameValidText)
        .Field("mobileNumberMissingText", &UserInfo::mobileNumberMissingText)
        .Field("mobileNumberShortText", &UserInfo::mobileNumberShortText)
        .Field("mobileNumberValidText", &UserInfo::mobileNumberValidText)
        .Field("cityMissingText", &UserInfo::cityMissingText)
        .Field("cityValidText", &UserInfo::cityValidText)
        .Op("Send", &UserInfo::Send);
}

void UserInfo::SetDefaults() {
    URL = Rt().Config().Get("registration-endpoint");
}

void UserInfo::Start() {
    // ValidateInputs runs only on a change, so without this line the button could be pressed on an
    // untouched form.
    ProceedButton->SetInteractable(false);
    const auto changed = [this](const Text& value) { ValidateInputs(value); };
    Name->AddChangeHandler(changed);
    MobileNumber->AddChangeHandler(changed);
    City->AddChangeHandler(changed);
    MobileNumber->SetFilter([this](const Text& text, int charIndex, char16_t addedChar) {
        return ValidateMobileNumber(text, charIndex, addedChar);
    });
    const auto textFilter = [this](const Text& text, int charIndex, char16_t addedChar) {
        return ValidateTextInput(text, charIndex, addedChar);
    };
    Name->SetFilter(textFilter);
    City->SetFilter(textFilter);
    MobileNumber->SetContentType(ContentType::IntegerNumber);
    Name->SetContentType(ContentType::Name);
    City->SetContentType(ContentType::Name);
}

char16_t UserInfo::ValidateMobileNumber(const Text& text, int /*charIndex*/,
                                        char16_t addedChar) const {
    // The text is measured without the added character: with a limit of 10, a tenth digit arrives
    // at size 9 and is kept, an eleventh at size 10 and is refused. A refusal is the null
    // character.
    return IsDecimalDigit(addedChar) && text.size() < MobileNumberLength ? addedChar : u'\0';
}

char16_t UserInfo::ValidateTextInput(const Text& text, int charIndex, char16_t addedChar) const {
    // For a vowel sign U+093F added at index 1 after the letter U+0915, text[0] is a letter and
    // the mark is kept; at index 0 it is refused. The range test also keeps the read at charIndex
    // - 1 inside the text, and an index equal to the size, an append, is allowed.
    if (IsCombiningMark(addedChar)) {
        // A mark belongs to the letter before it (or to that letter's marks); alone it means
        // nothing.
        if (charIndex <= 0 || static_cast<std::size_t>(charIndex) > text.size()) return u'\0';
        const char16_t before = text[static_cast<std::size_t>(charIndex) - 1];
        return IsLetter(before) || IsCombiningMark(before) ? addedChar : u'\0';
    }
    const bool allowed =
        IsLetter(addedChar) || addedChar == u' ' || addedChar == u'\'' || addedChar == u'-';
    return allowed ? addedChar : u'\0';
}

void UserInfo::ValidateInputs(const Text& /*value*/) {
    // Any change re-checks all three fields, whichever one changed.
    const Text& name = Name->GetText();
    const Text& mobileNumber = MobileNumber->GetText();
    const Text& city = City->GetText();
    const bool complete =
        !name.empty() && !city.empty() && mobileNumber.size() == MobileNumberLength;

    if (mobileNumber.empty())
        ShowStatus(MobileNumberErrorText.Get(), mobileNumberMissingText, invalidColor);
    else if (mobileNumber.size() < MobileNumberLength)
        ShowStatus(MobileNumberErrorText.Get(), mobileNumberShortText, invalidColor);
    else
        ShowStatus(MobileNumberErrorText.Get(), mobileNumberValidText, validColor);

    if (name.empty())
        ShowStatus(NameErrorText.Get(), nameMissingText, invalidColor);
    else
        ShowStatus(NameErrorText.Get(), nameValidText, validColor);

    if (city.empty())
        ShowStatus(CityErrorText.Get(), cityMissingText, invalidColor);
    else
        ShowStatus(CityErrorText.Get(), cityValidText, validColor);

    ProceedButton->SetInteractable(complete);
}

void UserInfo::Send() {
    // The proceed button's interactable flag is the only guard; Send checks nothing itself.
    StartRoutine(Post(Name->GetText(), MobileNumber->GetText(), City->GetText()));
}

// The texts are taken by value so that the routine owns them, and they are moved into the form
// rather than copied again.
Routine UserInfo::Post(Text name, Text mobileNumber, Text city) {
    const FormFields fields{{u"entry.1727867207", std::move(name)},
                            {u"entry.366137117", std::move(mobileNumber)},
                            {u"entry.1220370527", std::move(city)}};
    const auto request = Rt().Http().PostForm(URL, fields);
    // The outcome is not read: a failed registration is not reported here. The post is retried all
    // the same: the engine keeps it in the outbox and sends it again until a server takes it.
    co_await WebRequestDone(request);
}

}  // namespace arbook
