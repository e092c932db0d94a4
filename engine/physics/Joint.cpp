/*
 * Holds the settings joints share and passes edits on to the physics world. While the joint is
 * registered, a setter that really changes a value asks for a rebuild; otherwise the value is only
 * stored. Enabling registers the joint and disabling takes it out.
 */
#include "engine/physics/Joint.h"

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/reflect/Fields.h"

namespace engine {

RigidBody* Joint::connectedBody() const {
    return connectedBody_.get();
}

void Joint::setConnectedBody(RigidBody* body) {
    if (connectedBody_.get() == body) return;
    connectedBody_ = body;
    changed();
}

void Joint::setAnchor(const Vector3& a) {
    if (anchor_ == a) return;
    anchor_ = a;
    changed();
}

void Joint::setAxis(const Vector3& a) {
    if (axis_ == a) return;
    axis_ = a;
    changed();
}

void Joint::setEnableCollision(bool on) {
    if (enableCollision_ == on) return;
    enableCollision_ = on;
    changed();
}

void Joint::onEnable() {
    world().system<PhysicsWorld>().addJoint(*this);
}

void Joint::onDisable() {
    // physics_ is null when the joint isn't registered, and then there is nothing to remove.
    if (physics_) physics_->removeJoint(*this);
}

void Joint::describeCommon(Fields& f) {
    f.field("connectedBody", connectedBody_);
    f.field("anchor", anchor_);
    f.field("axis", axis_);
    f.field("enableCollision", enableCollision_);
}

void Joint::changed() {
    if (physics_) physics_->jointChanged(*this);
}

} // namespace engine
