#pragma once
// The registration form: name, ten-digit mobile number and city. Every typed unit is filtered,
// every change re-checks all three fields and refreshes one status line each, the proceed button
// is enabled only while the form is complete, and Send posts the three values in the background.

#include "core/InputField.h"
#include "core/Object.h"
#include "core/Reflection.h"
#include "core/Routine.h"
#include "core/Widgets.h"

namespace arbook {

class UserInfo final : public Component {
  public:
    static constexpr std::string_view TypeName = "UserInfo";
    static void Register(TypeBuilder<UserInfo>& type);

    static constexpr Color Red{1, 0, 0, 1};
    static constexpr Color Green{0, 1, 0, 1};
    static constexpr std::size_t MobileNumberLength = 10;

    // A URL left out of the scene is the configured registration endpoint.
    void SetDefaults() override;
    void Start() override;

    char16_t ValidateMobileNumber(const Text& text, int charIndex, char16_t addedChar) const;
    // Letters, spaces, apostrophes and hyphens; a combining mark (a vowel sign, virama, nukta or
    // anusvara) only right after a letter or another mark.
    char16_t ValidateTextInput(const Text& text, int charIndex, char16_t addedChar) const;
    void ValidateInputs(const Text& value);
    void Send();

  private:
    Routine Post(Text name, Text mobileNumber, Text city);

    Ref<InputField> Name;
    Ref<InputField> MobileNumber;
    Ref<InputField> City;
    Ref<Button> ProceedButton;
    Ref<Label> MobileNumberErrorText;
    Ref<Label> NameErrorText;
    Ref<Label> CityErrorText;
    std::string URL;
    // The status lines' colours, for a line that says the field is right and for one that says
    // what is missing; a scene may give darker ones of the same meaning.
    Color validColor = Green;
    Color invalidColor = Red;
    // What the status lines say; a scene gives them in the screen's language (or languages).
    Text nameMissingText = u"Please enter your name";
    Text nameValidText = u"Valid name";
    Text mobileNumberMissingText = u"Please enter mobile number";
    Text mobileNumberShortText = u"Mobile number must be 10 digits";
    Text mobileNumberValidText = u"Valid mobile number";
    Text cityMissingText = u"Please enter your city";
    Text cityValidText = u"Valid city";
};

}  // namespace arbook
