/*
 * Start hooks ToggleRotation to the button, and each click flips the flag that Update reads every
 * frame. Scaling by the frame time makes the speed independent of frame rate: at 50, a 0.02 second
 * frame turns one degree.
 */
#include "anatomy/RotateOnButton.h"

namespace arbook {

void RotateOnButton::Register(TypeBuilder<RotateOnButton>& type) {
    type.Field("rotationSpeed", &RotateOnButton::rotationSpeed)
        .Field("rotateButton", &RotateOnButton::rotateButton)
        .Op("Start", &RotateOnButton::Start);
}

void RotateOnButton::Start() {
    // The button may outlive the model.
    rotateButton->AddClickHandler(WhileAlive(this, &RotateOnButton::ToggleRotation));
}

void RotateOnButton::Update() {
    if (isRotating) Owner().Rotate({0, rotationSpeed * DeltaTime(), 0});
}

void RotateOnButton::ToggleRotation() {
    isRotating = !isRotating;
}

}  // namespace arbook
