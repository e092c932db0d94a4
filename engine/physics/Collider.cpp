/*
 * Connects a collider component to the physics world and answers geometric queries in world space.
 * Enabling registers it, disabling removes it, and the setters pass real changes on through
 * changed(). The queries place the derived class's shape() at the collider's centre and rotation
 * on each call.
 */
#include "engine/physics/Collider.h"

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/reflect/Fields.h"

namespace engine {

void Collider::setIsTrigger(bool on) {
    if (isTrigger_ == on) return;
    isTrigger_ = on;
    changed();
}

void Collider::setCenter(const Vector3& c) {
    if (center_ == c) return;
    center_ = c;
    changed();
}

RigidBody* Collider::attachedRigidbody() const {
    // The search starts at the collider's own object. An inactive or disabled body is passed over
    // and the walk goes on upwards, so a body higher up can take the collider.
    for (const Object* o = object(); o; o = o->parent())
        if (RigidBody* b = o->get<RigidBody>(); b && b->isActiveAndEnabled()) return b;
    return nullptr;
}

Vector3 Collider::worldCenter() const {
    return object()->transformPoint(center_);
}

Quaternion Collider::worldRotation() const {
    return object()->rotation();
}

Bounds Collider::bounds() const {
    return shape().bounds(worldCenter(), worldRotation());
}

Vector3 Collider::closestPoint(const Vector3& worldPoint) const {
    const Vector3 c = worldCenter();
    const Quaternion q = worldRotation();
    // The shape works in its own unturned frame, so the point is moved there and the answer is
    // turned back.
    const Vector3 local = q.inverse() * (worldPoint - c);
    const Vector3 nearest = shape().closestPoint(local);
    // A point inside comes back unchanged, not rounded through the two rotations.
    if (nearest == local) return worldPoint;
    return c + q * nearest;
}

void Collider::onEnable() {
    world().system<PhysicsWorld>().addCollider(*this);
}

void Collider::onDisable() {
    if (physics_) physics_->removeCollider(*this);
}

void Collider::describeCommon(Fields& f) {
    f.field("isTrigger", isTrigger_);
    f.field("center", center_);
}

void Collider::changed() {
    // Without a registration there is nobody to tell, and the new values simply stay in the
    // fields.
    if (physics_) physics_->colliderChanged(*this);
}

} // namespace engine
