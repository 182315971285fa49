// Object's operations, which the scene graph carries out.
#include "core/Object.h"

#include <algorithm>
#include <optional>

#include "core/Orientation.h"
#include "core/SceneGraph.h"

namespace arbook {

Object::Object(SceneGraph& graph, Text name) : graph_(&graph), name_(std::move(name)) {}

Object::~Object() {
    // Components may look at their object while they go.
    components_.clear();
    // Cleared here rather than by member destruction, so the children go while this object's
    // members are still intact.
    children_.clear();
}

void Object::SetName(Text name) {
    name_ = std::move(name);
    // The parent's index holds views into its children's names, so a rename must drop it before
    // the next lookup.
    if (parent_ != nullptr) parent_->ForgetChildIndex();
}

namespace {

// Compares names alone, so that the stable sort keeps namesakes in sibling order; the mixed
// overloads let equal_range search by a bare name.
struct ByName {
    using Entry = std::pair<std::u16string_view, Object*>;
    bool operator()(const Entry& a, const Entry& b) const { return a.first < b.first; }
    bool operator()(const Entry& a, std::u16string_view b) const { return a.first < b; }
    bool operator()(std::u16string_view a, const Entry& b) const { return a < b.first; }
};

// The number after the last '#' of a segment ("Name#3"), with the name before it.
std::optional<std::pair<std::string_view, std::size_t>> Numbered(std::string_view segment) {
    const std::size_t hash = segment.rfind('#');
    // A segment without '#', or ending in one, has no number; "A#b#2" splits at the last '#' into
    // "A#b" and 2.
    if (hash == std::string_view::npos || hash + 1 == segment.size()) return std::nullopt;
    std::size_t wanted = 0;
    for (const char digit : segment.substr(hash + 1)) {
        if (digit < '0' || digit > '9') return std::nullopt;
        wanted = wanted * 10 + static_cast<std::size_t>(digit - '0');
    }
    return std::pair{segment.substr(0, hash), wanted};
}

}  // namespace

// The span points into the index, so it holds only until a child comes, goes or is renamed.
std::span<const Object::IndexEntry> Object::ChildrenNamed(std::u16string_view name) const {
    if (childIndex_.empty() && !children_.empty()) {
        childIndex_.reserve(children_.size());
        for (const auto& child : children_) childIndex_.emplace_back(child->name_, child.get());
        std::stable_sort(childIndex_.begin(), childIndex_.end(), ByName{});
    }
    // Both ends meet when no child has the name, which gives an empty span.
    const auto [first, last] =
        std::equal_range(childIndex_.begin(), childIndex_.end(), name, ByName{});
    return std::span(childIndex_)
        .subspan(static_cast<std::size_t>(first - childIndex_.begin()),
                 static_cast<std::size_t>(last - first));
}

Object* Object::FindChild(std::u16string_view name) const {
    const auto named = ChildrenNamed(name);
    return named.empty() ? nullptr : named.front().second;
}

Object* Object::Find(std::string_view path) const {
    const Object* at = this;
    while (at != nullptr && !path.empty()) {
        const std::size_t slash = path.find('/');
        const std::string_view segment = path.substr(0, slash);
        // A child whose own name is the segment comes first; then "Name#3", the third called Name.
        const Object* next = at->FindChild(FromUtf8(segment));
        if (next == nullptr) {
            if (const auto numbered = Numbered(segment)) {
                const auto named = at->ChildrenNamed(FromUtf8(numbered->first));
                const std::size_t wanted = numbered->second;
                // Places count from 1: with three children called Item, "Item#3" is named[2],
                // while "Item#0" and "Item#4" find nothing.
                if (wanted >= 1 && wanted <= named.size()) next = named[wanted - 1].second;
            }
        }
        at = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    // An empty path never leaves the starting object and gives none, as does a step that found no
    // child.
    return at == this ? nullptr : const_cast<Object*>(at);
}

std::string Object::Path() const {
    // The topmost object adds nothing, so a path begins with the name of one of its children.
    if (parent_ == nullptr) return {};
    const std::string above = parent_->Path();
    return above.empty() ? ToUtf8(name_) : above + "/" + ToUtf8(name_);
}

std::string Object::AddressPath() const {
    if (parent_ == nullptr) return {};
    std::string name = ToUtf8(name_);
    int place = 0;
    int namesakes = 0;
    // One pass counts the namesakes and notes this object's place: among children A, B, A the last
    // becomes "A#2", while B keeps its plain name.
    for (const auto& sibling : parent_->children_) {
        if (sibling->name_ != name_) continue;
        ++namesakes;
        if (sibling.get() == this) place = namesakes;
    }
    if (namesakes > 1) name += "#" + std::to_string(place);
    const std::string above = parent_->AddressPath();
    return above.empty() ? name : above + "/" + name;
}

void Object::SetActive(bool active) {
    if (activeSelf_ == active) return;
    activeSelf_ = active;
    RefreshActiveInHierarchy();
}

// Sets this object's flag before descending, because each child reads its parent's. The children's
// own flags stay untouched, so showing a parent again brings back just those that were not hidden
// themselves.
void Object::RefreshActiveInHierarchy() {
    activeInHierarchy_ = activeSelf_ && (parent_ == nullptr || parent_->activeInHierarchy_);
    for (const auto& child : children_) child->RefreshActiveInHierarchy();
}

Quat Object::WorldRotation() const {
    return parent_ == nullptr ? localRotation_ : Multiply(parent_->WorldRotation(), localRotation_);
}

Vec3 Object::EulerAngles() const {
    return ToEuler(WorldRotation());
}

void Object::SetEulerAngles(Vec3 degrees) {
    const Quat world = FromEuler(degrees);
    // Solves parent * local = world for the local rotation: under a parent turned 90 degrees about
    // Y, a requested Y of 120 leaves a local Y of 30.
    localRotation_ =
        parent_ == nullptr ? world : Multiply(Inverse(parent_->WorldRotation()), world);
}

void Object::Rotate(Vec3 degrees) {
    // The new turn goes on the right to act about the object's own axes; on the left it would act
    // about the parent's.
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
