#include "engine/core/Orientation.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/quaternion.hpp>

namespace arbook {
namespace {

glm::quat ToGlm(const Quat& q) { return glm::quat(q.w, q.x, q.y, q.z); }
Quat FromGlm(const glm::quat& q) { return {q.w, q.x, q.y, q.z}; }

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
    // With R = Ry Rx Rz: R[1][2] = -sin x, R[0][2] = sin y cos x, R[2][2] = cos y cos x,
    // R[1][0] = cos x sin z, R[1][1] = cos x cos z (row, column).
    const glm::mat3 m = glm::mat3_cast(glm::normalize(ToGlm(rotation)));
    const auto at = [&m](int row, int column) { return m[column][row]; };  // glm is column-major
    const float sinX = std::clamp(-at(1, 2), -1.0f, 1.0f);
    float x = std::asin(sinX);
    float y = 0;
    float z = 0;
    if (std::abs(sinX) < 0.9999f) {
        y = std::atan2(at(0, 2), at(2, 2));
        z = std::atan2(at(1, 0), at(1, 1));
    } else {
        // Looking straight up or down: Y and Z turn about one axis; give it all to Y.
        y = std::atan2(-at(2, 0), at(0, 0));
    }
    return {Wrap360(glm::degrees(x)), Wrap360(glm::degrees(y)), Wrap360(glm::degrees(z))};
}

Quat Multiply(const Quat& a, const Quat& b) { return FromGlm(ToGlm(a) * ToGlm(b)); }

Quat Inverse(const Quat& rotation) { return FromGlm(glm::inverse(ToGlm(rotation))); }

}  // namespace arbook
