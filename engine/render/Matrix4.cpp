/*
 * Builds the renderer's transforms and applies them to points and directions. Products act from
 * right to left: projection * view * world takes a mesh point to world space, then view space,
 * then clip space.
 */
#include "engine/render/Matrix4.h"

#include "engine/core/MathUtil.h"

#include <cmath>

namespace engine {

Matrix4 Matrix4::trs(const Vector3& t, const Quaternion& r, const Vector3& s) {
    // Each column is where one local axis lands. With s.x = 2, the local point (1, 0, 0) ends up
    // at t plus twice the rotated right axis.
    const Vector3 x = r * Vector3::right() * s.x;
    const Vector3 y = r * Vector3::up() * s.y;
    const Vector3 z = r * Vector3::forward() * s.z;
    Matrix4 out;
    out.m = {x.x, x.y, x.z, 0, y.x, y.y, y.z, 0, z.x, z.y, z.z, 0, t.x, t.y, t.z, 1};
    return out;
}

Matrix4 Matrix4::view(const Vector3& position, const Quaternion& rotation) {
    // The inverse of a rotation and translation: the transposed rotation, then the moved origin.
    const Vector3 x = rotation * Vector3::right();
    const Vector3 y = rotation * Vector3::up();
    const Vector3 z = rotation * Vector3::forward();
    Matrix4 out;
    // Storage runs column by column, so the camera's axes form the rows. For an unrotated camera
    // at z = -10, the world origin gets view depth 10.
    out.m = {x.x,
             y.x,
             z.x,
             0,
             x.y,
             y.y,
             z.y,
             0,
             x.z,
             y.z,
             z.z,
             0,
             -Vector3::dot(x, position),
             -Vector3::dot(y, position),
             -Vector3::dot(z, position),
             1};
    return out;
}

Matrix4 Matrix4::perspective(float fovYDegrees, float aspect, float nearPlane, float farPlane) {
    // At 90 degrees the tangent is 1, so f is 1 and a point as high as it is deep lies on the top
    // edge.
    const float f = 1.0f / std::tan(fovYDegrees * 0.5f * MathUtil::kDegToRad);
    Matrix4 out;
    out.m.fill(0);
    out.at(0, 0) = f / aspect;
    out.at(1, 1) = f;
    // Depth: near maps to -1 and far to +1; w takes the view depth (+z is forward).
    out.at(2, 2) = (farPlane + nearPlane) / (farPlane - nearPlane);
    // With near 1 and far 3 the two terms are 2 and -3: depth 1 gives -1 / 1 = -1, depth 3 gives 3
    // / 3 = 1.
    out.at(2, 3) = -2.0f * farPlane * nearPlane / (farPlane - nearPlane);
    out.at(3, 2) = 1.0f;
    return out;
}

Matrix4 Matrix4::orthographic(float left, float right, float bottom, float top, float nearPlane,
                              float farPlane) {
    // The identity's last row stays, so w remains 1. For left 2 and right 6, x is halved and moved
    // by -2, taking 2 to -1 and 6 to 1.
    Matrix4 out;
    out.at(0, 0) = 2.0f / (right - left);
    out.at(1, 1) = 2.0f / (top - bottom);
    out.at(2, 2) = 2.0f / (farPlane - nearPlane);
    out.at(0, 3) = -(right + left) / (right - left);
    out.at(1, 3) = -(top + bottom) / (top - bottom);
    out.at(2, 3) = -(farPlane + nearPlane) / (farPlane - nearPlane);
    return out;
}

Matrix4 Matrix4::operator*(const Matrix4& o) const {
    Matrix4 out;
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) {
            float sum = 0;
            for (int k = 0; k < 4; ++k)
                sum += at(r, k) * o.at(k, c);
            out.at(r, c) = sum;
        }
    return out;
}

// Does not compute w or divide by it, so a perspective matrix gives undivided clip coordinates
// here.
Vector3 Matrix4::transformPoint(const Vector3& p) const {
    return {at(0, 0) * p.x + at(0, 1) * p.y + at(0, 2) * p.z + at(0, 3),
            at(1, 0) * p.x + at(1, 1) * p.y + at(1, 2) * p.z + at(1, 3),
            at(2, 0) * p.x + at(2, 1) * p.y + at(2, 2) * p.z + at(2, 3)};
}

// Leaves the translation column out; scale still changes the length of the result.
Vector3 Matrix4::transformDirection(const Vector3& d) const {
    return {at(0, 0) * d.x + at(0, 1) * d.y + at(0, 2) * d.z,
            at(1, 0) * d.x + at(1, 1) * d.y + at(1, 2) * d.z,
            at(2, 0) * d.x + at(2, 1) * d.y + at(2, 2) * d.z};
}

} // namespace engine
