#pragma once
// A scene object: a name, a parent, children, an active flag of its own and components. It is
// active in the hierarchy when it and all its ancestors are. Objects are made and owned by the
// runtime's scene graph; the operations below are defined by the runtime.

#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/Ref.h"
#include "core/Text.h"
#include "core/Values.h"

namespace arbook {

class Component;
class SceneGraph;

class Object final : public Lifetime {
  public:
    Object(SceneGraph& graph, Text name);
    ~Object();

    const Text& Name() const { return name_; }
    void SetName(Text name);
    Object* Parent() const { return parent_; }
    std::size_t ChildCount() const { return children_.size(); }
    Object& Child(std::size_t index) const { return *children_[index]; }
    // A direct child by name; none when there is no such child.
    Object* FindChild(std::u16string_view name) const;
    // A descendant by a slash-separated path of names below this object. Where children share a
    // name (copies of one template), "Name#2" is the second of them.
    Object* Find(std::string_view path) const;
    // The slash-separated path from the scene root, for messages and transcripts.
    std::string Path() const;
    // The same path as a script addresses the object: a name that siblings share carries its
    // place among them, "Name#1", "Name#2", as Find reads it.
    std::string AddressPath() const;

    bool ActiveSelf() const { return activeSelf_; }
    bool ActiveInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);
    void Show() { SetActive(true); }
    void Hide() { SetActive(false); }

    const RectLayout& Layout() const { return layout_; }
    void SetLayout(const RectLayout& layout) { layout_ = layout; }

    // Orientation. Euler angles (X, Y, Z) in degrees stand for Z degrees about the Z axis, then X
    // about the X axis, then Y about the Y axis, all about the axes of the reference frame. Read
    // back, X lies in -90..90 before each angle is brought into 0..360.
    void SetLocalRotation(const Quat& rotation) { localRotation_ = rotation; }
    const Quat& LocalRotation() const { return localRotation_; }
    Quat WorldRotation() const;
    // The world orientation as Euler angles, each in 0..360.
    Vec3 EulerAngles() const;
    void SetEulerAngles(Vec3 degrees);
    // Turns the object by Euler angles about its own axes, after its current orientation.
    void Rotate(Vec3 degrees);

    std::size_t ComponentCount() const { return components_.size(); }
    Component& ComponentAt(std::size_t index) const { return *components_[index]; }
    // The first live component of type T (or derived from it) on this object.
    template <class T>
    T* GetComponent() const;
    // The first on this object or below it, depth first, active or not.
    template <class T>
    T* GetComponentInChildren() const;

    // Visits everything below this object, depth first.
    template <class Visit>
    void ForEachDescendant(Visit&& visit) const {
        for (const auto& child : children_) {
            visit(static_cast<const Object&>(*child));
            child->ForEachDescendant(visit);
        }
    }

    // Destroys this object and everything below it at once for every reader; the memory is freed
    // after the frame, so a component may destroy its own object and return safely. It leaves its
    // parent at once too: loop backwards to destroy all of a parent's children.
    void Destroy();
    // Survives scene loads: moves to the runtime's keep-alive roots.
    void KeepAlive();
    // Copies this object, as a template, with its subtree, components and field values, as the
    // last child of parent. References into the template point into the copy; the copy keeps its
    // placement relative to its new parent. Creation steps of the copied components run. None
    // when either is destroyed.
    Object* CopyUnder(Object& parent) const;

  private:
    friend class SceneGraph;
    using IndexEntry = std::pair<std::u16string_view, Object*>;

    void RefreshActiveInHierarchy();
    // The children called `name`, in their order.
    std::span<const IndexEntry> ChildrenNamed(std::u16string_view name) const;
    // Called whenever a child comes, goes or is renamed.
    void ForgetChildIndex() { childIndex_.clear(); }

    SceneGraph* graph_;
    Text name_;
    Object* parent_ = nullptr;
    std::vector<std::unique_ptr<Object>> children_;
    // The children sorted by name, children of one name in their order, so that a path's step
    // costs a binary search however many siblings there are. Built at the first lookup after a
    // change; empty until then.
    mutable std::vector<IndexEntry> childIndex_;
    std::vector<std::unique_ptr<Component>> components_;
    RectLayout layout_;
    Quat localRotation_;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
};

}  // namespace arbook

#include "core/Component.h"

namespace arbook {

template <class T>
T* Object::GetComponent() const {
    for (const auto& component : components_)
        if (auto* found = dynamic_cast<T*>(component.get()); found != nullptr && found->Alive())
            return found;
    return nullptr;
}

template <class T>
T* Object::GetComponentInChildren() const {
    if (auto* here = GetComponent<T>()) return here;
    for (const auto& child : children_)
        if (child->Alive())
            if (auto* below = child->GetComponentInChildren<T>()) return below;
    return nullptr;
}

}  // namespace arbook
