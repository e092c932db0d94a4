/*
 * Computes closest points, world bounds, volume and inertia for boxes, spheres and capsules from a
 * few plain numbers. The factory functions set the kind and make the lengths non-negative, and the
 * other methods switch on that kind and rely on those ranges. A capsule is handled as a core
 * segment along its axis, thickened by the radius.
 */
#include "engine/physics/ColliderShape.h"

#include "engine/core/MathUtil.h"

#include <algorithm>
#include <cmath>

namespace engine {

ColliderShape ColliderShape::box(const Vector3& halfExtents) {
    ColliderShape s;
    s.kind = Kind::Box;
    // Mirrored objects have negative scales. A negative half extent would turn the clamping range
    // in closestPoint() inside out.
    s.halfExtents = {std::fabs(halfExtents.x), std::fabs(halfExtents.y), std::fabs(halfExtents.z)};
    return s;
}

ColliderShape ColliderShape::sphere(float radius) {
    ColliderShape s;
    s.kind = Kind::Sphere;
    s.radius = std::fabs(radius);
    return s;
}

ColliderShape ColliderShape::capsule(float radius, float halfHeight, int axis) {
    ColliderShape s;
    s.kind = Kind::Capsule;
    s.radius = std::fabs(radius);
    s.halfHeight = std::max(0.0f, halfHeight);
    s.axis = std::clamp(axis, 0, 2);
    return s;
}

Vector3 ColliderShape::closestPoint(const Vector3& p) const {
    switch (kind) {
    case Kind::Box:
        return {MathUtil::clamp(p.x, -halfExtents.x, halfExtents.x),
                MathUtil::clamp(p.y, -halfExtents.y, halfExtents.y),
                MathUtil::clamp(p.z, -halfExtents.z, halfExtents.z)};
    case Kind::Sphere: {
        float d = p.length();
        // A point at the centre has d = 0 and is returned here, which also keeps the division from
        // running on zero.
        return d <= radius ? p : p * (radius / d);
    }
    case Kind::Capsule: {
        Vector3 core;
        // The nearest point on the core segment; from there on the capsule behaves like a sphere
        // around that point. With radius 1, halfHeight 2 along y and p = (3, 6, 0), core is (0, 2,
        // 0), out is (3, 4, 0), d is 5 and the result is (0.6, 2.8, 0).
        core[axis] = MathUtil::clamp(p[axis], -halfHeight, halfHeight);
        Vector3 out = p - core;
        float d = out.length();
        return d <= radius ? p : core + out * (radius / d);
    }
    }
    return p;
}

Bounds ColliderShape::bounds(const Vector3& center, const Quaternion& rotation) const {
    switch (kind) {
    case Kind::Box: {
        // Each world axis takes the absolute projections of the three turned half extents.
        Vector3 ax = rotation * Vector3(halfExtents.x, 0, 0);
        Vector3 ay = rotation * Vector3(0, halfExtents.y, 0);
        Vector3 az = rotation * Vector3(0, 0, halfExtents.z);
        // A box with half extents of 1, turned 45 degrees about z, reaches 0.707 + 0.707 = 1.414
        // along x.
        Vector3 e{std::fabs(ax.x) + std::fabs(ay.x) + std::fabs(az.x),
                  std::fabs(ax.y) + std::fabs(ay.y) + std::fabs(az.y),
                  std::fabs(ax.z) + std::fabs(ay.z) + std::fabs(az.z)};
        return Bounds(center, e * 2.0f);
    }
    case Kind::Sphere:
        return Bounds(center, Vector3::one() * (2.0f * radius));
    case Kind::Capsule: {
        Vector3 tip;
        tip[axis] = halfHeight;
        Vector3 t = rotation * tip;
        // The turned segment reaches |t| to either side of the centre, and the radius adds the
        // same amount in every direction.
        Vector3 e{std::fabs(t.x) + radius, std::fabs(t.y) + radius, std::fabs(t.z) + radius};
        return Bounds(center, e * 2.0f);
    }
    }
    return Bounds(center, Vector3::zero());
}

float ColliderShape::volume() const {
    switch (kind) {
    case Kind::Box:
        return 8.0f * halfExtents.x * halfExtents.y * halfExtents.z;
    case Kind::Sphere:
        return 4.0f / 3.0f * MathUtil::kPi * radius * radius * radius;
    case Kind::Capsule:
        // The cylinder between the cap centres plus one whole sphere made of the two caps.
        return MathUtil::kPi * radius * radius * (2.0f * halfHeight + 4.0f / 3.0f * radius);
    }
    return 0.0f;
}

Vector3 ColliderShape::inertia(float mass) const {
    switch (kind) {
    case Kind::Box: {
        const Vector3 h = halfExtents;
        // The usual m/12 formula takes full edges; with half extents the factor 4 turns it into
        // m/3.
        return Vector3(h.y * h.y + h.z * h.z, h.x * h.x + h.z * h.z, h.x * h.x + h.y * h.y) * (mass / 3.0f);
    }
    case Kind::Sphere:
        return Vector3::one() * (0.4f * mass * radius * radius);
    case Kind::Capsule: {
        // A cylinder and two hemispherical caps, sharing the mass by volume.
        const float r = radius, h = 2.0f * halfHeight;
        const float cylinderVolume = MathUtil::kPi * r * r * h;
        const float capsVolume = 4.0f / 3.0f * MathUtil::kPi * r * r * r;
        const float total = cylinderVolume + capsVolume;
        // A zero radius leaves no volume to share the mass by, and the divisions below would fail.
        if (total <= 0.0f) return Vector3::zero();
        const float mc = mass * cylinderVolume / total, ms = mass * capsVolume / total;
        const float along = mc * r * r * 0.5f + ms * 0.4f * r * r;
        // The parallel axis theorem moves each cap out to its place: its centre of mass lies 3r/8
        // beyond the cylinder's end, which gives the h * h / 4 and 3hr/8 terms. With h = 0 the sum
        // falls back to the sphere's 0.4 * m * r * r.
        const float across =
            mc * (r * r / 4.0f + h * h / 12.0f) + ms * (0.4f * r * r + h * h / 4.0f + 3.0f * h * r / 8.0f);
        Vector3 out = Vector3::one() * across;
        out[axis] = along;
        return out;
    }
    }
    return Vector3::zero();
}

float ColliderShape::innerRadius() const {
    switch (kind) {
    case Kind::Box:
        return std::min({halfExtents.x, halfExtents.y, halfExtents.z});
    case Kind::Sphere:
    case Kind::Capsule:
        return radius;
    }
    return 0.0f;
}

} // namespace engine
