#pragma once
// The sign-in client of headless runs: a sign-in stays pending until the script completes it
// (`signin ok NAME EMAIL PICTURE`, `signin cancel`, `signin fail TEXT`), oldest first. Requests
// and sign-outs are reported in the transcript.

#include <deque>
#include <memory>

#include "core/SignIn.h"
#include "engine/base/Transcript.h"
#include "engine/signin/SignInPlatform.h"

namespace arbook {

class ScriptedSignIn final : public SignInClient {
  public:
    explicit ScriptedSignIn(Transcript& transcript) : transcript_(transcript) {}

    std::shared_ptr<SignInTask> SignIn() override;
    void SignOut() override;

    // The oldest pending sign-in, taken out of the queue; none when nothing is pending.
    std::shared_ptr<SignInTask> TakePending();

  private:
    Transcript& transcript_;
    std::deque<std::shared_ptr<SignInTask>> pending_;
};

// Makes the scripted client the shared instance.
SignInPlatform::ClientFactory ScriptedClients(Transcript& transcript);

}  // namespace arbook
