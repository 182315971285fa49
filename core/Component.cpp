// Component's services, reached through the runtime it belongs to.
#include "core/Component.h"

#include <algorithm>
#include <string>

#include "core/Object.h"
#include "core/Reflection.h"
#include "core/Runtime.h"

namespace arbook {

Component::~Component() = default;

// This and the accessors below dereference `runtime_`, which is still null while a component is
// being constructed; `SetDefaults` is the place for defaults that need the runtime.
AppControl& Component::App() const {
    return runtime_->App();
}
SceneManager& Component::Scenes() const {
    return runtime_->Scenes();
}
StoredSettings& Component::Settings() const {
    return runtime_->Settings();
}
Logger& Component::Log() const {
    return runtime_->Log();
}
RandomSource& Component::Random() const {
    return runtime_->Random();
}
const KeyInput& Component::Input() const {
    return runtime_->Input();
}
float Component::DeltaTime() const {
    return runtime_->DeltaTime();
}

// Finished routines are dropped only here, so the list does not grow with each start. A routine
// that ended without waiting is not kept at all.
void Component::StartRoutine(Routine routine) {
    std::erase_if(routines_, [](const Routine& r) { return r.Done(); });
    if (!routine.Done()) routines_.push_back(std::move(routine));
}

// The name is looked up now, not when the time is up: an unknown one is logged at once and nothing
// is scheduled.
void Component::Invoke(std::string_view operation, double seconds) {
    const OpInfo* op = type_->Op(operation);
    if (op == nullptr) {
        Log().Error(type_->name + " on \"" + owner_->Path() + "\": no operation \"" +
                    std::string(operation) + "\" to call later");
        return;
    }
    runtime_->Scheduler().CallLater(*this, *op, seconds);
}

namespace detail {
void ScheduleWait(Component& owner, std::coroutine_handle<> routine, WaitCondition wait) {
    // A routine whose owner was destroyed mid-step stays suspended and goes with its owner.
    if (owner.Alive()) owner.Rt().Scheduler().Wait(owner, routine, wait);
}
}  // namespace detail

}  // namespace arbook
