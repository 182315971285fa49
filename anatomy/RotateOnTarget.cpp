/*
 * Start subscribes to the image target on the same object, and a change to tracked launches
 * RotateObject unless isRotating is already set. The routine then turns the object a little on
 * each frame.
 */
#include "anatomy/RotateOnTarget.h"

namespace arbook {

void RotateOnTarget::Register(TypeBuilder<RotateOnTarget>& type) {
    type.Field("rotation", &RotateOnTarget::rotation)
        .Field("rotationDuration", &RotateOnTarget::rotationDuration)
        .Op("Start", &RotateOnTarget::Start);
}

void RotateOnTarget::Start() {
    ImageTarget* target = Owner().GetComponent<ImageTarget>();
    if (target == nullptr) return;
    target->Subscribe(WhileAlive(this, &RotateOnTarget::OnTargetStatusChanged));
}

void RotateOnTarget::OnTargetStatusChanged(ImageTarget& /*source*/, TargetStatus status) {
    if (status != TargetStatus::Tracked) {
        isRotating = false;
        return;
    }
    if (!isRotating) StartRoutine(RotateObject());
}

Routine RotateOnTarget::RotateObject() {
    isRotating = true;
    float elapsedTime = 0;
    // The limit is summed frame time, not a frame count: with 0.02 second frames the default 5
    // seconds take about 250 passes.
    while (elapsedTime < rotationDuration) {
        const float frameTime = DeltaTime();
        Owner().Rotate({rotation.x * frameTime, rotation.y * frameTime, rotation.z * frameTime});
        elapsedTime += frameTime;
        co_await NextFrame();
    }
    isRotating = false;
}

}  // namespace arbook
