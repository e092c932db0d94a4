#pragma once
// A headless world on the real physics engine, stepped one physics step per frame, with builders
// for the usual scenery and bodies. Put a ContactRecorder on an object to see its reports.
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"

#include <string>

namespace engine {
class RigidBody;
}

namespace testsupport {

class PhysicsTestWorld {
public:
    explicit PhysicsTestWorld(float fixedStep = 0.02f);

    engine::World world;
    engine::PhysicsWorld& physics;

    float fixedStep() const { return world.time().fixedDeltaTime; }
    // Runs frames that hold exactly one physics step each.
    void step(int count = 1);
    // Steps until at least `seconds` of game time have passed.
    void simulate(float seconds);

    // Static scenery: a box collider on an object of its own.
    engine::Object* staticBox(const std::string& name, const engine::Vector3& center,
                              const engine::Vector3& size);
    // A static trigger box.
    engine::Object* triggerBox(const std::string& name, const engine::Vector3& center,
                               const engine::Vector3& size);
    // Dynamic bodies with one collider each.
    engine::Object* sphereBody(const std::string& name, const engine::Vector3& position, float radius,
                               float mass);
    engine::Object* boxBody(const std::string& name, const engine::Vector3& position,
                            const engine::Vector3& size, float mass);
    engine::Object* capsuleBody(const std::string& name, const engine::Vector3& position, float radius,
                                float height, float mass);

    static engine::RigidBody& body(engine::Object* o);
};

} // namespace testsupport
