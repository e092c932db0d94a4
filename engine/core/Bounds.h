#pragma once
// An axis-aligned box in world space: what a renderer or collider covers.
#include "engine/core/Vector3.h"

namespace engine {

struct Bounds {
    Vector3 center;
    // Half the size along each axis.
    Vector3 extents;

    constexpr Bounds() = default;
    constexpr Bounds(const Vector3& center_, const Vector3& size) : center(center_), extents(size * 0.5f) {}
    static constexpr Bounds fromMinMax(const Vector3& lo, const Vector3& hi) {
        Bounds b;
        b.center = (lo + hi) * 0.5f;
        b.extents = (hi - lo) * 0.5f;
        return b;
    }

    constexpr Vector3 min() const { return center - extents; }
    constexpr Vector3 max() const { return center + extents; }
    constexpr Vector3 size() const { return extents * 2.0f; }
    constexpr bool contains(const Vector3& p) const {
        const Vector3 lo = min(), hi = max();
        return p.x >= lo.x && p.y >= lo.y && p.z >= lo.z && p.x <= hi.x && p.y <= hi.y && p.z <= hi.z;
    }
    // Grows the box to take in a point.
    void encapsulate(const Vector3& p) { *this = fromMinMax(Vector3::min(min(), p), Vector3::max(max(), p)); }
    constexpr bool operator==(const Bounds&) const = default;
};

} // namespace engine
