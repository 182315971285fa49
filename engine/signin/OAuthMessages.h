#pragma once
// What the sign-in client writes and reads: the authorization address the browser opens, the
// redirect's query, the token endpoint's answer and the ID token's claims. The readers are pure
// functions of their bytes, which are untrusted: they never throw, and their reasons never quote
// a code or a token (what they quote from the provider's own error fields is cut to printable
// ASCII).

#include <chrono>
#include <initializer_list>
#include <string>
#include <string_view>

#include "core/Result.h"
#include "core/SignIn.h"

namespace arbook {

// A query value: every byte but A-Z a-z 0-9 - . _ ~ as %XX.
std::string PercentEncode(std::string_view value);

// The secrets of a sign-in, which no reason may quote, however the provider repeats them.
using Secrets = std::initializer_list<std::string_view>;

// `text` with each secret, as it is and as a query value, replaced by "[hidden]".
std::string WithoutSecrets(std::string text, Secrets secrets);

struct AuthorizationRequest {
    std::string endpoint;  // may carry a query of its own
    std::string clientId;
    std::string redirectUri;
    std::string scope;
    std::string state;
    std::string codeChallenge;  // S256
    std::string nonce;
};

// The address that asks for an authorization code (RFC 6749 4.1.1, with PKCE and a nonce).
std::string AuthorizationAddress(const AuthorizationRequest& request);

struct RedirectAnswer {
    enum class Kind { Code, Denied, Failed };
    Kind kind = Kind::Failed;
    std::string code;    // Kind::Code: the authorization code, a secret
    std::string reason;  // Kind::Failed: why, as the task's exception text
};

// The query of the redirect to the loopback listener (without the "?"). The state is checked
// first, so nobody but the provider can end the sign-in: a code or error under another state
// fails it. "error=access_denied" is the user's refusal; any other error fails. What the
// reason quotes of the provider's error has the secrets taken out before it is cut short.
RedirectAnswer ReadRedirect(std::string_view query, std::string_view expectedState,
                            Secrets secrets = {});

// The ID token (a secret) in the token endpoint's answer to the code, given its HTTP status and
// JSON body; else one line saying why there is none. An error description that repeats the
// request loses the secrets before it is cut short.
Result<std::string> ReadTokenResponse(int status, std::string_view body, Secrets secrets = {});

struct IdTokenChecks {
    std::string clientId;
    std::string issuer;  // accepted with or without "https://"
    std::string nonce;
    std::chrono::system_clock::time_point now;
    std::chrono::seconds clockSkew{60};
};

// The user an ID token names, once its claims pass the checks: issuer, audience (the client ID
// and nobody else), the authorized party (required when the audience is a list of several),
// expiry and nonce. The signature is not looked at: the token
// must come straight from the token endpoint over TLS, which OpenID Connect accepts in place of
// the signature (Core 1.0, 3.1.3.7). A refused token is one line naming the check that failed.
Result<SignInUser> ReadIdToken(std::string_view token, const IdTokenChecks& checks);

}  // namespace arbook
