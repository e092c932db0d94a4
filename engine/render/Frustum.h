#pragma once
// The six planes of a camera's view volume, for skipping renderers that cannot be seen.
#include "engine/core/Bounds.h"
#include "engine/render/Matrix4.h"

#include <array>

namespace engine {

class Frustum {
public:
    // From projection x view: a world point is inside when every plane gives a distance >= 0.
    explicit Frustum(const Matrix4& viewProjection);

    // False only when the box lies wholly outside one plane (boxes near a corner may pass).
    bool intersects(const Bounds& b) const;

private:
    struct Plane {
        Vector3 normal;
        float d = 0;
    };
    std::array<Plane, 6> planes_;
};

} // namespace engine
