#pragma once
// Opens a configured web address in the system's browser, with "https://" in front when the
// address lacks the http or https scheme. When the browser cannot be opened, a label of the
// screen says so in the screen's language, until the next press.

#include "core/Object.h"
#include "core/Reflection.h"
#include "core/Text.h"
#include "core/Widgets.h"

namespace arbook {

class URLOpener final : public Component {
  public:
    static constexpr std::string_view TypeName = "URLOpener";
    static void Register(TypeBuilder<URLOpener>& type);

    // A target left out of the scene is the configured external link.
    void SetDefaults() override;
    void OpenURL();
    const std::string& TargetURL() const { return targetURL; }

  private:
    // Shows cannotOpenMessage on messageTxt, and its object.
    void OnOpenFailed();

    std::string targetURL;
    // The line that tells that the browser could not be opened: hidden at every press, shown
    // with cannotOpenMessage when the opener could not start or ended with a failure.
    Ref<Label> messageTxt;
    Text cannotOpenMessage = u"The web browser could not be opened.";
};

}  // namespace arbook
