#pragma once
// The simulation's side of the bodies and colliders (inside the physics module only): which
// collision object each one is part of, the shapes those objects are made of, and the bookkeeping
// that adds, removes and rebuilds them.
//
// Every registered body and collider keeps its slot in a list here, so registering, removing and
// finding one takes the same time however many there are. What a change means for the simulation
// (a collider that becomes part of a body, a body rebuilt with a new compound) is queued and
// worked out by `resolve`, at the start of the next simulation step, for the queued ones only.
#include "engine/core/Quaternion.h"
#include "engine/core/Vector3.h"
#include "engine/physics/Collider.h"
#include "engine/physics/ColliderShape.h"
#include "engine/physics/RigidBody.h"

#include <cstdint>
#include <memory>
#include <vector>

class btCollisionShape;
class btDiscreteDynamicsWorld;
class btRigidBody;
class btVector3;

namespace engine {

class Joint;
class Object;
class PhysicsWorld;

namespace bridge {

// One pose of a collider relative to the body frame it is part of.
struct PartPose {
    Vector3 position;
    Quaternion rotation;
    Vector3 scale;
    bool operator==(const PartPose&) const = default;
};

// A collision object of the simulation: a rigid body with the compound of its solid colliders, a
// static solid collider, or a trigger collider (static or riding on a body).
struct Actor {
    enum class Kind { Body, Solid, Trigger };

    Kind kind = Kind::Solid;
    uint32_t id = 0;                // the component's physics id: orders pairs and reports
    RigidBody* body = nullptr;      // Body: its component; Trigger: the body it rides on, if any
    Actor* carrier = nullptr;       // Trigger: the actor of that body
    Collider* collider = nullptr;   // Solid, Trigger
    std::vector<Collider*> members; // Body: every collider moving with it (parts and riding triggers)
    std::vector<Collider*> riders;  // Body: the riding triggers, each an actor of its own
    std::vector<Collider*> parts;   // Body: the solid colliders, in compound child order
    std::vector<PartPose> partPoses;
    std::vector<Joint*> joints; // Body: the joints built on it
    std::unique_ptr<btCollisionShape> shape;
    std::vector<std::unique_ptr<btCollisionShape>> childShapes;
    std::unique_ptr<btRigidBody> object;
    uint32_t poseVersion = 0;     // of the object, when the simulation last matched it
    Vector3 scale;                // Solid, Trigger: the object scale the shape was made for
    uint32_t settingsVersion = 0; // Body: of the settings last applied
    bool kinematic = false;       // Body: as built
    bool empty = false;           // Body without a solid collider: takes part in no contact
    bool dirty = true;            // Body: shape and flags to be built before the next step
    int depth = 0;                // Body: number of ancestors, for parent-first write-back
    Vector3 velocityBefore;       // Body: linear velocity going into the step
    Vector3 velocityBeforeLast;   // Body: the same for the step before
    bool stepped = false;         // Body: has been through a step
    Object* watched = nullptr;    // Solid, static Trigger: its object, watched for moves
    bool scenery = false;         // in the broadphase only, not in the world's list of objects

    Actor();
    ~Actor();
    Actor(const Actor&) = delete;
    Actor& operator=(const Actor&) = delete;

    bool trigger() const { return kind == Kind::Trigger; }
    bool dynamic() const { return kind == Kind::Body && !kinematic; }
};

// What a registered collider is for the simulation.
struct ColliderEntry {
    enum class Role { None, Part, Solid, Trigger };
    Collider* collider = nullptr;
    Role role = Role::None;
    RigidBody* owner = nullptr;   // the body it moves with (Part, riding Trigger)
    std::unique_ptr<Actor> actor; // Solid, Trigger
    bool dirty = true;            // geometry or flags changed
    int32_t queued = -1;          // its place in the queue for `resolve`, or -1
};

// The collider's frame relative to the rigid frame of the body object above it, from the local
// poses in between (so it does not wobble with the rounding of world poses). False when the body
// object is no longer above it.
bool relativePose(const Collider& c, const Object& bodyObject, PartPose& out);

// Bullet's shape for a collider's geometry.
std::unique_ptr<btCollisionShape> makeShape(const ColliderShape& s);
// The same for scenery (a collider without a body): a box over a kilometre wide is built from
// tiles, since Bullet's general convex contact test loses precision with a box's size (on a town's
// kilometres-wide land a crashed bird's body sank a tenth of a unit into the street).
std::unique_ptr<btCollisionShape> makeSceneryShape(const ColliderShape& s);
// The whole box a scenery shape stands for when it is one (tiled or not): its half extents.
bool sceneryBox(const btCollisionShape& shape, btVector3& halfExtents);

class PhysicsActors {
public:
    PhysicsActors(btDiscreteDynamicsWorld& dynamics, const PhysicsWorld& owner);
    // Takes every collision object out of the simulation.
    ~PhysicsActors();
    PhysicsActors(const PhysicsActors&) = delete;
    PhysicsActors& operator=(const PhysicsActors&) = delete;

