/*
 * Collects callbacks under a mutex and runs them in batches outside it, so a callback may itself
 * post without deadlock.
 */
#include "engine/signin/MainThreadQueue.h"

namespace arbook {

void MainThreadQueue::Post(std::function<void()> work) {
    const std::lock_guard lock(mutex_);
    posted_.push_back(std::move(work));
}

void MainThreadQueue::RunPosted() {
    {
        const std::lock_guard lock(mutex_);
        running_.swap(posted_);
    }
    for (auto& work : running_) work();
    running_.clear();
}

}  // namespace arbook
