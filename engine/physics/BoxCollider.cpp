/*
 * Builds a box shape from the edge lengths and the object's scale, and reports real size changes
 * to the physics world.
 */
#include "engine/physics/BoxCollider.h"

#include "engine/core/Object.h"
#include "engine/reflect/Fields.h"

namespace engine {

void BoxCollider::setSize(const Vector3& s) {
    if (size_ == s) return;
    size_ = s;
    changed();
}

ColliderShape BoxCollider::shape() const {
    // The shape takes half extents: an edge of 2 at scale 3 gives 3.
    return ColliderShape::box(Vector3::scale(size_, object()->lossyScale()) * 0.5f);
}

void BoxCollider::describe(Fields& f) {
    describeCommon(f);
    f.field("size", size_);
}

} // namespace engine
