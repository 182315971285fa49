#include "core/Tracking.h"

namespace arbook {

namespace {
struct NamedStatus {
    std::string_view name;
    TargetStatus status;
};
constexpr NamedStatus kStatusNames[] = {{"no_pose", TargetStatus::NoPose},
                                        {"limited", TargetStatus::Limited},
                                        {"tracked", TargetStatus::Tracked},
                                        {"extended_tracked", TargetStatus::ExtendedTracked}};
}  // namespace

std::string_view TargetStatusName(TargetStatus status) {
    for (const auto& known : kStatusNames)
        if (known.status == status) return known.name;
    return "no_pose";
}

bool TargetStatusNamed(std::string_view name, TargetStatus& status) {
    for (const auto& known : kStatusNames) {
        if (known.name != name) continue;
        status = known.status;
        return true;
    }
    return false;
}

void VirtualButton::Register(TypeBuilder<VirtualButton>& type) {
    type.Field("area", &VirtualButton::area);
}

void VirtualButton::Press() {
    if (covered_) return;
    covered_ = true;
    pressed_.Fire(*this, *this);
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
    pose_ = pose;
    Report(status);
}

void ImageTarget::Report(TargetStatus status) {
    const bool wasFound = Found(status_);
    status_ = status;
    reported_.Fire(*this, *this, status);
    if (!Alive() || wasFound == Found(status)) return;
    const auto bindings = Found(status) ? onFound : onLost;
    for (const auto& binding : bindings)
        if (Component* target = binding.target.Get()) binding.op->call(*target);
}

}  // namespace arbook
