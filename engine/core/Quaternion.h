#pragma once
// Rotations as unit quaternions. A positive angle about an axis turns clockwise as seen from the
// positive end of the axis looking back at the origin (the left-hand rule of our frame). Euler
// angles are applied z first, then x, then y.
#include "engine/core/Vector3.h"

#include <iosfwd>

namespace engine {

struct Quaternion {
    float x = 0, y = 0, z = 0, w = 1;

    constexpr Quaternion() = default;
    constexpr Quaternion(float x_, float y_, float z_, float w_) : x(x_), y(y_), z(z_), w(w_) {}

    static constexpr Quaternion identity() { return {0, 0, 0, 1}; }
    static Quaternion angleAxis(float degrees, const Vector3& axis);
    // Rotation by z degrees about z, then x about x, then y about y (all about the world axes).
    static Quaternion euler(float xDeg, float yDeg, float zDeg);
    static Quaternion euler(const Vector3& deg) { return euler(deg.x, deg.y, deg.z); }
    // The rotation whose forward axis is `forward` and whose up axis is as close to `up` as possible.
    // A zero forward gives the identity.
    static Quaternion lookRotation(const Vector3& forward, const Vector3& up = Vector3::up());
    // The shortest rotation that turns direction `from` into direction `to`.
    static Quaternion fromToRotation(const Vector3& from, const Vector3& to);
    // Spherical interpolation along the shorter arc with t clamped to [0, 1].
    static Quaternion slerp(const Quaternion& a, const Quaternion& b, float t);
    static Quaternion slerpUnclamped(const Quaternion& a, const Quaternion& b, float t);
    // Normalised linear interpolation with t clamped to [0, 1].
    static Quaternion lerp(const Quaternion& a, const Quaternion& b, float t);
    static Quaternion rotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees);
    static constexpr float dot(const Quaternion& a, const Quaternion& b) {
        return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    }
    // The angle in degrees between two rotations.
    static float angle(const Quaternion& a, const Quaternion& b);

    Quaternion inverse() const;
    Quaternion normalized() const;
    // Euler angles (x, y, z) in degrees, each in [0, 360), such that euler(result) gives this rotation.
    Vector3 eulerAngles() const;
    // Angle in degrees and unit axis of this rotation.
    void toAngleAxis(float& degrees, Vector3& axis) const;

    Quaternion operator*(const Quaternion& o) const;
    Vector3 operator*(const Vector3& v) const;
    constexpr bool operator==(const Quaternion&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Quaternion& q);

} // namespace engine
