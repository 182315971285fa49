#pragma once
// The Euler convention of scene objects, on glm: (X, Y, Z) degrees stand for Z about Z, then X
// about X, then Y about Y, about the reference frame's axes; that is the rotation Ry * Rx * Rz.

#include "core/Values.h"

namespace arbook {

Quat FromEuler(Vec3 degrees);
// X in -90..90 as the rotation gives it back, then every angle brought into 0..360.
Vec3 ToEuler(const Quat& rotation);
Quat Multiply(const Quat& a, const Quat& b);
Quat Inverse(const Quat& rotation);

}  // namespace arbook