    // Registration, each in constant time. A removed body's colliders are queued to find the body
    // they move with now (if any); the caller drops the joints built on it first.
    void addBody(RigidBody& body);
    void removeBody(RigidBody& body);
    void addCollider(Collider& collider);
    void removeCollider(Collider& collider);
    // The geometry or the trigger flag of a registered collider changed.
    void colliderChanged(Collider& collider);
    // A registered collider's owner or size may have changed: it is worked out again.
    void requeue(ColliderEntry& e);

    Actor* bodyActor(const RigidBody* rb) const;
    ColliderEntry* entryOf(const Collider& c);
    // Null unless the collider is registered here.
    ColliderEntry* registeredEntry(const Collider& c);
    // The nearest registered body on the collider's object or above it.
    RigidBody* ownerOf(const Collider& c) const;

    // Whether `resolve` has work to do.
    bool structureDirty() const { return structureDirty_; }
    void markStructureDirty() { structureDirty_ = true; }
    // Decides for every queued collider whether it is part of a body, static scenery or a
    // trigger, and rebuilds the collision objects that changed.
    void resolve();

    // Applies body settings (mass, drag, gravity, continuous detection) changed since the last
    // step; a body switched between kinematic and dynamic is marked for rebuilding.
    void applySettingsChanges();
    const Vector3& gravity() const { return gravity_; }
    void setGravity(const Vector3& g);

    const std::vector<std::unique_ptr<Actor>>& bodies() const { return bodies_; }
    const std::vector<ColliderEntry>& colliders() const { return colliders_; }
    ColliderEntry& collider(uint32_t slot) { return colliders_[slot]; }
    // Changes whenever a body joins or leaves.
    uint32_t bodiesVersion() const { return bodiesVersion_; }

private:
    void enqueue(ColliderEntry& e);
    void addToWorld(Actor& a);
    void removeFromWorld(Actor& a);
    void dropActor(std::unique_ptr<Actor>& a);
    void dropColliderActor(ColliderEntry& e);
    std::unique_ptr<btRigidBody> newObject(float mass, btCollisionShape* shape, const btVector3& inertia,
                                           Actor& a);
    void setOwner(ColliderEntry& e, RigidBody* owner);
    void buildColliderActor(ColliderEntry& e);
    void buildBody(Actor& a);
    void applyBodySettings(Actor& a);
    Vector3 partsInertia(const Actor& a, float mass) const;

    btDiscreteDynamicsWorld& dynamics_;
    const PhysicsWorld& owner_;
    std::unique_ptr<btCollisionShape> emptyShape_;
    Vector3 gravity_;
    uint32_t nextId_ = 1;
    std::vector<std::unique_ptr<Actor>> bodies_; // slot = RigidBody::physicsSlot_
    std::vector<ColliderEntry> colliders_;       // slot = Collider::physicsSlot_
    std::vector<Collider*> queue_;               // for `resolve`; removed ones left as null
    bool structureDirty_ = false;
    uint32_t bodiesVersion_ = 0;
};

inline Actor* PhysicsActors::bodyActor(const RigidBody* rb) const {
    if (!rb || rb->physics_ != &owner_) return nullptr;
    return bodies_[rb->physicsSlot_].get();
}

inline ColliderEntry* PhysicsActors::entryOf(const Collider& c) {
    return c.physicsSlot_ < colliders_.size() ? &colliders_[c.physicsSlot_] : nullptr;
}

inline ColliderEntry* PhysicsActors::registeredEntry(const Collider& c) {
    return c.physics_ == &owner_ ? entryOf(c) : nullptr;
}

} // namespace bridge
} // namespace engine
