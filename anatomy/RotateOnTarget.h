#pragma once
// Turns its object about its own axes for a while each time the printed page on the same object
// becomes tracked.

#include <string_view>

#include "core/Object.h"
#include "core/Reflection.h"
#include "core/Tracking.h"

namespace arbook {

class RotateOnTarget final : public Component {
  public:
    static constexpr std::string_view TypeName = "RotateOnTarget";
    static void Register(TypeBuilder<RotateOnTarget>& type);

    // Subscribes to the page on this object; without one the model never turns.
    void Start() override;

  private:
    void OnTargetStatusChanged(ImageTarget& source, TargetStatus status);
    Routine RotateObject();

    Vec3 rotation;               // degrees per second about the own X, Y and Z axes
    float rotationDuration = 5;  // seconds per start
    // Cleared by any status other than tracked, yet the running turn goes on: coming back to
    // tracked mid-turn starts a second one alongside it.
    bool isRotating = false;
};

}  // namespace arbook
