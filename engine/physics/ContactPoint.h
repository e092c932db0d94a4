#pragma once
// One point of a contact, as a collision report gives it.
#include "engine/core/Vector3.h"

namespace engine {

struct ContactPoint {
    // Where the two colliders meet (half-way between their surfaces), world frame.
    Vector3 point;
    // Unit normal pointing from the other collider towards the body receiving the report.
    Vector3 normal;
    // Distance between the surfaces along the normal: negative while they overlap.
    float separation = 0.0f;
};

} // namespace engine
