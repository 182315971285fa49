/*
 * Holds two object trees, the active scene and what outlives it, and runs their components'
 * creation, start and per-frame steps. Structural changes only set orderDirty_; the flat step
 * lists are rebuilt from the trees when a step run next begins, so a running loop never has its
 * list rebuilt under it. Destroying is split in two: Kill marks and notifies at once, while the
 * memory waits in graveyard_ until FreeDestroyed, which keeps the raw pointers in those lists
 * readable. FreeDestroyed must therefore run outside the step loops.
 */
#include "core/SceneGraph.h"

#include <algorithm>
#include <unordered_map>

#include "core/Reflection.h"
#include "core/Runtime.h"

namespace arbook {
namespace {

// Maps what sits inside a copied template to its counterpart in the copy; anything else stays.
class TemplateRemap final : public RefRemap {
  public:
    // Filled by Copy while it builds the new tree. A null reference has no entry, so Map hands it
    // back as null.
    std::unordered_map<const Object*, Object*> objects;
    std::unordered_map<const Component*, Component*> components;

    Object* Map(Object* original) const override {
        const auto found = objects.find(original);
        return found == objects.end() ? original : found->second;
    }
    Component* Map(Component* original) const override {
        const auto found = components.find(original);
        return found == components.end() ? original : found->second;
    }
};

}  // namespace

SceneGraph::SceneGraph(Runtime& runtime)
    : runtime_(&runtime), sceneRoot_(NewObject(u"")), keepAliveRoot_(NewObject(u"")) {}

SceneGraph::SceneGraph()
    : runtime_(nullptr), sceneRoot_(NewObject(u"")), keepAliveRoot_(NewObject(u"")) {}

SceneGraph::~SceneGraph() = default;

std::unique_ptr<Object> SceneGraph::NewObject(Text name) {
    return std::make_unique<Object>(*this, std::move(name));
}

// Takes ownership and links the parent before refreshing the active state, which depends on the
// ancestors. The creation steps are not run here; ReplaceScene and Copy do that once the whole
// tree is in place.
Object& SceneGraph::AddChild(Object& parent, std::unique_ptr<Object> child) {
    child->parent_ = &parent;
    parent.children_.push_back(std::move(child));
    parent.ForgetChildIndex();
    Object& added = *parent.children_.back();
    added.RefreshActiveInHierarchy();
    orderDirty_ = true;
    return added;
}

Component& SceneGraph::AddComponent(Object& object, const TypeInfo& type) {
    auto component = type.create();
    // Owner, runtime and type are set before SetDefaults, so that it can rely on them.
    component->owner_ = &object;
    component->runtime_ = runtime_;
    component->type_ = &type;
    // Defaults come from the runtime's configuration; a scene read only to be checked has none,
    // and its fields are judged by what the scene data gives.
    if (runtime_ != nullptr) component->SetDefaults();
    object.components_.push_back(std::move(component));
    orderDirty_ = true;
    return *object.components_.back();
}

// The old tree is killed while it is still installed, then parked rather than freed, so code still
// running in one of its components keeps valid memory. The kept-alive tree is not touched.
void SceneGraph::ReplaceScene(std::unique_ptr<Object> root) {
    Kill(*sceneRoot_);
    graveyard_.push_back(std::move(sceneRoot_));
    sceneRoot_ = std::move(root);
    sceneRoot_->parent_ = nullptr;
    sceneRoot_->RefreshActiveInHierarchy();
    orderDirty_ = true;
    RunCreationSteps(*sceneRoot_);
}

Object* SceneGraph::Find(std::string_view path) const {
    if (Object* inScene = sceneRoot_->Find(path)) return inScene;
    return keepAliveRoot_->Find(path);
}

// Awake runs regardless of whether the object is active, unlike Start and Update. The snapshot
// holds Refs, so a component destroyed by an earlier Awake is skipped.
void SceneGraph::RunCreationSteps(Object& subtree) {
    // Creation steps may copy or destroy objects: walk a snapshot of the subtree's components.
    std::vector<Ref<Component>> created;
    const auto collect = [&created](const Object& object) {
        for (const auto& component : object.components_) created.emplace_back(component.get());
    };
    collect(subtree);
    subtree.ForEachDescendant(collect);
    for (const auto& component : created)
        if (Component* live = component.Get()) live->Awake();
}

void SceneGraph::RebuildOrder() {
    unstarted_.clear();
    perFrame_.clear();
    Collect(*sceneRoot_);
    Collect(*keepAliveRoot_);
    orderDirty_ = false;
}

// An object's own components come before those of its children. Inactive objects are listed too,
// because activity is tested when a step runs; showing one needs no rebuild.
void SceneGraph::Collect(Object& object) {
    for (const auto& component : object.components_) {
        if (!component->started_) unstarted_.push_back(component.get());
        if (component->type_->perFrame) perFrame_.push_back(component.get());
    }
    for (const auto& child : object.children_) Collect(*child);
}

void SceneGraph::RunStartSteps() {
    if (orderDirty_) RebuildOrder();
    // Components added during these steps wait for the next frame's start steps. A start step
    // may show an object that comes earlier in scene order: passes repeat until none starts
    // anything, so what was shown starts in this frame too.
    const std::size_t count = unstarted_.size();
    // With A hidden at index 0 and B at index 1 whose Start shows A, the first pass starts B, the
    // second starts A, and the third starts nothing and ends the loop.
    for (bool startedAny = true; startedAny;) {
        startedAny = false;
        for (std::size_t i = 0; i < count; ++i) {
            Component* component = unstarted_[i];
            if (!component->Alive() || component->started_ ||
                !component->owner_->ActiveInHierarchy())
                continue;
            // Set before the call, so each component starts at most once and the passes come to an
            // end.
            component->started_ = true;
            component->Start();
            startedAny = true;
        }
    }
    // Components on inactive objects stay listed for a later frame. When the order is dirty, the
    // coming rebuild drops the started ones instead.
    if (!orderDirty_)
        std::erase_if(unstarted_, [](const Component* c) { return c->started_ || !c->Alive(); });
}

void SceneGraph::RunFrameSteps() {
    if (orderDirty_) RebuildOrder();
    const std::size_t count = perFrame_.size();
    for (std::size_t i = 0; i < count; ++i) {
        Component* component = perFrame_[i];
        // A component added during this frame's start steps may already be listed here, but
        // started_ holds it back until its own Start has run.
        if (component->Alive() && component->started_ && component->owner_->ActiveInHierarchy())
            component->Update();
    }
}

void SceneGraph::FreeDestroyed() {
    if (graveyard_.empty()) return;
    graveyard_.clear();
    // The lists may still point at what was just freed; this forces a rebuild before they are read
    // again.
    orderDirty_ = true;
}

// Goes from the top down: a component is already marked dead when its OnDestroy runs, and the
// object's children are killed only after that. Nothing is freed.
void SceneGraph::Kill(Object& object) {
    object.MarkDestroyed();
    for (const auto& component : object.components_) {
        component->MarkDestroyed();
        component->OnDestroy();
    }
    for (const auto& child : object.children_) Kill(*child);
}

void SceneGraph::Destroy(Object& object) {
    Object* parent = object.parent_;
    // A second call on the same object, or a call on a root, does nothing.
    if (!object.Alive() || parent == nullptr) return;
    Kill(object);
    auto& siblings = parent->children_;
    const auto it = std::find_if(siblings.begin(), siblings.end(),
                                 [&object](const auto& child) { return child.get() == &object; });
    graveyard_.push_back(std::move(*it));
    siblings.erase(it);
    parent->ForgetChildIndex();
    orderDirty_ = true;
}

// Moves the owning pointer only, so the object keeps its address and its components keep their
// state. It goes to the end of the kept-alive children, which sets its place in the step order.
void SceneGraph::KeepAlive(Object& object) {
    // Already kept alive, itself or through an ancestor.
    for (const Object* up = &object; up != nullptr; up = up->parent_)
        if (up == keepAliveRoot_.get()) return;
    Object* parent = object.parent_;
    if (!object.Alive() || parent == nullptr) return;
    auto& siblings = parent->children_;
    const auto it = std::find_if(siblings.begin(), siblings.end(),
                                 [&object](const auto& child) { return child.get() == &object; });
    std::unique_ptr<Object> moved = std::move(*it);
    siblings.erase(it);
    parent->ForgetChildIndex();
    AddChild(*keepAliveRoot_, std::move(moved));
}

Object* SceneGraph::Copy(const Object& original, Object& parent) {
    if (!original.Alive() || !parent.Alive()) return nullptr;
    TemplateRemap remap;
    std::vector<std::pair<const Component*, Component*>> pairs;

    // Objects and components first, so that every reference inside can be remapped.
    const auto copyTree = [&](const auto& self, const Object& from) -> std::unique_ptr<Object> {
        auto to = NewObject(from.name_);
        to->activeSelf_ = from.activeSelf_;
        to->layout_ = from.layout_;
        to->localRotation_ = from.localRotation_;
        remap.objects[&from] = to.get();
        for (const auto& component : from.components_) {
            if (!component->Alive()) continue;
            Component& made = AddComponent(*to, *component->type_);
            remap.components[component.get()] = &made;
            pairs.emplace_back(component.get(), &made);
        }
        for (const auto& child : from.children_) {
            auto childCopy = self(self, *child);
            childCopy->parent_ = to.get();
            to->children_.push_back(std::move(childCopy));
        }
        return to;
    };
    auto copy = copyTree(copyTree, original);
    // Overwrites the defaults set by AddComponent. A field that refers to a sibling within the
    // original ends up at the sibling's copy, while one that refers to something outside still
    // points there. This has to precede the creation steps, so that Awake sees the final values.
    for (const auto& [from, to] : pairs)
        for (const auto& field : from->type_->fields) field.copy(*to, *from, remap);

    Object& placed = AddChild(parent, std::move(copy));
    RunCreationSteps(placed);
    return &placed;
}

}  // namespace arbook
