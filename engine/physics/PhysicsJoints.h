#pragma once
// The joints of the simulation (inside the physics module only): each registered joint becomes a
// Bullet constraint between its body and the connected body (or the world) once both bodies are
// built, and is built again whenever the joint changes or one of its bodies leaves.
#include <cstdint>
#include <memory>
#include <vector>

class btDiscreteDynamicsWorld;
class btTypedConstraint;

namespace engine {

class Joint;

namespace bridge {

struct Actor;
class PhysicsActors;

class PhysicsJoints {
public:
    PhysicsJoints(btDiscreteDynamicsWorld& dynamics, PhysicsActors& actors);
    // Takes every constraint out of the simulation.
    ~PhysicsJoints();
    PhysicsJoints(const PhysicsJoints&) = delete;
    PhysicsJoints& operator=(const PhysicsJoints&) = delete;

    // Registration, each in constant time.
    void add(Joint& joint);
    void remove(Joint& joint);
    // The joint's settings or bodies changed: it is built again.
    void changed(Joint& joint);
    // Drops the constraints built on a body, before it leaves the simulation.
    void forget(Actor& body);
    // Builds the joints that wait to be built and whose bodies are ready.
    void build();

    // Joints built into the simulation.
    int builtCount() const;

private:
    struct Entry {
        Joint* joint = nullptr;
        std::unique_ptr<btTypedConstraint> constraint;
        Actor* a = nullptr;
        Actor* b = nullptr;
        bool dirty = true;
    };
    void drop(Entry& e);
    void build(Entry& e);

    btDiscreteDynamicsWorld& dynamics_;
    PhysicsActors& actors_;
    std::vector<Entry> entries_; // slot = Joint::physicsSlot_
};

} // namespace bridge
} // namespace engine
