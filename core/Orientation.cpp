#include "core/Orientation.h"

#include <cmath>
#include <glm/gtc/quaternion.hpp>

namespace arbook {
namespace {

glm::quat ToGlm(const Quat& q) {
    return glm::quat(q.w, q.x, q.y, q.z);
}
Quat FromGlm(const glm::quat& q) {
    return {q.w, q.x, q.y, q.z};
}

float Wrap360(float degrees) {
    float wrapped = std::fmod(degrees, 360.0f);
    if (wrapped < 0) wrapped += 360.0f;
    // fmod of a hair under 0 wraps to 360 exactly; that is 0.
    return wrapped >= 360.0f ? 0.0f : wrapped;
}

}  // namespace

Quat FromEuler(Vec3 degrees) {
    const glm::quat aboutX = glm::angleAxis(glm::radians(degrees.x), glm::vec3(1, 0, 0));
    const glm::quat aboutY = glm::angleAxis(glm::radians(degrees.y), glm::vec3(0, 1, 0));
    const glm::quat aboutZ = glm::angleAxis(glm::radians(degrees.z), glm::vec3(0, 0, 1));
    return FromGlm(glm::normalize(aboutY * aboutX * aboutZ));
}

Vec3 ToEuler(const Quat& rotation) {
    // With R = Ry Rx Rz (row, column): R12 = -sin x, R02 = sin y cos x, R22 = cos y cos x,
    // R10 = cos x sin z, R11 = cos x cos z. Worked in double from the quaternion, and X from atan2
    // rather than asin, which loses a tenth of a degree near 90 in float.
    const glm::dquat q = glm::normalize(glm::dquat(rotation.w, rotation.x, rotation.y, rotation.z));
    const double r02 = 2 * (q.x * q.z + q.w * q.y);
    const double r22 = 1 - 2 * (q.x * q.x + q.y * q.y);
    const double r10 = 2 * (q.x * q.y + q.w * q.z);
    const double r11 = 1 - 2 * (q.x * q.x + q.z * q.z);
    const double r12 = 2 * (q.y * q.z - q.w * q.x);
    const double cosX = std::hypot(r10, r11);
    const double x = std::atan2(-r12, cosX);
    double y = 0;
    double z = 0;
    if (cosX > 1e-9) {
        y = std::atan2(r02, r22);
        z = std::atan2(r10, r11);
    } else {
        // Looking straight up or down: Y and Z turn about one axis; give it all to Y.
        const double r00 = 1 - 2 * (q.y * q.y + q.z * q.z);
        const double r20 = 2 * (q.x * q.z - q.w * q.y);
        y = std::atan2(-r20, r00);
    }
    return {Wrap360(static_cast<float>(glm::degrees(x))),
            Wrap360(static_cast<float>(glm::degrees(y))),
            Wrap360(static_cast<float>(glm::degrees(z)))};
}

Quat Multiply(const Quat& a, const Quat& b) {
    return FromGlm(ToGlm(a) * ToGlm(b));
}

Quat Inverse(const Quat& rotation) {
    return FromGlm(glm::inverse(ToGlm(rotation)));
}

}  // namespace arbook
