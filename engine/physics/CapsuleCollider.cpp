/*
 * Turns radius, whole height and direction into a capsule shape in world units. The setters ignore
 * an unchanged value and otherwise call changed(), so the physics world hears of real edits only.
 */
#include "engine/physics/CapsuleCollider.h"

#include "engine/core/Object.h"
#include "engine/reflect/Fields.h"

#include <algorithm>
#include <cmath>

namespace engine {

void CapsuleCollider::setRadius(float r) {
    if (radius_ == r) return;
    radius_ = r;
    changed();
}

void CapsuleCollider::setHeight(float h) {
    if (height_ == h) return;
    height_ = h;
    changed();
}

void CapsuleCollider::setDirection(int axis) {
    if (direction_ == axis) return;
    direction_ = axis;
    changed();
}

ColliderShape CapsuleCollider::shape() const {
    // Neither the setter nor the described field limits the direction, and it indexes the scale
    // below.
    const int axis = std::clamp(direction_, 0, 2);
    const Vector3 s = object()->lossyScale();
    // The radius follows the larger of the two scales across the axis, the length the scale along it.
    float across = 0.0f;
    for (int i = 0; i < 3; ++i)
        if (i != axis) across = std::max(across, std::fabs(s[i]));
    const float r = std::fabs(radius_) * across;
    const float length = std::fabs(height_) * std::fabs(s[axis]);
    // Half the length minus one cap: radius 0.5 and height 2 at scale 1 leave 0.5. Height 0.8
    // would give -0.1, so it stops at 0 and the capsule is a sphere.
    return ColliderShape::capsule(r, std::max(0.0f, length * 0.5f - r), axis);
}

void CapsuleCollider::describe(Fields& f) {
    describeCommon(f);
    f.field("radius", radius_);
    f.field("height", height_);
    f.field("direction", direction_);
}

} // namespace engine
