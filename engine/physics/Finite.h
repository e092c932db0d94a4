#pragma once
// Whether vectors and rotations hold only finite numbers: what the simulation may be given.
#include "engine/core/Quaternion.h"
#include "engine/core/Vector3.h"

#include <cmath>

namespace engine {

inline bool isFinite(const Vector3& v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}
inline bool isFinite(const Quaternion& q) {
    return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}

} // namespace engine
