#pragma once
// How the renderer finds the surface under something (for drop shadows) without knowing what the
// surfaces are made of: the world's owner hands it a probe that looks straight down.
#include "engine/core/Vector3.h"

#include <functional>
#include <optional>

namespace engine {

struct SurfaceHit {
    Vector3 point;
    // Unit normal of the surface, facing up out of it.
    Vector3 normal;
};

// The first surface straight below `from`, at most `maxDistance` down; none when there is none.
using SurfaceProbe = std::function<std::optional<SurfaceHit>(const Vector3& from, float maxDistance)>;

} // namespace engine
