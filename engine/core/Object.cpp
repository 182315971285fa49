// Object's operations, which the scene graph carries out.
#include "platform/Object.h"

#include "engine/core/Orientation.h"
#include "engine/core/SceneGraph.h"

namespace arbook {

Object::Object(SceneGraph& graph, Text name) : graph_(&graph), name_(std::move(name)) {}

Object::~Object() {
    // Components may look at their object while they go.
    components_.clear();
    children_.clear();
}

Object* Object::FindChild(std::u16string_view name) const {
    for (const auto& child : children_)
        if (child->name_ == name) return child.get();
    return nullptr;
}

Object* Object::Find(std::string_view path) const {
    const Object* at = this;
    while (at != nullptr && !path.empty()) {
        const std::size_t slash = path.find('/');
        at = at->FindChild(FromUtf8(path.substr(0, slash)));
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return at == this ? nullptr : const_cast<Object*>(at);
}

std::string Object::Path() const {
    if (parent_ == nullptr) return {};
    const std::string above = parent_->Path();
    return above.empty() ? ToUtf8(name_) : above + "/" + ToUtf8(name_);
}

void Object::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    RefreshActiveInHierarchy();
}

void Object::RefreshActiveInHierarchy() {
    activeInHierarchy_ = activeSelf_ && (parent_ == nullptr || parent_->activeInHierarchy_);
    for (const auto& child : children_) child->RefreshActiveInHierarchy();
}

Quat Object::WorldRotation() const {
    return parent_ == nullptr ? localRotation_ : Multiply(parent_->WorldRotation(), localRotation_);
}

Vec3 Object::EulerAngles() const { return ToEuler(WorldRotation()); }

void Object::SetEulerAngles(Vec3 degrees) {
    const Quat world = FromEuler(degrees);
    localRotation_ = parent_ == nullptr ? world : Multiply(Inverse(parent_->WorldRotation()), world);
}

void Object::Rotate(Vec3 degrees) { localRotation_ = Multiply(localRotation_, FromEuler(degrees)); }

void Object::Destroy() {
    graph_->Destroy(*this);
}

void Object::KeepAlive() {
    graph_->KeepAlive(*this);
}

Object* Object::CopyUnder(Object& parent) const {
    return graph_->Copy(*this, parent);
}

}  // namespace arbook
