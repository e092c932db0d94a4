#include "engine/render/Frustum.h"

#include <cmath>

namespace engine {

Frustum::Frustum(const Matrix4& vp) {
    // Each plane is the last row of the matrix plus or minus one of the other rows.
    for (int i = 0; i < 6; ++i) {
        const int row = i / 2;
        const float sign = (i % 2 == 0) ? 1.0f : -1.0f;
        Plane p;
        p.normal = {vp.at(3, 0) + sign * vp.at(row, 0), vp.at(3, 1) + sign * vp.at(row, 1),
                    vp.at(3, 2) + sign * vp.at(row, 2)};
        p.d = vp.at(3, 3) + sign * vp.at(row, 3);
        const float len = p.normal.length();
        if (len > 0) {
            p.normal /= len;
            p.d /= len;
        }
        planes_[i] = p;
    }
}

bool Frustum::intersects(const Bounds& b) const {
    for (const Plane& p : planes_) {
        const float radius = b.extents.x * std::abs(p.normal.x) + b.extents.y * std::abs(p.normal.y) +
                             b.extents.z * std::abs(p.normal.z);
        if (Vector3::dot(p.normal, b.center) + p.d < -radius) return false;
    }
    return true;
}

} // namespace engine
