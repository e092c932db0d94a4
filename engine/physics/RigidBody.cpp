/*
 * Collects what the game asks of a body between steps, without touching the simulation itself.
 * Forces, torques and impulses add up in pending sums, and velocities are stored with a written
 * flag; PoseSync::pushBodies later reads and clears both. Setters of settings ignore an equal
 * value and otherwise go through settingsChanged, which raises a version and notifies the physics
 * world if the body is registered. Enabling and disabling the component registers and unregisters
 * it.
 */
#include "engine/physics/RigidBody.h"

#include "engine/core/Assert.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/reflect/Fields.h"

#include <cmath>

namespace engine {

void RigidBody::setMass(float m) {
    ZV_ASSERT(std::isfinite(m), "a rigid body was given a non-finite mass");
    if (mass_ == m) return;
    mass_ = m;
    settingsChanged();
}

void RigidBody::setLinearDrag(float d) {
    ZV_ASSERT(std::isfinite(d), "a rigid body was given a non-finite drag");
    if (linearDrag_ == d) return;
    linearDrag_ = d;
    settingsChanged();
}

void RigidBody::setAngularDrag(float d) {
    ZV_ASSERT(std::isfinite(d), "a rigid body was given a non-finite angular drag");
    if (angularDrag_ == d) return;
    angularDrag_ = d;
    settingsChanged();
}

void RigidBody::setUseGravity(bool on) {
    if (useGravity_ == on) return;
    useGravity_ = on;
    settingsChanged();
}

// Drops requests made before the switch. The written flags make the next pushBodies overwrite the
// simulation's old velocity with zero if the body is then dynamic; a velocity set after this call
// still counts.
void RigidBody::setKinematic(bool on) {
    if (isKinematic_ == on) return;
    isKinematic_ = on;
    velocity_ = angularVelocity_ = Vector3::zero();
    velocityWritten_ = angularVelocityWritten_ = true;
    clearPending();
    settingsChanged();
}

void RigidBody::setCollisionDetection(CollisionDetection mode) {
    if (collisionDetection() == mode) return;
    collisionDetection_ = static_cast<int>(mode);
    settingsChanged();
}

// The last write before a step wins and velocity() returns it at once. Pending impulses are kept
// and come on top of it.
void RigidBody::setVelocity(const Vector3& v) {
    ZV_ASSERT(v.isFinite(), "a rigid body was given a non-finite velocity");
    velocity_ = v;
    velocityWritten_ = true;
}

void RigidBody::setAngularVelocity(const Vector3& w) {
    ZV_ASSERT(w.isFinite(), "a rigid body was given a non-finite angular velocity");
    angularVelocity_ = w;
    angularVelocityWritten_ = true;
}

void RigidBody::addForce(const Vector3& force, ForceMode mode) {
    ZV_ASSERT(force.isFinite(), "a rigid body was given a non-finite force");
    switch (mode) {
    case ForceMode::Force:
        force_ += force;
        break;
    // Becomes a force using the mass at the time of the call: mass 2 and acceleration 5 add 10.
    case ForceMode::Acceleration:
        force_ += force * mass_;
        break;
    case ForceMode::Impulse:
        impulse_ += force;
        break;
    // Dividing by the mass later gives the change back: mass 2 and change 3 store an impulse of 6,
    // which is 3 again when applied.
    case ForceMode::VelocityChange:
        impulse_ += force * mass_;
        break;
    }
}

// Turned into the world frame now, so a later rotation of the object does not redirect what is
// already summed.
void RigidBody::addRelativeForce(const Vector3& force, ForceMode mode) {
    addForce(object()->transformDirection(force), mode);
}

// addForce takes the central part; the switch adds the turning part, arm × force. An arm of
// (1,0,0) and a force of (0,0,2) give a torque of (0,-2,0).
void RigidBody::addForceAtPosition(const Vector3& force, const Vector3& position, ForceMode mode) {
    ZV_ASSERT(position.isFinite(), "a rigid body was given a force at a non-finite position");
    addForce(force, mode);
    const Vector3 arm = position - object()->position();
    switch (mode) {
    case ForceMode::Force:
        torque_ += Vector3::cross(arm, force);
        break;
    case ForceMode::Acceleration:
        torque_ += Vector3::cross(arm, force * mass_);
        break;
    case ForceMode::Impulse:
        angularImpulse_ += Vector3::cross(arm, force);
        break;
    case ForceMode::VelocityChange:
        angularImpulse_ += Vector3::cross(arm, force * mass_);
        break;
    }
}

void RigidBody::addTorque(const Vector3& torque, ForceMode mode) {
    ZV_ASSERT(torque.isFinite(), "a rigid body was given a non-finite torque");
    switch (mode) {
    case ForceMode::Force:
        torque_ += torque;
        break;
    // Unlike addForce, this cannot be scaled by the mass, as turning depends on inertia about each
    // axis. It is summed apart, and pushBodies adds it to the angular velocity.
    case ForceMode::Acceleration:
        angularAcceleration_ += torque;
        break;
    case ForceMode::Impulse:
        angularImpulse_ += torque;
        break;
    case ForceMode::VelocityChange:
        angularVelocityChange_ += torque;
        break;
    }
}

void RigidBody::addRelativeTorque(const Vector3& torque, ForceMode mode) {
    addTorque(object()->transformDirection(torque), mode);
}

void RigidBody::clearPending() {
    force_ = torque_ = impulse_ = angularImpulse_ = angularVelocityChange_ = angularAcceleration_ =
        Vector3::zero();
}

// bodyChanged does not say which body changed; the version does. It rises even while the body is
// unregistered.
void RigidBody::settingsChanged() {
    ++settingsVersion_;
    if (physics_) physics_->bodyChanged();
}

void RigidBody::describe(Fields& f) {
    f.field("mass", mass_);
    f.field("linearDrag", linearDrag_);
    f.field("angularDrag", angularDrag_);
    f.field("useGravity", useGravity_);
    f.field("isKinematic", isKinematic_);
    f.field("collisionDetection", collisionDetection_);
}

void RigidBody::onEnable() {
    world().system<PhysicsWorld>().addBody(*this);
}

// physics_ is null unless registered, so disabling an unregistered body does nothing.
void RigidBody::onDisable() {
    if (physics_) physics_->removeBody(*this);
}

} // namespace engine
