#pragma once
// The sign-in service the runtime hands to components: the current configuration, the shared
// client made on first use by the factory the app chose (the browser flow on a desktop, the
// scripted client in headless runs), and the queue that brings results to the main thread.

#include <functional>
#include <memory>

#include "core/SignIn.h"
#include "engine/signin/MainThreadQueue.h"

namespace arbook {

class SignInPlatform final : public SignInService {
  public:
    // The factory gets the configuration holder, so the client reads the options current when a
    // sign-in starts.
    using ClientFactory = std::function<std::unique_ptr<SignInClient>(SignInPlatform&)>;
    explicit SignInPlatform(ClientFactory makeClient);

    void SetConfiguration(std::shared_ptr<SignInConfiguration> configuration) override;
    SignInConfiguration* Configuration() override { return configuration_.get(); }
    SignInClient& DefaultInstance() override;
    MainThreadScheduler& MainThread() override { return queue_; }

    // Step 3 of the frame: continuations whose task completed since the last frame.
    void RunPosted() { queue_.RunPosted(); }

  private:
    ClientFactory makeClient_;
    std::shared_ptr<SignInConfiguration> configuration_;
    MainThreadQueue queue_;
    // After the queue, so it goes first: its last results may still be posted there.
    std::unique_ptr<SignInClient> client_;
};

}  // namespace arbook
