#pragma once
// Base of every component. The runtime runs the creation step (Awake) when the component is
// created, the start step once before its first frame on an active object, and the per-frame step
// every frame after that while its object is active in the hierarchy. Services are reached through
// the runtime the component belongs to.

#include <string>
#include <string_view>
#include <vector>

#include "core/Ref.h"
#include "core/Result.h"
#include "core/Routine.h"
#include "core/Services.h"

namespace arbook {

class Object;
class Runtime;
struct TypeInfo;

class Component : public Lifetime {
  public:
    Component() = default;
    virtual ~Component();

    Object& Owner() const { return *owner_; }
    const TypeInfo& Type() const { return *type_; }

    // Runs when the component joins its object, before scene data or a copied template fills its
    // fields: a default that comes from the runtime (a configured address) is set here, so that a
    // field the data gives, even an empty one, keeps what it was given.
    virtual void SetDefaults() {}
    virtual void Awake() {}
    virtual void Start() {}
    virtual void Update() {}

    // Runs when the component's object is destroyed, at once, before its memory goes.
    virtual void OnDestroy() {}

    // Checks that need the whole scene, run by the loader once every field is read and before the
    // scene replaces the current one; each error line refuses the load.
    virtual Result<void> CheckScene() const { return {}; }

    Runtime& Rt() const { return *runtime_; }

  protected:
    SceneManager& Scenes() const;
    AppControl& App() const;
    StoredSettings& Settings() const;
    Logger& Log() const;
    RandomSource& Random() const;
    const KeyInput& Input() const;
    float DeltaTime() const;

    // Takes ownership of a routine that has already run to its first wait.
    void StartRoutine(Routine routine);
    // Runs the registered operation `operation` of this component after `seconds` of frame time.
    void Invoke(std::string_view operation, double seconds);

  private:
    friend class SceneGraph;

    Object* owner_ = nullptr;
    Runtime* runtime_ = nullptr;
    const TypeInfo* type_ = nullptr;
    bool started_ = false;
    std::vector<Routine> routines_;
};

}  // namespace arbook
