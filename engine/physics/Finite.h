#pragma once
// Whether a pose holds only finite numbers: what the simulation may be given.
#include "engine/core/Quaternion.h"
#include "engine/core/Vector3.h"

#include <cmath>

namespace engine {

inline bool isFinitePose(const Vector3& p, const Quaternion& q) {
    return p.isFinite() && std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) &&
           std::isfinite(q.w);
}

} // namespace engine
