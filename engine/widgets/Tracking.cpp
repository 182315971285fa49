/*
 * Turns button presses and reports of a target's status into calls to handlers, subscribers and
 * scene bindings, storing the new state first and giving up the handler or subscriber loop once
 * the component is no longer alive.
 */
#include "platform/Tracking.h"

namespace arbook {

void VirtualButton::Register(TypeBuilder<VirtualButton>& type) {
    type.Field("area", &VirtualButton::area);
}

void VirtualButton::Press() {
    if (pressed_) return;
    pressed_ = true;
    Notify(pressHandlers_);
}

void VirtualButton::Release() {
    if (!pressed_) return;
    pressed_ = false;
    Notify(releaseHandlers_);
}

void VirtualButton::Notify(const std::deque<Handler>& handlers) {
    // Handlers added meanwhile wait for the next report.
    const std::size_t count = handlers.size();
    for (std::size_t i = 0; i < count && Alive(); ++i) handlers[i](*this);
}

void ImageTarget::Register(TypeBuilder<ImageTarget>& type) {
    type.OptionalField("page", &ImageTarget::page)
        .Field("onFound", &ImageTarget::onFound)
        .Field("onLost", &ImageTarget::onLost);
}

namespace {
bool Found(TargetStatus status) {
    return status == TargetStatus::Tracked || status == TargetStatus::ExtendedTracked;
}
}  // namespace

void ImageTarget::Report(TargetStatus status, const TargetPose& pose) {
    pose_ = pose;
    Report(status);
}

void ImageTarget::Report(TargetStatus status) {
    const bool wasFound = Found(status_);
    status_ = status;
    const std::size_t count = subscribers_.size();
    for (std::size_t i = 0; i < count && Alive(); ++i) subscribers_[i](*this, status);
    // Subscribers hear a repeated status too, the bindings only a change between found and lost:
    // Tracked to ExtendedTracked is found both times and runs none.
    if (!Alive() || wasFound == Found(status)) return;
    // A copy, since a binding may destroy this target and its lists with it.
    const auto bindings = Found(status) ? onFound : onLost;
    for (const auto& binding : bindings)
        if (Component* target = binding.target.Get()) binding.op->call(*target);
}

}  // namespace arbook
