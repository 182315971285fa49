#include "core/Scheduler.h"

#include "core/Component.h"
#include "core/Http.h"

namespace arbook {
namespace {
// Frame times are floats: 0.7f adds up to a hair under 0.7. A wait is over within this margin.
constexpr double kTimeTolerance = 1e-6;
}  // namespace

void Scheduler::Wait(Component& owner, std::coroutine_handle<> routine, WaitCondition wait) {
    entries_.push_back(
        {Ref<Component>(owner), routine, nullptr, std::move(wait), 0, frame_, false});
}

void Scheduler::CallLater(Component& owner, const OpInfo& op, double seconds) {
    entries_.push_back({Ref<Component>(owner),
                        {},
                        &op,
                        {WaitCondition::Kind::Seconds, seconds, nullptr},
                        0,
                        frame_,
                        false});
}

void Scheduler::RunDue(float deltaTime) {
    // Waits that begin while this runs belong to this frame and are looked at from the next.
    const std::size_t count = entries_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Entry& entry = entries_[i];
        Component* owner = entry.owner.Get();
        if (owner == nullptr) {
            entry.done = true;
            continue;
        }
        if (entry.done) continue;
        if (entry.wait.kind == WaitCondition::Kind::Request) {
            // Completions are handed to the main thread in step 3, so this is their frame.
            if (!entry.wait.request->Done()) continue;
        } else {
            if (entry.beganFrame >= frame_) continue;
            entry.elapsed += deltaTime;
            if (entry.wait.kind == WaitCondition::Kind::Seconds &&
                entry.elapsed + kTimeTolerance < entry.wait.seconds)
                continue;
        }
        entry.done = true;
        // Resuming may add entries and move this one: use the copies only.
        auto routine = entry.routine;
        const OpInfo* op = entry.op;
        if (routine)
            routine.resume();
        else
            op->call(*owner);
    }
    std::erase_if(entries_, [](const Entry& entry) { return entry.done; });
}

}  // namespace arbook
