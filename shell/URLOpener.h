#pragma once
// Opens a configured web address in the system's browser, with "https://" in front when the
// address lacks the http or https scheme.

#include "core/Object.h"
#include "core/Reflection.h"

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
    std::string targetURL;
};

}  // namespace arbook
