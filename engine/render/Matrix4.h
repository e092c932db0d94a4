#pragma once
// A 4x4 matrix for the renderer: column-major, as OpenGL takes it, acting on column vectors.
// Cameras look along their forward (+z) axis; the projection maps that left-handed view space
// straight onto OpenGL's clip space, whose depth also grows into the screen.
#include "engine/core/Quaternion.h"
#include "engine/core/Vector3.h"

#include <array>

namespace engine {

struct Matrix4 {
    // m[column * 4 + row]
    std::array<float, 16> m{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

    float& at(int row, int column) { return m[column * 4 + row]; }
    float at(int row, int column) const { return m[column * 4 + row]; }

    static Matrix4 identity() { return {}; }
    // Translation, then rotation, then scale applied to a point: T * R * S.
    static Matrix4 trs(const Vector3& t, const Quaternion& r, const Vector3& s);
    // The view matrix of a camera at `position` with rotation `rotation` (scale ignored).
    static Matrix4 view(const Vector3& position, const Quaternion& rotation);
    // Perspective projection with a vertical field of view in degrees.
    static Matrix4 perspective(float fovYDegrees, float aspect, float nearPlane, float farPlane);
    // Parallel projection of the view-space box [left, right] x [bottom, top] x [near, far] onto
    // clip space (near at depth -1, far at +1), for the sun's shadow map.
    static Matrix4 orthographic(float left, float right, float bottom, float top, float nearPlane,
                                float farPlane);

    Matrix4 operator*(const Matrix4& o) const;
    Vector3 transformPoint(const Vector3& p) const;
    Vector3 transformDirection(const Vector3& d) const;
};

} // namespace engine
