/*
 * Reports radius changes through changed() and works out the sphere's scaled shape afresh on each
 * call.
 */
#include "engine/physics/SphereCollider.h"

#include "engine/core/Object.h"
#include "engine/reflect/Fields.h"

#include <algorithm>
#include <cmath>

namespace engine {

void SphereCollider::setRadius(float r) {
    if (radius_ == r) return;
    radius_ = r;
    changed();
}

ColliderShape SphereCollider::shape() const {
    const Vector3 s = object()->lossyScale();
    // Absolute values let mirrored objects work: radius 0.5 under scale (1, -3, 2) gives 1.5.
    return ColliderShape::sphere(radius_ * std::max({std::fabs(s.x), std::fabs(s.y), std::fabs(s.z)}));
}

void SphereCollider::describe(Fields& f) {
    describeCommon(f);
    f.field("radius", radius_);
}

} // namespace engine
