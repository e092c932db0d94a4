#pragma once
// A rigid body: the object it sits on is moved by the simulation (dynamic) or moves the simulation
// (kinematic). Its shape and inertia come from the solid colliders on its object and on child
// objects without a body of their own; the centre of mass is the object's origin.
//
// Forces and torques given in a physics step act over the coming simulation step; impulses and
// velocity changes are applied at its start. Velocities are in world units per second and radians
// per second, in the world frame.
#include "engine/core/Component.h"
#include "engine/core/Vector3.h"

#include <cstdint>
#include <memory>

namespace engine {

class PhysicsWorld;
namespace bridge {
class PhysicsActors;
class PoseSync;
} // namespace bridge

enum class ForceMode {
    Force,          // a force (mass × distance / s²), over the coming step
    Acceleration,   // an acceleration, whatever the mass (or inertia), over the coming step
    Impulse,        // an instant change of momentum (mass × distance / s)
    VelocityChange, // an instant change of velocity, whatever the mass (or inertia)
};

enum class CollisionDetection {
    Discrete,   // contacts from the poses at the start of each step (plus a small speculative margin)
    Continuous, // also sweeps the body along its motion, so a small fast body cannot pass through thin walls
};

class RigidBody final : public ComponentOf<RigidBody> {
public:
    float mass() const { return mass_; }
    void setMass(float m);
    // Exponential decay rates per second: with drag d and nothing else acting, v(t) = v(0)·e^(−d·t).
    float linearDrag() const { return linearDrag_; }
    void setLinearDrag(float d);
    float angularDrag() const { return angularDrag_; }
    void setAngularDrag(float d);
    bool useGravity() const { return useGravity_; }
    void setUseGravity(bool on);
    // A kinematic body follows its object's transform and is not moved by forces or contacts.
    // Switching either way leaves the body at rest.
    bool isKinematic() const { return isKinematic_; }
    void setKinematic(bool on);
    CollisionDetection collisionDetection() const {
        return static_cast<CollisionDetection>(collisionDetection_);
    }
    void setCollisionDetection(CollisionDetection mode);

    const Vector3& velocity() const { return velocity_; }
    void setVelocity(const Vector3& v);
    const Vector3& angularVelocity() const { return angularVelocity_; }
    void setAngularVelocity(const Vector3& w);

    // At the centre of mass, world frame.
    void addForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    // In the body's own frame (turned with its current rotation).
    void addRelativeForce(const Vector3& force, ForceMode mode = ForceMode::Force);
    // At a world point: the part off the centre of mass also turns the body.
    void addForceAtPosition(const Vector3& force, const Vector3& position, ForceMode mode = ForceMode::Force);
    void addTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);
    void addRelativeTorque(const Vector3& torque, ForceMode mode = ForceMode::Force);

    // Principal moments of inertia along the body's axes, from its colliders (set when the physics
    // world builds the body).
    const Vector3& inertia() const { return inertia_; }

    void describe(Fields& f) override;
    void onEnable() override;
    void onDisable() override;

private:
    friend class PhysicsWorld;
    friend class bridge::PhysicsActors;
    friend class bridge::PoseSync;
    void settingsChanged();
    void clearPending();

    // Described fields.
    float mass_ = 1.0f;
    float linearDrag_ = 0.0f;
    float angularDrag_ = 0.05f;
    bool useGravity_ = true;
    bool isKinematic_ = false;
    int collisionDetection_ = 0;

    Vector3 velocity_;
    Vector3 angularVelocity_;
    bool velocityWritten_ = false;
    bool angularVelocityWritten_ = false;
    // What the game asked for since the last step, world frame.
    Vector3 force_;
    Vector3 torque_;
    Vector3 impulse_;
    Vector3 angularImpulse_;
    Vector3 angularVelocityChange_;
    Vector3 angularAcceleration_;
    Vector3 inertia_ = Vector3::one();

    PhysicsWorld* physics_ = nullptr; // set while registered
    uint32_t physicsId_ = 0;
    uint32_t physicsSlot_ = 0; // its place in the physics world's lists, while registered
    uint32_t settingsVersion_ = 1;
};

} // namespace engine
