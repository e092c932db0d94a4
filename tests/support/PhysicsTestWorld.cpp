/*
 * Builders put named objects into the world, and stepping advances it by frames as long as the
 * fixed physics step. Scenery gets a collider alone, while dynamic objects get a collider and then
 * a rigid body with the given mass. The builders return plain pointers to objects the world
 * created.
 */
#include "tests/support/PhysicsTestWorld.h"

#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"

#include <cmath>
#include <stdexcept>

namespace testsupport {

// The physics reference is taken from the world member, so the world must stay declared before it.
PhysicsTestWorld::PhysicsTestWorld(float fixedStep) : physics(world.system<engine::PhysicsWorld>()) {
    world.time().fixedDeltaTime = fixedStep;
}

void PhysicsTestWorld::step(int count) {
    for (int i = 0; i < count; ++i)
        world.frame(world.time().fixedDeltaTime);
}

void PhysicsTestWorld::simulate(float seconds) {
    // Rounds up to whole steps: 0.05 s at a step of 0.02 is 2.5, so 3 steps run. The small
    // subtraction absorbs float error, so a quotient of 5.00001 gives 5 steps and not 6. Zero or
    // negative time runs none.
    step(static_cast<int>(std::ceil(seconds / fixedStep() - 1e-4f)));
}

engine::Object* PhysicsTestWorld::staticBox(const std::string& name, const engine::Vector3& center,
                                            const engine::Vector3& size) {
    engine::Object* o = world.create(name);
    o->setPosition(center);
    o->add<engine::BoxCollider>()->setSize(size);
    return o;
}

engine::Object* PhysicsTestWorld::triggerBox(const std::string& name, const engine::Vector3& center,
                                             const engine::Vector3& size) {
    // Shares the static box's construction, then turns its collider into a trigger.
    engine::Object* o = staticBox(name, center, size);
    o->get<engine::BoxCollider>()->setIsTrigger(true);
    return o;
}

namespace {
// The sphere, box and capsule builders all end here, with their collider already sized when the
// body is added.
engine::Object* withBody(engine::Object* o, float mass) {
    o->add<engine::RigidBody>()->setMass(mass);
    return o;
}
} // namespace

engine::Object* PhysicsTestWorld::sphereBody(const std::string& name, const engine::Vector3& position,
                                             float radius, float mass) {
    engine::Object* o = world.create(name);
    o->setPosition(position);
    o->add<engine::SphereCollider>()->setRadius(radius);
    return withBody(o, mass);
}

engine::Object* PhysicsTestWorld::boxBody(const std::string& name, const engine::Vector3& position,
                                          const engine::Vector3& size, float mass) {
    engine::Object* o = world.create(name);
    o->setPosition(position);
    o->add<engine::BoxCollider>()->setSize(size);
    return withBody(o, mass);
}

engine::Object* PhysicsTestWorld::capsuleBody(const std::string& name, const engine::Vector3& position,
                                              float radius, float height, float mass) {
    engine::Object* o = world.create(name);
    o->setPosition(position);
    auto* c = o->add<engine::CapsuleCollider>();
    c->setRadius(radius);
    c->setHeight(height);
    return withBody(o, mass);
}

engine::RigidBody& PhysicsTestWorld::body(engine::Object* o) {
    auto* b = o ? o->get<engine::RigidBody>() : nullptr;
    // A null object and one without a body throw alike, so a lookup result can be passed in
    // unchecked.
    if (!b) throw std::logic_error("object has no rigid body");
    return *b;
}

} // namespace testsupport
