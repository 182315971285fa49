#pragma once
// Turns its object about the world X axis for a fixed time from the moment the scene starts.

#include <string_view>

#include "core/Object.h"
#include "core/Reflection.h"

namespace arbook {

class RotateForSecondsScript final : public Component {
  public:
    static constexpr std::string_view TypeName = "RotateForSecondsScript";
    static void Register(TypeBuilder<RotateForSecondsScript>& type);

    void Start() override;

  private:
    Routine RotateModel();

    float rotationSpeed = 0;  // degrees per second added to the X angle
    float duration = 0;       // seconds
};

}  // namespace arbook
