#pragma once
// Work handed to the main thread from other threads (sign-in results). The frame loop runs what
// was posted before step 3 of each frame begins, in the order it was posted.

#include <functional>
#include <mutex>
#include <vector>

#include "core/SignIn.h"

namespace arbook {

class MainThreadQueue final : public MainThreadScheduler {
  public:
    void Post(std::function<void()> work) override;
    // Main thread only. Work posted meanwhile waits for the next call.
    void RunPosted();

  private:
    std::mutex mutex_;
    std::vector<std::function<void()>> posted_;
    std::vector<std::function<void()>> running_;
};

}  // namespace arbook
