#pragma once
// The objects of the active scene and those kept alive across loads, and the steps the frame
// loop runs over their components in scene order: the active scene's tree depth first, then the
// kept-alive objects in the order they asked to survive.

#include <memory>
#include <vector>

#include "core/Object.h"

namespace arbook {

class Runtime;
struct TypeInfo;

class SceneGraph {
  public:
    explicit SceneGraph(Runtime& runtime);
    // A graph without a runtime only holds scenes read to be checked: its components never run.
    SceneGraph();
    ~SceneGraph();
    SceneGraph(const SceneGraph&) = delete;
    SceneGraph& operator=(const SceneGraph&) = delete;

    // Building blocks of a scene that is not installed yet.
    std::unique_ptr<Object> NewObject(Text name);
    Object& AddChild(Object& parent, std::unique_ptr<Object> child);
    Component& AddComponent(Object& object, const TypeInfo& type);

    // Destroys the current scene except what is kept alive, installs the new one and runs the
    // creation steps of its components. Start steps follow in the next frame.
    void ReplaceScene(std::unique_ptr<Object> root);

    // The invisible roots: top-level objects of the scene and kept-alive objects are their
    // children. Paths are taken below them.
    Object& SceneRoot() const { return *sceneRoot_; }
    Object& KeepAliveRoot() const { return *keepAliveRoot_; }
    // An object by path, looked up in the scene first and then among kept-alive objects.
    Object* Find(std::string_view path) const;

    void RunStartSteps();
    void RunFrameSteps();
    // Frees what was destroyed during the frame.
    void FreeDestroyed();

    // What Object's operations do.
    void Destroy(Object& object);
    void KeepAlive(Object& object);
    Object* Copy(const Object& original, Object& parent);

    // Visits every live object in scene order.
    template <class Visit>
    void ForEachObject(Visit&& visit) const {
        sceneRoot_->ForEachDescendant(visit);
        keepAliveRoot_->ForEachDescendant(visit);
    }

  private:
    void Kill(Object& object);
    void RunCreationSteps(Object& subtree);
    void RebuildOrder();
    void Collect(Object& object);

    Runtime* runtime_;
    std::unique_ptr<Object> sceneRoot_;
    std::unique_ptr<Object> keepAliveRoot_;
    std::vector<std::unique_ptr<Object>> graveyard_;
    std::vector<Component*> unstarted_;
    std::vector<Component*> perFrame_;
    bool orderDirty_ = true;
};

}  // namespace arbook
