#pragma once
// World vectors. The frame is left-handed with y up; an object's axes are right (x), up (y) and
// forward (z). The cross product is the usual component formula, so in this frame it follows the
// left-hand rule.
#include <iosfwd>

namespace engine {

struct Vector3 {
    float x = 0, y = 0, z = 0;

    constexpr Vector3() = default;
    constexpr Vector3(float x_, float y_, float z_) : x(x_), y(y_), z(z_) {}

    static constexpr Vector3 zero() { return {0, 0, 0}; }
    static constexpr Vector3 one() { return {1, 1, 1}; }
    static constexpr Vector3 right() { return {1, 0, 0}; }
    static constexpr Vector3 up() { return {0, 1, 0}; }
    static constexpr Vector3 forward() { return {0, 0, 1}; }

    constexpr Vector3 operator+(const Vector3& o) const { return {x + o.x, y + o.y, z + o.z}; }
    constexpr Vector3 operator-(const Vector3& o) const { return {x - o.x, y - o.y, z - o.z}; }
    constexpr Vector3 operator-() const { return {-x, -y, -z}; }
    constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
    constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
    Vector3& operator+=(const Vector3& o) { return *this = *this + o; }
    Vector3& operator-=(const Vector3& o) { return *this = *this - o; }
    Vector3& operator*=(float s) { return *this = *this * s; }
    Vector3& operator/=(float s) { return *this = *this / s; }
    constexpr bool operator==(const Vector3&) const = default;
    float& operator[](int i) { return i == 0 ? x : (i == 1 ? y : z); }
    float operator[](int i) const { return i == 0 ? x : (i == 1 ? y : z); }

    float length() const;
    constexpr float sqrLength() const { return x * x + y * y + z * z; }
    // This vector divided by its length; a vector of length 1e-5 or less becomes zero.
    Vector3 normalized() const;
    // No component is infinite or NaN.
    bool isFinite() const;

    static constexpr float dot(const Vector3& a, const Vector3& b) {
        return a.x * b.x + a.y * b.y + a.z * b.z;
    }
    static constexpr Vector3 cross(const Vector3& a, const Vector3& b) {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    static constexpr Vector3 scale(const Vector3& a, const Vector3& b) {
        return {a.x * b.x, a.y * b.y, a.z * b.z};
    }
    static float distance(const Vector3& a, const Vector3& b) { return (a - b).length(); }
    // n * dot(v, n) / dot(n, n); zero when dot(n, n) is below the smallest positive float.
    static Vector3 project(const Vector3& v, const Vector3& n);
    static Vector3 projectOnPlane(const Vector3& v, const Vector3& planeNormal) {
        return v - project(v, planeNormal);
    }
    // Unsigned angle in degrees, 0 to 180, from the clamped cosine; 0 when the product of the squared
    // lengths is below 1e-15.
    static float angle(const Vector3& a, const Vector3& b);
    // angle(a, b), negated when dot(axis, cross(a, b)) < 0; a dot of exactly 0 keeps the sign positive.
    static float signedAngle(const Vector3& a, const Vector3& b, const Vector3& axis);
    // a + (b - a) * t with t clamped to [0, 1].
    static Vector3 lerp(const Vector3& a, const Vector3& b, float t);
    static Vector3 lerpUnclamped(const Vector3& a, const Vector3& b, float t) { return a + (b - a) * t; }
    // Scales v down to length maxLength when it is longer; leaves it alone otherwise.
    static Vector3 clampLength(const Vector3& v, float maxLength);
    static Vector3 moveTowards(const Vector3& current, const Vector3& target, float maxDelta);
    static Vector3 min(const Vector3& a, const Vector3& b);
    static Vector3 max(const Vector3& a, const Vector3& b);
};

inline constexpr Vector3 operator*(float s, const Vector3& v) {
    return v * s;
}
std::ostream& operator<<(std::ostream& os, const Vector3& v);

} // namespace engine
