/*
 * Runs one OAuth sign-in as a chain of page calls, with flow_ carrying its state from one callback
 * to the next. SignIn makes the random values and asks for the challenge, Challenged opens the
 * provider's page, Redirected exchanges the code, and TokenAnswered reads the user from the ID
 * token. A step either starts the next page call or settles the task and clears the flow. A
 * callback that finds no flow does nothing.
 */
#include "backends/web/WebSignIn.h"

#include <chrono>
#include <random>
#include <utility>

#include "backends/web/PageCalls.h"
#include "core/Http.h"
#include "engine/base/EngineLog.h"
#include "engine/signin/Base64Url.h"
#include "engine/signin/OAuthMessages.h"

namespace arbook {

namespace {

// 32 random bytes, URL-safe: the verifier, the state and the nonce. The browser build's
// random_device is crypto.getRandomValues.
std::string RandomUrlSafe() {
    std::random_device random;
    // 32 bytes come to 43 Base64 characters without padding, the shortest verifier PKCE allows.
    std::string bytes(32, '\0');
    for (char& byte : bytes) byte = static_cast<char>(random() & 0xFF);
    return Base64UrlEncode(bytes);
}

}  // namespace

WebSignIn::WebSignIn(SignInPlatform& platform, const ConfigTable& config, Logger& log)
    : platform_(platform),
      authorizationEndpoint_(config.Get("oauth-authorization-endpoint")),
      tokenEndpoint_(config.Get("oauth-token-endpoint")),
      issuer_(config.Get("oauth-issuer")),
      log_(log) {}

std::shared_ptr<SignInTask> WebSignIn::SignIn() {
    // One sign-in at a time: a new one ends the one before it.
    if (flow_) flow_->task->Cancel("a new sign-in began");
    auto task = std::make_shared<SignInTask>();
    // Three independent values in the order of Flow's fields: verifier, state, nonce. State and
    // nonce travel in the sign-in address, so they must reveal nothing about the verifier.
    flow_ = Flow{task, RandomUrlSafe(), RandomUrlSafe(), RandomUrlSafe(), {}};
    arbook_page_sign_in_challenge(flow_->verifier.c_str());
    return task;
}

void WebSignIn::Challenged(const std::string& challenge, const std::string& redirectUri) {
    if (!flow_) return;
    // The configuration may be null; the client id is then empty and no email scope is requested.
    const SignInConfiguration* configuration = platform_.Configuration();
    // Kept because the token request has to repeat the redirect URI that the authorization address
    // named.
    flow_->redirectUri = redirectUri;
    const bool email = configuration != nullptr && configuration->requestEmail;
    const std::string address = AuthorizationAddress(
        {authorizationEndpoint_, configuration != nullptr ? configuration->webClientId : "",
         redirectUri, email ? "openid email profile" : "openid profile", flow_->state, challenge,
         flow_->nonce});
    // Without a pop-up no redirect will follow, so the flow has to end here.
    if (arbook_page_sign_in_open(address.c_str()) == 0) {
        flow_->task->Fail("the browser did not open the sign-in page (a blocked pop-up)",
                          SignInTask::Fault::NoBrowser);
        End();
    }
}

void WebSignIn::Redirected(std::optional<std::string> query) {
    if (!flow_) return;
    if (!query) {
        flow_->task->Cancel("the sign-in page was closed");
        End();
        return;
    }
    const RedirectAnswer answer = ReadRedirect(*query, flow_->state, {flow_->verifier});
    // Declining counts as a cancel, like closing the pop-up; only the Failed kind below becomes a
    // failure with a reason.
    if (answer.kind == RedirectAnswer::Kind::Denied) {
        flow_->task->Cancel("the user declined");
        End();
        return;
    }
    if (answer.kind == RedirectAnswer::Kind::Failed) {
        flow_->task->Fail(answer.reason);
        End();
        return;
    }
    const SignInConfiguration* configuration = platform_.Configuration();
    // The verifier itself goes out here. The provider hashes it and compares the result with the
    // challenge from the address, so a code alone is not enough to get a token.
    const std::string body =
        EncodeForm({{u"grant_type", u"authorization_code"},
                    {u"code", FromUtf8(answer.code)},
                    {u"redirect_uri", FromUtf8(flow_->redirectUri)},
                    {u"client_id", FromUtf8(configuration != nullptr ? configuration->webClientId
                                                                     : std::string())},
                    {u"code_verifier", FromUtf8(flow_->verifier)}});
    arbook_page_sign_in_token(tokenEndpoint_.c_str(), body.data(), body.size());
}

void WebSignIn::TokenAnswered(int status, const std::string& body) {
    if (!flow_) return;
    const Result<std::string> token = ReadTokenResponse(status, body, {flow_->verifier});
    if (!token) {
        flow_->task->Fail(token.Errors().front());
        End();
        return;
    }
    const SignInConfiguration* configuration = platform_.Configuration();
    // The nonce is the one sent in this flow's address, so a token issued for another sign-in does
    // not match.
    const Result<SignInUser> user =
        ReadIdToken(*token, {configuration != nullptr ? configuration->webClientId : "", issuer_,
                             flow_->nonce, std::chrono::system_clock::now()});
    if (!user)
        flow_->task->Fail(user.Errors().front());
    else
        flow_->task->Complete(*user);
    // The flow ends on success and failure alike; trying again takes a new SignIn with fresh
    // values.
    End();
}

// The task outlives the flow, as the caller of SignIn shares its ownership; the verifier, state
// and nonce go.
void WebSignIn::End() {
    flow_.reset();
}

}  // namespace arbook
