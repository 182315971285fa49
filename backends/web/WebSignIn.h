#pragma once
// Sign-in in the browser: OAuth 2.0's authorization code with PKCE for an app in a page (RFC 8252's
// advice for browser apps, OpenID Connect for the user). The provider's page opens in a pop-up,
// which is sent back to the app's own page (its address is the redirect URI a publisher
// registers); that page hands the query to the app's tab and closes. The state is checked before
// anything else of the answer, the code is exchanged with the verifier by fetch, and the ID
// token's claims (issuer, audience, expiry, nonce) are checked as on the desktop
// (engine/signin/OAuthMessages.h). The verifier, the code and the tokens live in memory only, for
// one sign-in; the browser build sends no client secret, as anything in a page is public.

#include <memory>
#include <optional>
#include <string>

#include "core/SignIn.h"
#include "engine/base/ConfigTable.h"
#include "engine/signin/SignInPlatform.h"

namespace arbook {

class Logger;

class WebSignIn final : public SignInClient {
  public:
    WebSignIn(SignInPlatform& platform, const ConfigTable& config, Logger& log);

    std::shared_ptr<SignInTask> SignIn() override;
    // Nothing of a sign-in is kept beyond it: signing out forgets nothing more.
    void SignOut() override {}

    // The page's answers, each for the sign-in under way. The challenge is the verifier's
    // SHA-256, as the page's crypto computes it, with the page's own address.
    void Challenged(const std::string& challenge, const std::string& redirectUri);
    // The query the provider sent the pop-up back with; none: the pop-up closed without one.
    void Redirected(std::optional<std::string> query);
    void TokenAnswered(int status, const std::string& body);

  private:
    struct Flow {
        std::shared_ptr<SignInTask> task;
        std::string verifier, state, nonce, redirectUri;
    };
    void End();

    SignInPlatform& platform_;
    std::string authorizationEndpoint_, tokenEndpoint_, issuer_;
    Logger& log_;
    std::optional<Flow> flow_;
};

}  // namespace arbook
