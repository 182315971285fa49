// Object's operations, which the scene graph carries out.
#include "platform/Object.h"

#include "engine/core/Orientation.h"
#include "engine/core/SceneGraph.h"

namespace arbook {

Object::Object(SceneGraph& graph, Text name) : graph_(&graph), name_(std::move(name)) {}

Object::~Object() {
    // Components may look at their object while they go.
    components_.clear();
    // Children go after this object's own components, while its remaining members still exist.
    children_.clear();
}

Object* Object::FindChild(std::u16string_view name) const {
    for (const auto& child : children_)
        if (child->name_ == name) return child.get();
    return nullptr;
}

namespace {

// "Name#3": the third child called Name, for copies that share their template's name.
Object* FindNumberedChild(const Object& parent, std::string_view segment) {
    // The last "#" counts, so a name may hold one itself: "A#1#2" is the second child called
    // "A#1".
    const std::size_t hash = segment.rfind('#');
    if (hash == std::string_view::npos || hash + 1 == segment.size()) return nullptr;
    std::size_t wanted = 0;
    for (const char digit : segment.substr(hash + 1)) {
        if (digit < '0' || digit > '9') return nullptr;
        wanted = wanted * 10 + static_cast<std::size_t>(digit - '0');
    }
    const Text name = FromUtf8(segment.substr(0, hash));
    // The count drops only on a name match: for "Coin#2" the first Coin takes it to 1 and the
    // second to 0. "Coin#0" finds nothing, since the first decrement wraps around.
    for (std::size_t i = 0; i < parent.ChildCount(); ++i)
        if (parent.Child(i).Name() == name && --wanted == 0) return &parent.Child(i);
    return nullptr;
}

}  // namespace

// Walks down one segment at a time. An exact name wins over the numbered reading, so a child
// really called "Coin#2" is found first. A missing segment ends the walk with null, and so does an
// empty path, which never leaves this object.
Object* Object::Find(std::string_view path) const {
    const Object* at = this;
    while (at != nullptr && !path.empty()) {
        const std::size_t slash = path.find('/');
        const std::string_view segment = path.substr(0, slash);
        const Object* next = at->FindChild(FromUtf8(segment));
        at = next != nullptr ? next : FindNumberedChild(*at, segment);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return at == this ? nullptr : const_cast<Object*>(at);
}

// The root adds nothing, so a Cup under the root's Table gives "Table/Cup". Siblings that share a
// name get the same path.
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

// Each object reads its parent's flag, so the parent must be up to date before its children are
// visited.
void Object::RefreshActiveInHierarchy() {
    activeInHierarchy_ = activeSelf_ && (parent_ == nullptr || parent_->activeInHierarchy_);
    for (const auto& child : children_) child->RefreshActiveInHierarchy();
}

Quat Object::WorldRotation() const {
    return parent_ == nullptr ? localRotation_ : Multiply(parent_->WorldRotation(), localRotation_);
}

// Angles come back within 0 to 360, so a turn of -90 about Y reads as about 270.
Vec3 Object::EulerAngles() const {
    return ToEuler(WorldRotation());
}

void Object::SetEulerAngles(Vec3 degrees) {
    const Quat world = FromEuler(degrees);
    // Undoes the parent's rotation first, so that WorldRotation multiplies back to the wanted one:
    // under a parent at 30 about Y, a world angle of 90 leaves 60 here.
    localRotation_ =
        parent_ == nullptr ? world : Multiply(Inverse(parent_->WorldRotation()), world);
}

void Object::Rotate(Vec3 degrees) {
    // Multiplying on the right turns the object about its own axes, not its parent's.
    localRotation_ = Multiply(localRotation_, FromEuler(degrees));
}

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
