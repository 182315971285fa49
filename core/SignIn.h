#pragma once
// Account sign-in. The sign-in itself runs inside the client, away from the main thread; its
// result is a pending task that takes continuations together with a scheduler, and the main
// thread's scheduler runs them on the main thread in step 3 of a later frame.

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "core/Text.h"

namespace arbook {

// Runs posted work on the main thread, in the order it was posted. Post may be called from any
// thread.
class MainThreadScheduler {
  public:
    virtual ~MainThreadScheduler() = default;
    virtual void Post(std::function<void()> work) = 0;
};

// The client's options; those not set here keep their defaults.
struct SignInConfiguration {
    // The OAuth 2.0 client ID under which the app is registered; the ID token is issued for it.
    std::string webClientId;
    bool requestIdToken = false;
    bool requestEmail = false;
    bool useGameSignIn = false;
};

struct SignInUser {
    Text displayName;
    Text email;
    // The address of the account's picture, as text; may be empty.
    std::string imageUrl;
};

// A sign-in that completes once, from any thread: failed with an exception text, cancelled, or
// completed with the signed-in user. Continuations attached before or after that run once each,
// through the scheduler they came with.
class SignInTask : public std::enable_shared_from_this<SignInTask> {
  public:
    enum class State { Pending, Faulted, Canceled, Completed };
    // What kept a failed task from signing in, where the user needs to be told: the client could
    // not open the system's browser at the sign-in page, so there was nowhere to sign in.
    enum class Fault { Other, NoBrowser };
    using Continuation = std::function<void(const std::shared_ptr<const SignInTask>&)>;

    State Status() const;
    bool IsFaulted() const { return Status() == State::Faulted; }
    bool IsCanceled() const { return Status() == State::Canceled; }
    // The exception's text of a failed task.
    std::string Exception() const;
    // Why a failed task failed; Other for every other task.
    Fault FaultKind() const;
    // The user of a completed task.
    SignInUser Result() const;
    // Why the client cancelled a task when it was not the user's doing, such as a browser that
    // never came back; empty for a user's refusal or a sign-out.
    std::string CancelReason() const;

    void ContinueWith(Continuation continuation, MainThreadScheduler& scheduler);

    // The client's side; the first completion wins, later ones are ignored.
    void Complete(SignInUser user);
    void Fail(std::string exception, Fault fault = Fault::Other);
    void Cancel(std::string reason = {});

  private:
    struct Waiting {
        Continuation continuation;
        MainThreadScheduler* scheduler;
    };
    // `text` is the exception of a failed task and the reason of a cancelled one.
    void Finish(State state, SignInUser user, std::string text, Fault fault = Fault::Other);
    void Schedule(Waiting waiting);

    mutable std::mutex mutex_;
    State state_ = State::Pending;
    SignInUser user_;
    std::string exception_;
    Fault fault_ = Fault::Other;
    std::string cancelReason_;
    std::vector<Waiting> waiting_;
};

class SignInClient {
  public:
    virtual ~SignInClient() = default;
    // Starts the interactive sign-in under the current configuration and returns at once.
    virtual std::shared_ptr<SignInTask> SignIn() = 0;
    virtual void SignOut() = 0;
};

// The platform's sign-in: the configuration the client uses and its one shared instance.
class SignInService {
  public:
    virtual ~SignInService() = default;
    virtual void SetConfiguration(std::shared_ptr<SignInConfiguration> configuration) = 0;
    // The current configuration, changeable in place; none until one is set.
    virtual SignInConfiguration* Configuration() = 0;
    // Created on first use.
    virtual SignInClient& DefaultInstance() = 0;
    // Runs continuations on the main thread.
    virtual MainThreadScheduler& MainThread() = 0;
};

}  // namespace arbook
