/*
 * A press completes the address, hides the old message and asks the system to open the address; a
 * failure brings the message up.
 */
#include "shell/URLOpener.h"

#include "core/Configuration.h"
#include "core/Runtime.h"

namespace arbook {

void URLOpener::Register(TypeBuilder<URLOpener>& type) {
    type.Field("targetURL", &URLOpener::targetURL)
        .OptionalField("messageTxt", &URLOpener::messageTxt)
        .Field("cannotOpenMessage", &URLOpener::cannotOpenMessage)
        .Op("OpenURL", &URLOpener::OpenURL);
}

void URLOpener::SetDefaults() {
    targetURL = Rt().Config().Get("external-link");
}

// The completed address replaces the stored one, so TargetURL returns it with its scheme from then
// on.
void URLOpener::OpenURL() {
    // Letter case counts: "HTTPS://" is not taken for a scheme and gets one in front.
    if (!targetURL.starts_with("http://") && !targetURL.starts_with("https://"))
        targetURL = "https://" + targetURL;
    if (Label* message = messageTxt.Get()) message->Owner().Hide();
    // False is a failure at once, the handler takes a later one; both end in OnOpenFailed.
    if (!App().OpenUrl(targetURL, WhileAlive(this, &URLOpener::OnOpenFailed))) OnOpenFailed();
}

void URLOpener::OnOpenFailed() {
    Label* message = messageTxt.Get();
    if (message == nullptr) return;
    message->SetText(cannotOpenMessage);
    message->Owner().Show();
}

}  // namespace arbook
