/*
 * Carries the outcome of one sign-in from whichever thread finishes it to the continuations
 * waiting for it. Complete, Fail and Cancel all end in Finish, which stores the outcome under the
 * mutex and then hands the waiting continuations to Schedule. ContinueWith queues only while the
 * task is pending and otherwise schedules at once. The getters return copies made under the same
 * mutex.
 */
#include "core/SignIn.h"

namespace arbook {

SignInTask::State SignInTask::Status() const {
    const std::lock_guard lock(mutex_);
    return state_;
}

std::string SignInTask::Exception() const {
    const std::lock_guard lock(mutex_);
    return exception_;
}

SignInTask::Fault SignInTask::FaultKind() const {
    const std::lock_guard lock(mutex_);
    return fault_;
}

SignInUser SignInTask::Result() const {
    const std::lock_guard lock(mutex_);
    return user_;
}

std::string SignInTask::CancelReason() const {
    const std::lock_guard lock(mutex_);
    return cancelReason_;
}

void SignInTask::ContinueWith(Continuation continuation, MainThreadScheduler& scheduler) {
    {
        const std::lock_guard lock(mutex_);
        // Check and push share one lock, and Finish changes the state and takes the list under
        // that lock too, so a continuation can't slip between them and be lost.
        if (state_ == State::Pending) {
            waiting_.push_back({std::move(continuation), &scheduler});
            return;
        }
    }
    Schedule({std::move(continuation), &scheduler});
}

void SignInTask::Complete(SignInUser user) {
    Finish(State::Completed, std::move(user), {});
}

void SignInTask::Fail(std::string exception, Fault fault) {
    Finish(State::Faulted, {}, std::move(exception), fault);
}

void SignInTask::Cancel(std::string reason) {
    Finish(State::Canceled, {}, std::move(reason));
}

void SignInTask::Finish(State state, SignInUser user, std::string text, Fault fault) {
    std::vector<Waiting> waiting;
    {
        const std::lock_guard lock(mutex_);
        if (state_ != State::Pending) return;
        state_ = state;
        user_ = std::move(user);
        fault_ = fault;
        if (state == State::Canceled)
            cancelReason_ = std::move(text);
        else
            exception_ = std::move(text);
        waiting.swap(waiting_);
    }
    // Outside the lock: a scheduler may run the work at once.
    for (Waiting& each : waiting) Schedule(std::move(each));
}

void SignInTask::Schedule(Waiting waiting) {
    waiting.scheduler->Post(
        [self = std::static_pointer_cast<const SignInTask>(shared_from_this()),
         continuation = std::move(waiting.continuation)] { continuation(self); });
}

}  // namespace arbook
