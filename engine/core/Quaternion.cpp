/*
 * Builds, combines, interpolates and takes apart rotations. Most results pass through
 * normalized(), which keeps them at unit length and turns a zero quaternion into the identity;
 * degenerate directions and axes give the identity as well. A quaternion and its negation stand
 * for the same rotation, so the interpolations and angle() look at the sign of the dot product to
 * take the shorter way round. Rotating a vector relies on unit length and does not normalise
 * first.
 */
#include "engine/core/Quaternion.h"

#include "engine/core/MathUtil.h"

#include <algorithm>
#include <cmath>
#include <ostream>

namespace engine {

namespace {
// Squared lengths whose components are far from float's overflow and underflow.
constexpr float kSafeSquaredLengthMin = 1e-30f;
constexpr float kSafeSquaredLengthMax = 1e30f;
} // namespace

// The quaternion holds the sine and cosine of half the angle: 90 degrees about up gives y = w =
// sin 45° = 0.707.
Quaternion Quaternion::angleAxis(float degrees, const Vector3& axis) {
    Vector3 n = axis.normalized();
    if (n == Vector3::zero()) return identity();
    float half = degrees * MathUtil::kDegToRad * 0.5f;
    float s = std::sin(half);
    return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

Quaternion Quaternion::euler(float xDeg, float yDeg, float zDeg) {
    // A product applies its right-hand factor first, so z must stand last to act first.
    return angleAxis(yDeg, Vector3::up()) * angleAxis(xDeg, Vector3::right()) *
           angleAxis(zDeg, Vector3::forward());
}

namespace {
Quaternion fromBasis(const Vector3& r, const Vector3& u, const Vector3& f) {
    // Columns r, u, f of the rotation matrix.
    float m00 = r.x, m01 = u.x, m02 = f.x;
    float m10 = r.y, m11 = u.y, m12 = f.y;
    float m20 = r.z, m21 = u.z, m22 = f.z;
    // For a rotation matrix the trace is 4w² - 1, so a positive trace means |w| is above one half.
    // Otherwise the largest diagonal element picks the largest of x, y and z. Each branch thus
    // divides by an s well away from zero, s being four times the chosen component: the identity
    // has trace 3, s = 4 and w = 1.
    float trace = m00 + m11 + m22;
    Quaternion q;
    if (trace > 0.0f) {
        float s = std::sqrt(trace + 1.0f) * 2.0f;
        q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
    } else if (m00 > m11 && m00 > m22) {
        float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
        q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
    } else if (m11 > m22) {
        float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
        q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
    } else {
        float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
        q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
    }
    return q.normalized();
}
} // namespace

Quaternion Quaternion::lookRotation(const Vector3& forward, const Vector3& up) {
    Vector3 f = forward.normalized();
    if (f == Vector3::zero()) return identity();
    Vector3 r = Vector3::cross(up, f).normalized();
    if (r == Vector3::zero()) {
        // Forward is parallel to up: turn the plain "forward" rotation onto it instead.
        return fromToRotation(Vector3::forward(), f);
    }
    // Already of unit length, as f and r are perpendicular unit vectors.
    Vector3 u = Vector3::cross(f, r);
    return fromBasis(r, u, f);
}

Quaternion Quaternion::fromToRotation(const Vector3& from, const Vector3& to) {
    Vector3 a = from.normalized();
    Vector3 b = to.normalized();
    if (a == Vector3::zero() || b == Vector3::zero()) return identity();
    float d = Vector3::dot(a, b);
    if (d >= 1.0f - 1e-6f) return identity();
    // Opposite directions leave a zero cross product and 1 + d = 0, so there is no axis to read
    // off. Any perpendicular axis will do for the half turn; up replaces right when `a` lies
    // almost along right.
    if (d <= -1.0f + 1e-6f) {
        Vector3 axis = Vector3::cross(Vector3::right(), a);
        if (axis.sqrLength() < 1e-6f) axis = Vector3::cross(Vector3::up(), a);
        return angleAxis(180.0f, axis);
    }
    Vector3 c = Vector3::cross(a, b);
    // The cross product has length sin θ and 1 + d is 1 + cos θ. Normalising this pair gives the
    // sine and cosine of θ/2, without any trigonometric call.
    return Quaternion{c.x, c.y, c.z, 1.0f + d}.normalized();
}

Quaternion Quaternion::slerpUnclamped(const Quaternion& a, const Quaternion& bIn, float t) {
    Quaternion b = bIn;
    float d = dot(a, b);
    // Negating b keeps its rotation but moves it to the near side of a, which gives the shorter
    // arc.
    if (d < 0.0f) {
        b = {-b.x, -b.y, -b.z, -b.w};
        d = -d;
    }
    // Here theta is below about 1.8 degrees and the division by sin(theta) loses precision, down
    // to 0/0 for equal inputs; a straight line is close enough.
    if (d > 0.9995f) {
        Quaternion q{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
                     a.w + (b.w - a.w) * t};
        return q.normalized();
    }
    float theta = std::acos(MathUtil::clamp(d, -1.0f, 1.0f));
    float s = std::sin(theta);
    float wa = std::sin((1.0f - t) * theta) / s;
    float wb = std::sin(t * theta) / s;
    return Quaternion{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb}
        .normalized();
}

Quaternion Quaternion::slerp(const Quaternion& a, const Quaternion& b, float t) {
    return slerpUnclamped(a, b, MathUtil::clamp01(t));
}

Quaternion Quaternion::lerp(const Quaternion& a, const Quaternion& bIn, float t) {
    t = MathUtil::clamp01(t);
    Quaternion b = dot(a, bIn) < 0.0f ? Quaternion{-bIn.x, -bIn.y, -bIn.z, -bIn.w} : bIn;
    return Quaternion{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t,
                      a.w + (b.w - a.w) * t}
        .normalized();
}

float Quaternion::angle(const Quaternion& a, const Quaternion& b) {
    // The absolute value makes q and -q count as the same rotation.
    float d = std::fabs(dot(a.normalized(), b.normalized()));
    // Angles below about 0.16 degrees are reported as 0, which makes rotateTowards land exactly on
    // its target.
    if (d > 1.0f - 1e-6f) return 0.0f;
    return 2.0f * std::acos(MathUtil::clamp(d, 0.0f, 1.0f)) * MathUtil::kRadToDeg;
}

Quaternion Quaternion::rotateTowards(const Quaternion& from, const Quaternion& to, float maxDegrees) {
    float a = angle(from, to);
    if (a == 0.0f) return to;
    // With 90 degrees to go and a limit of 30, t is 1/3; the cap at 1 prevents overshooting.
    return slerpUnclamped(from, to, std::min(1.0f, maxDegrees / a));
}

Quaternion Quaternion::inverse() const {
    float n = dot(*this, *this);
    // Dividing the conjugate by the squared length makes the inverse right for quaternions that
    // are not of unit length too.
    if (n <= 0.0f) return identity();
    return {-x / n, -y / n, -z / n, w / n};
}

Quaternion Quaternion::normalized() const {
    // Components of ordinary size: the squared length is exact enough as it is.
    const float nn = dot(*this, *this);
    if (nn >= kSafeSquaredLengthMin && nn <= kSafeSquaredLengthMax) {
        const float n = std::sqrt(nn);
        return {x / n, y / n, z / n, w / n};
    }
    // Huge (above about 1e19) or tiny (below about 1e-19) components: divided by the largest one
    // first, so that the squares neither overflow to infinity nor vanish to zero.
    const float m = std::max({std::fabs(x), std::fabs(y), std::fabs(z), std::fabs(w)});
    if (m < MathUtil::kSmallest) return identity();
    const Quaternion s{x / m, y / m, z / m, w / m};
    const float n = std::sqrt(dot(s, s));
    return {s.x / n, s.y / n, s.z / n, s.w / n};
}

Quaternion Quaternion::operator*(const Quaternion& o) const {
    return {w * o.x + x * o.w + y * o.z - z * o.y, w * o.y - x * o.z + y * o.w + z * o.x,
            w * o.z + x * o.y - y * o.x + z * o.w, w * o.w - x * o.x - y * o.y - z * o.z};
}

Vector3 Quaternion::operator*(const Vector3& v) const {
    // v' = v + 2w(q × v) + 2 q × (q × v)
    Vector3 q{x, y, z};
    Vector3 t = Vector3::cross(q, v) * 2.0f;
    return v + t * w + Vector3::cross(q, t);
}

Vector3 Quaternion::eulerAngles() const {
    // Matrix of q = Ry * Rx * Rz; m12 = -sin(x).
    Quaternion q = normalized();
    float m12 = 2.0f * (q.y * q.z - q.w * q.x);
    // Rounding can push the sine just past 1, for which asin would return NaN.
    float sx = MathUtil::clamp(-m12, -1.0f, 1.0f);
    float ex = std::asin(sx);
    float ey, ez;
    if (std::fabs(sx) < 0.99999f) {
        float m02 = 2.0f * (q.x * q.z + q.w * q.y);
        float m22 = 1.0f - 2.0f * (q.x * q.x + q.y * q.y);
        float m10 = 2.0f * (q.x * q.y + q.w * q.z);
        float m11 = 1.0f - 2.0f * (q.x * q.x + q.z * q.z);
        // Both arguments carry the same factor cos(x), which cancels in atan2. Near x = ±90
        // degrees it vanishes, hence the other branch.
        ey = std::atan2(m02, m22);
        ez = std::atan2(m10, m11);
    } else {
        // Gimbal lock: put the whole turn about the vertical into y.
        float m20 = 2.0f * (q.x * q.z - q.w * q.y);
        float m00 = 1.0f - 2.0f * (q.y * q.y + q.z * q.z);
        ey = std::atan2(-m20, m00);
        ez = 0.0f;
    }
    auto wrap360 = [](float rad) {
        float d = std::fmod(rad * MathUtil::kRadToDeg, 360.0f);
        if (d < 0.0f) d += 360.0f;
        // A tiny negative angle plus 360 can round to exactly 360, which must become 0 to stay in
        // [0, 360).
        if (d >= 360.0f) d -= 360.0f;
        return d;
    };
    return {wrap360(ex), wrap360(ey), wrap360(ez)};
}

void Quaternion::toAngleAxis(float& degrees, Vector3& axis) const {
    Quaternion q = normalized();
    // With w not negative the angle comes out in [0, 180].
    if (q.w < 0.0f) q = {-q.x, -q.y, -q.z, -q.w};
    degrees = 2.0f * std::acos(MathUtil::clamp(q.w, -1.0f, 1.0f)) * MathUtil::kRadToDeg;
    float s = std::sqrt(std::max(0.0f, 1.0f - q.w * q.w));
    // Without a turn there is no axis to recover, so right stands in as a valid unit vector.
    axis = s < 1e-6f ? Vector3::right() : Vector3{q.x / s, q.y / s, q.z / s};
}

std::ostream& operator<<(std::ostream& os, const Quaternion& q) {
    return os << "(" << q.x << ", " << q.y << ", " << q.z << ", " << q.w << ")";
}

} // namespace engine
