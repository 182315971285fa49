/*
 * Turns tracker reports into events and scene-bound operations, passing on button changes only but
 * every target status.
 */
#include "core/Tracking.h"

namespace arbook {

void VirtualButton::Register(TypeBuilder<VirtualButton>& type) {
    type.Field("area", &VirtualButton::area).OptionalField("onPressed", &VirtualButton::onPressed);
}

void VirtualButton::Press() {
    if (covered_) return;
    // Set before the handlers run, so a Press from inside one returns at once.
    covered_ = true;
    pressed_.Fire(*this, *this);
    // A handler may have destroyed the button, so this comes before onPressed is read.
    if (!Alive()) return;
    for (const auto& binding : onPressed)
        if (Component* target = binding.target.Get()) binding.op->call(*target);
}

void VirtualButton::Release() {
    if (!covered_) return;
    covered_ = false;
    released_.Fire(*this, *this);
}

void ImageTarget::Register(TypeBuilder<ImageTarget>& type) {
    type.OptionalField("page", &ImageTarget::page)
        .Field("onFound", &ImageTarget::onFound)
        .Field("onLost", &ImageTarget::onLost);
}

void ImageTarget::Report(TargetStatus status, const TargetPose& pose) {
    // Stored first, so subscribers already read the new pose.
    pose_ = pose;
    Report(status);
}

void ImageTarget::Report(TargetStatus status) {
    const bool wasFound = Found(status_);
    status_ = status;
    reported_.Fire(*this, *this, status);
    // Going from tracked to extended tracked is found both times, so subscribers hear of it but no
    // binding runs.
    if (!Alive() || wasFound == Found(status)) return;
    const auto bindings = Found(status) ? onFound : onLost;
    for (const auto& binding : bindings)
        if (Component* target = binding.target.Get()) binding.op->call(*target);
}

}  // namespace arbook
