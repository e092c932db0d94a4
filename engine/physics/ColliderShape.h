#pragma once
// The geometry of one collider in its own frame (centred on the collider's centre, turned with its
// object), in world units with the object's scale applied. The physics world builds its shapes
// from it; closest points, world bounds and inertia are computed from it directly.
#include "engine/core/Bounds.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Vector3.h"

namespace engine {

struct ColliderShape {
    enum class Kind { Box, Sphere, Capsule };

    Kind kind = Kind::Box;
    // Box: half the size along each axis.
    Vector3 halfExtents;
    // Sphere and capsule: radius.
    float radius = 0.0f;
    // Capsule: half the distance between the centres of its two caps.
    float halfHeight = 0.0f;
    // Capsule: the axis it lies along, 0 x, 1 y, 2 z.
    int axis = 1;

    static ColliderShape box(const Vector3& halfExtents);
    static ColliderShape sphere(float radius);
    static ColliderShape capsule(float radius, float halfHeight, int axis);

    // The point of the solid closest to `p` (both in the shape's frame); `p` itself when inside.
    Vector3 closestPoint(const Vector3& p) const;
    // World bounds of the shape placed at `center` and turned by `rotation`.
    Bounds bounds(const Vector3& center, const Quaternion& rotation) const;
    float volume() const;
    // Principal moments of inertia about the shape's centre, along its frame's axes, for a solid of
    // this mass and uniform density.
    Vector3 inertia(float mass) const;
    // Radius of the largest sphere that fits inside: how thin the shape is for continuous detection.
    float innerRadius() const;
};

} // namespace engine
