/*
 * Computes the vector operations that need roots, trigonometry or guarded divisions. The vector
 * functions leave their inputs unchanged and share no state, so calls need no order. Very short
 * vectors return early, before the division they would spoil.
 */
#include "engine/core/Vector3.h"

#include "engine/core/MathUtil.h"

#include <algorithm>
#include <cmath>
#include <iomanip>
#include <ostream>

namespace engine {

bool Vector3::isFinite() const {
    return std::isfinite(x) && std::isfinite(y) && std::isfinite(z);
}

float Vector3::length() const {
    return std::sqrt(sqrLength());
}

Vector3 Vector3::normalized() const {
    float len = length();
    if (len > MathUtil::kNormalizeEpsilon) return *this / len;
    return zero();
}

// Dividing by nn makes the length of n irrelevant: v (3, 4, 0) on n (2, 0, 0) gives 6 / 4 = 1.5,
// hence (3, 0, 0).
Vector3 Vector3::project(const Vector3& v, const Vector3& n) {
    float nn = dot(n, n);
    if (nn < MathUtil::kSmallest) return zero();
    return n * (dot(v, n) / nn);
}

float Vector3::angle(const Vector3& a, const Vector3& b) {
    float denominator = std::sqrt(a.sqrLength() * b.sqrLength());
    if (denominator < 1e-15f) return 0.0f;
    // Rounding can push the cosine just past 1, where acos would return NaN.
    float c = MathUtil::clamp(dot(a, b) / denominator, -1.0f, 1.0f);
    return std::acos(c) * MathUtil::kRadToDeg;
}

// Only the sign of the dot with axis matters: right to up about forward gives +90, up to right
// -90.
float Vector3::signedAngle(const Vector3& a, const Vector3& b, const Vector3& axis) {
    float unsignedAngle = angle(a, b);
    return dot(axis, cross(a, b)) < 0.0f ? -unsignedAngle : unsignedAngle;
}

Vector3 Vector3::lerp(const Vector3& a, const Vector3& b, float t) {
    return a + (b - a) * MathUtil::clamp01(t);
}

Vector3 Vector3::clampLength(const Vector3& v, float maxLength) {
    float sq = v.sqrLength();
    // Comparing squares saves the root for vectors that are already short enough.
    if (sq > maxLength * maxLength) return v * (maxLength / std::sqrt(sq));
    return v;
}

Vector3 Vector3::moveTowards(const Vector3& current, const Vector3& target, float maxDelta) {
    Vector3 d = target - current;
    float len = d.length();
    // Returning target itself prevents overshoot and lands exactly; the zero test also prevents 0
    // / 0 when maxDelta is negative.
    if (len <= maxDelta || len == 0.0f) return target;
    return current + d / len * maxDelta;
}

Vector3 Vector3::min(const Vector3& a, const Vector3& b) {
    return {std::min(a.x, b.x), std::min(a.y, b.y), std::min(a.z, b.z)};
}
Vector3 Vector3::max(const Vector3& a, const Vector3& b) {
    return {std::max(a.x, b.x), std::max(a.y, b.y), std::max(a.z, b.z)};
}

std::ostream& operator<<(std::ostream& os, const Vector3& v) {
    return os << std::fixed << std::setprecision(2) << "(" << v.x << ", " << v.y << ", " << v.z << ")"
              << std::defaultfloat;
}

} // namespace engine
