#pragma once
// The onboarding gate. It keeps no state of its own: each time its scene starts it decides from
// the stored settings between the consent panel, the login panel and the home scene.

#include "core/Object.h"
#include "core/Reflection.h"

namespace arbook {

class ConsentManager final : public Component {
  public:
    static constexpr std::string_view TypeName = "ConsentManager";
    static void Register(TypeBuilder<ConsentManager>& type);

    static constexpr std::u16string_view ConsentKey = u"ConsentShown";
    static constexpr std::u16string_view LoginKey = u"LoginComplete";
    static constexpr std::u16string_view FirstTimeKey = u"FirstTimeUser";

    void Start() override;
    void OnExploreButtonClicked();
    void OnProceedButtonClicked();
    void OnLogout();
    void ResetUserData();

  private:
    void LoadNextScene();

    Ref<Object> consentPanel;
    Ref<Object> loginPanel;
};

}  // namespace arbook
