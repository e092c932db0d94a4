#pragma once
// The first solid surface a ray meets.
#include "engine/core/Vector3.h"

namespace engine {

class Collider;
class RigidBody;

struct RaycastHit {
    Vector3 point;
    // Unit surface normal at the point, facing the ray's origin.
    Vector3 normal;
    // Distance from the ray's origin to the point.
    float distance = 0.0f;
    Collider* collider = nullptr;
    // The body the collider moves with, nullptr for static scenery.
    RigidBody* rigidbody = nullptr;
};

} // namespace engine
