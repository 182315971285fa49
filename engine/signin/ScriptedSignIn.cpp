/*
 * Queues a new task for each SignIn() and gives the tasks out oldest first through TakePending();
 * SignOut() only reports and leaves the queue alone.
 */
#include "engine/signin/ScriptedSignIn.h"

namespace arbook {

std::shared_ptr<SignInTask> ScriptedSignIn::SignIn() {
    transcript_.Emit("signin request");
    pending_.push_back(std::make_shared<SignInTask>());
    return pending_.back();
}

void ScriptedSignIn::SignOut() {
    transcript_.Emit("signin signout");
}

// The factory keeps a reference, so the transcript must outlive it and its clients.
SignInPlatform::ClientFactory ScriptedClients(Transcript& transcript) {
    return [&transcript](SignInPlatform&) { return std::make_unique<ScriptedSignIn>(transcript); };
}

std::shared_ptr<SignInTask> ScriptedSignIn::TakePending() {
    if (pending_.empty()) return nullptr;
    auto task = std::move(pending_.front());
    pending_.pop_front();
    return task;
}

}  // namespace arbook
