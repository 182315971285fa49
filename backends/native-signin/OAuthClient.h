#pragma once
// The sign-in of a desktop app: OAuth 2.0's authorization-code flow for native apps (RFC 8252)
// with PKCE (RFC 7636) and an OpenID Connect ID token, through the system's browser.
//
// SignIn() starts a listener on 127.0.0.1 and opens the browser at the provider's sign-in page,
// whose answer comes back as a redirect to the listener. The sign-in's own thread waits for it,
// checks it, exchanges the code for an ID token at the token endpoint and reads the user from
// the token's checked claims; the task completes from that thread and its continuations run on
// the main thread. Nothing is stored: no token outlives the exchange, and the user is the task's.

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include "backends/curl/CurlGlobal.h"
#include "core/Services.h"
#include "core/SignIn.h"
#include "engine/base/ConfigTable.h"
#include "engine/signin/SignInPlatform.h"

namespace arbook {

struct OAuthSettings {
    static constexpr std::chrono::seconds kDefaultTimeout{300};

    std::string authorizationEndpoint;
    std::string tokenEndpoint;
    std::string issuer;        // the ID token's "iss", with or without https://
    std::string clientSecret;  // a secret; sent with the code only when not empty
    // How long a sign-in waits for the browser's answer before it is cancelled.
    std::chrono::seconds timeout = kDefaultTimeout;
    // The token exchange's limits of time and speed.
    TransferLimits limits;

    // From the oauth-* and http-* settings. A timeout that is not of its setting's kind (a whole
    // number of seconds from 1 to 86400) is one error line, and the default.
    static OAuthSettings From(const ConfigTable& config, Logger& log);
};

// Hands the sign-in's address to the system's browser, as AppControl::OpenUrl does: false when
// the browser could not be started, and `failed` runs on the main thread if it fails later.
// Called on the main thread.
using Browser = std::function<bool(const std::string& address, OpenFailed failed)>;
// The time the ID token's expiry is checked against; called on the sign-in's thread.
using WallClock = std::function<std::chrono::system_clock::time_point()>;

class OAuthClient final : public SignInClient {
  public:
    // The configuration is read from the service at each SignIn(). Without a clock, the
    // system's.
    OAuthClient(SignInService& service, OAuthSettings settings, Browser browser,
                WallClock clock = {});
    // Cancels a pending sign-in and waits for its threads, not for the network.
    ~OAuthClient() override;
    OAuthClient(const OAuthClient&) = delete;
    OAuthClient& operator=(const OAuthClient&) = delete;

    // A pending task, at once. While one is pending, the browser is opened again at its address
    // and the same task is returned. A configuration this client cannot follow (none, no web
    // client ID, game sign-in, an endpoint that is not https) fails the task; so does a browser
    // that cannot be opened, now or when it fails later, as a NoBrowser fault.
    std::shared_ptr<SignInTask> SignIn() override;
    // Cancels a pending sign-in; there is no stored user to forget.
    void SignOut() override;

  private:
    class Flow;

    void OpenBrowser();

    SignInService& service_;
    const OAuthSettings settings_;
    const Browser browser_;
    const WallClock clock_;
    // Shared only with the browser's failure handlers, which must not keep it alive.
    std::shared_ptr<Flow> flow_;
};

// Makes the browser sign-in the shared instance.
SignInPlatform::ClientFactory OAuthClients(OAuthSettings settings, Browser browser,
                                           WallClock clock = {});

}  // namespace arbook
