#pragma once
// The sign-in panel: signs in with a Google account through the platform's sign-in client, shows
// the account's name, e-mail address and picture on the profile panel, and signs out again. The
// result is touched only in the continuation, which the main thread runs. The panel writes no
// stored settings.

#include <memory>

#include "core/Object.h"
#include "core/Reflection.h"
#include "core/Routine.h"
#include "core/SignIn.h"
#include "core/Widgets.h"

namespace arbook {

class GoogleAuthentication final : public Component {
  public:
    static constexpr std::string_view TypeName = "GoogleAuthentication";
    static void Register(TypeBuilder<GoogleAuthentication>& type);

    // A webClientId left out of the scene is the configured one.
    void SetDefaults() override;
    void Awake() override;

    void OnSignIn();
    void OnAuthenticationFinished(const std::shared_ptr<const SignInTask>& task);
    void OnSignOut();

  private:
    Routine LoadProfilePic(std::string url);

    std::string imageURL;
    Ref<Label> userNameTxt;
    Ref<Label> userEmailTxt;
    Ref<Image> profilePic;
    Ref<Object> loginPanel;
    Ref<Object> profilePanel;
    std::string webClientId;
    std::shared_ptr<SignInConfiguration> configuration;
};

}  // namespace arbook
