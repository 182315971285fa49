#pragma once
// Turns its object about its own up axis every frame; a button stops and resumes the turning.

#include <string_view>

#include "core/Object.h"
#include "core/Reflection.h"
#include "core/Widgets.h"

namespace arbook {

class RotateOnButton final : public Component {
  public:
    static constexpr std::string_view TypeName = "RotateOnButton";
    static void Register(TypeBuilder<RotateOnButton>& type);

    void Start() override;
    void Update() override;

  private:
    void ToggleRotation();

    float rotationSpeed = 50;  // degrees per second
    Ref<Button> rotateButton;  // required by the scene, so never tested
    bool isRotating = true;
};

}  // namespace arbook
