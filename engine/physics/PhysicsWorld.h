#pragma once
// The physics world, a system of the game world: `world.system<PhysicsWorld>()`. Rigid bodies,
// colliders and joints join it when they are enabled and leave when they are disabled, each in
// constant time however many there are.
//
// One simulation step per physics step of the game, after the components' physics-step callbacks:
//  1. Bring the simulation up to date: bodies and colliders added, removed or changed since the
//     last step; objects the game moved (static scenery, teleported bodies); kinematic bodies and
//     the triggers that ride on bodies follow their transforms.
//  2. Hand the bodies what the game asked for: written velocities, impulses, forces and torques;
//     note every body's velocity (the relative velocity of the step's collisions comes from these).
//  3. One simulation step of the fixed length.
//  4. Write the poses and velocities of dynamic bodies back to their objects, parents first.
//  5. Collect the step's reports (collision begins, continues, ends; trigger entries) and then hand
//     them out to the components of the objects involved, in a fixed order.
// Handlers may destroy objects, switch colliders to triggers, make bodies kinematic or re-parent
// objects: such changes take effect in step 1 of the next simulation step; a handler must not
// step the world itself. Same inputs, same binary: same results.
#include "engine/core/System.h"
#include "engine/core/Vector3.h"
#include "engine/physics/RaycastHit.h"

#include <memory>
#include <optional>

namespace engine {

class Collider;
class Joint;
class RigidBody;
class World;

class PhysicsWorld final : public System {
public:
    static constexpr Vector3 kDefaultGravity{0.0f, -9.81f, 0.0f};
    // Rays longer than this are cut to it.
    static constexpr float kMaxRayLength = 100000.0f;

    PhysicsWorld();
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // World gravity in units per second²; bodies with useGravity follow it.
    const Vector3& gravity() const;
    void setGravity(const Vector3& g);

    // What a ray or sphere cast may stop at. Triggers are always passed through.
    enum class CastFilter {
        Solid,      // every solid collider
        StaticOnly, // only static scenery: colliders without a rigid body (a camera or a shadow
                    // looking past the bird and other moving things)
    };

    // The first solid collider along a ray from `origin` in `direction` (need not be unit length),
    // at most `maxDistance` away. Triggers are passed through. Nothing: no value.
    std::optional<RaycastHit> raycast(const Vector3& origin, const Vector3& direction, float maxDistance,
                                      CastFilter filter = CastFilter::Solid);
    // The first collider a sphere of `radius` meets when swept from `origin` along `direction`, at
    // most `maxDistance`. The hit's distance is how far the sphere's centre got; its point and
    // normal are where the sphere touched. A sphere that already touches a collider at its start
    // is stopped there (distance 0) when it moves into it, not when it moves away.
    std::optional<RaycastHit> sphereCast(const Vector3& origin, float radius, const Vector3& direction,
                                         float maxDistance, CastFilter filter = CastFilter::Solid);

    // One simulation step of `dt` seconds and its reports (the order is on the class comment).
    void simulate(World& world, float dt) override;

    // How much the world holds, for checks and diagnostics.
    int bodyCount() const;
    int colliderCount() const;
    int jointCount() const;

private:
    friend class RigidBody;
    friend class Collider;
    friend class Joint;
    void addBody(RigidBody& body);
    void removeBody(RigidBody& body);
    void addCollider(Collider& collider);
    void removeCollider(Collider& collider);
    void colliderChanged(Collider& collider);
    void addJoint(Joint& joint);
    void removeJoint(Joint& joint);
    void jointChanged(Joint& joint);
    // A body's settings (mass, drag, kinematic, ...) changed.
    void bodyChanged();

    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace engine
