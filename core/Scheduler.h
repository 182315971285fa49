#pragma once
// Waiting routines and delayed calls, resumed in step 5 of a frame in the order their waits
// began. A wait that begins in frame k is first looked at in frame k+1: a wait for n seconds ends
// in the first later frame in which the frame times added up since then reach n, and a wait for
// the next frame ends in frame k+1. A wait for a web request ends in the frame in which its
// completion reached the main thread.

#include <cstdint>
#include <vector>

#include "core/Ref.h"
#include "core/Runtime.h"

namespace arbook {

class Scheduler final : public RoutineScheduler {
  public:
    void BeginFrame(std::uint64_t frame) { frame_ = frame; }
    void Wait(Component& owner, std::coroutine_handle<> routine, WaitCondition wait) override;
    void CallLater(Component& owner, const OpInfo& op, double seconds) override;
    void RunDue(float deltaTime);

  private:
    struct Entry {
        Ref<Component> owner;
        std::coroutine_handle<> routine;  // either a routine to resume
        const OpInfo* op = nullptr;       // or an operation to call
        WaitCondition wait;
        double elapsed = 0;
        std::uint64_t beganFrame = 0;
        bool done = false;
    };

    std::vector<Entry> entries_;
    std::uint64_t frame_ = 0;
};

}  // namespace arbook
