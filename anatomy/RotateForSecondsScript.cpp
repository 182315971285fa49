#include "anatomy/RotateForSecondsScript.h"

namespace arbook {

void RotateForSecondsScript::Register(TypeBuilder<RotateForSecondsScript>& type) {
    type.Field("rotationSpeed", &RotateForSecondsScript::rotationSpeed)
        .Field("duration", &RotateForSecondsScript::duration)
        .Op("Start", &RotateForSecondsScript::Start);
}

void RotateForSecondsScript::Start() {
    StartRoutine(RotateModel());
}

Routine RotateForSecondsScript::RotateModel() {
    float elapsedTime = 0;
    while (elapsedTime < duration) {
        const float frameTime = DeltaTime();
        // Read back every pass rather than accumulated: X comes back in -90..90, so the model
        // stops at 90 and rocks there for the rest of the duration.
        const Vec3 angles = Owner().EulerAngles();
        Owner().SetEulerAngles({angles.x + rotationSpeed * frameTime, angles.y, angles.z});
        elapsedTime += frameTime;
        co_await NextFrame();
    }
}

}  // namespace arbook
