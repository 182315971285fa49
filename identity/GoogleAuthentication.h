#pragma once
// The sign-in panel: signs in with a Google account through the platform's sign-in client, shows
// the account's name, e-mail address and picture on the profile panel, and signs out again. The
// result is touched only in the continuation, which the main thread runs. The panel writes no
// stored settings. Failures go to the log; one that the person can mend, a browser that could not
// be opened, is also told on a label of the panel in the screen's language.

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
    void ShowMessage(bool shown);

    std::string imageURL;
    Ref<Label> userNameTxt;
    Ref<Label> userEmailTxt;
    Ref<Image> profilePic;
    Ref<Object> loginPanel;
    Ref<Object> profilePanel;
    std::string webClientId;
    // The line that tells that the browser could not be opened: hidden at every sign-in press
    // and success, shown with cannotOpenMessage when the sign-in failed for want of a browser.
    Ref<Label> messageTxt;
    Text cannotOpenMessage = u"The web browser could not be opened.";
    std::shared_ptr<SignInConfiguration> configuration;
};

}  // namespace arbook
