#pragma once
// Poses and velocities between the game's objects and the simulation (inside the physics module
// only). Before a step: the colliders the game moved, hierarchy changes that give a collider
// another body or size, the bodies' poses (a kinematic body follows its object, a dynamic one
// the game moved is teleported) and what the game asked of each body (written velocities,
// impulses, forces, torques). After it: the dynamic bodies' poses and velocities written back to
// their objects, parents first.
#include <cstdint>
#include <vector>

class btDiscreteDynamicsWorld;

namespace engine {

class Collider;
class Object;
class World;

namespace bridge {

struct Actor;
class PhysicsActors;

class PoseSync {
public:
    PoseSync(btDiscreteDynamicsWorld& dynamics, PhysicsActors& actors);

    // The colliders whose object moved since the last step: static ones from the world's queue of
    // watched objects, those riding on bodies (few) by looking at each.
    void findMovedColliders(World* world);
    // Among the moved colliders and the parts of bodies, finds the moves that may change which
    // body a collider belongs to (re-parenting) or its size, and queues those for rebuilding; a
    // collider on a child object that moved within its body moves in the compound. With
    // `ownersKnown` (no hierarchy change since the last time) which body each belongs to is not
    // looked up again.
    void detectHierarchyChanges(bool ownersKnown);
    // Bodies whose object the game moved, and the moved colliders, are put where their objects are.
    void syncPoses();
    // Hands each dynamic body what the game asked for since the last step and notes the velocity
    // it goes into the step with.
    void pushBodies(float dt);
    // Writes the dynamic bodies' poses and velocities back to their objects, parents first.
    void writeBack();

private:
    btDiscreteDynamicsWorld& dynamics_;
    PhysicsActors& actors_;
    std::vector<Object*> movedObjects_;
    std::vector<Collider*> moved_;
    std::vector<Actor*> writeOrder_; // parents before children
    uint32_t writeOrderVersion_ = 0; // of the bodies, when the order was made
};

} // namespace bridge
} // namespace engine
