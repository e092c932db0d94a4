// The same scripted run twice gives bit-identical poses and velocities.
#include "engine/physics/BoxCollider.h"
#include "engine/physics/ConeTwistJoint.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "tests/support/ContactRecorder.h"
#include "tests/support/PhysicsTestWorld.h"
#include "tests/support/StateHash.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

using engine::Object;
using engine::Quaternion;
using engine::RigidBody;
using engine::Vector3;
using testsupport::PhysicsTestWorld;

namespace {

// Pushes its body about on a fixed schedule, like a flight model would.
class Pusher final : public engine::ComponentOf<Pusher> {
public:
    // The push depends only on the step count, not on wall time or random numbers, so a second run
    // gets the same forces at the same steps.
    void onPhysicsStep() override {
        auto* rb = object()->get<RigidBody>();
        const float t = static_cast<float>(time().stepCount);
        rb->addRelativeForce({std::sin(t * 0.1f), 4.0f, std::cos(t * 0.07f)});
        rb->addTorque({0.1f, std::sin(t * 0.05f) * 0.3f, 0});
        // The point lies 0.1 along world x from the object's position, so the impulse turns the
        // body as well as moving it.
        if (time().stepCount % 40 == 0)
            rb->addForceAtPosition({0, 0.5f, 0.2f}, object()->position() + Vector3(0.1f, 0, 0),
                                   engine::ForceMode::Impulse);
    }
};

using Hash = testsupport::StateHash;

// Builds a fresh world on each call, so nothing carries over from an earlier run, and boils the
// end state down to one number.
uint64_t scriptedRun(int steps) {
    PhysicsTestWorld w;
    // Block tops cycle through 0, 0.3 and 0.6, and boxes 1.4 wide at a spacing of 1.5 leave gaps
    // of 0.1, so the ground is uneven.
    for (int i = 0; i < 8; ++i)
        w.staticBox("Block" + std::to_string(i), {i * 1.5f - 6.0f, -0.5f + (i % 3) * 0.3f, 0}, {1.4f, 1, 3});
    Object* gate = w.staticBox("Gate", {0, 2, 0}, {1, 1, 1});
    std::vector<Object*> bodies;
    // Each body is pushed in turn, so its index in bodies equals i: even ones are crates, odd ones
    // balls. The script below relies on this when it picks bodies 2, 3 and 5.
    for (int i = 0; i < 10; ++i) {
        Object* o = i % 2 ? w.sphereBody("Ball" + std::to_string(i),
                                         {i * 0.9f - 4.5f, 3.0f + i * 0.4f, 0.3f * (i % 3)}, 0.2f, 0.5f)
                          : w.boxBody("Crate" + std::to_string(i), {i * 0.9f - 4.5f, 4.0f + i * 0.3f, -0.2f},
                                      {0.4f, 0.3f, 0.5f}, 1.0f);
        o->setRotation(Quaternion::euler(i * 17.0f, i * 31.0f, i * 7.0f));
        bodies.push_back(o);
    }
    Object* bird = w.capsuleBody("Bird", {0, 6, 0}, 0.1f, 0.5f, 0.15f);
    bird->add<Pusher>();
    PhysicsTestWorld::body(bird).setCollisionDetection(engine::CollisionDetection::Continuous);
    bird->add<testsupport::ContactRecorder>();
    bodies.push_back(bird);
    auto* joint = bodies[2]->add<engine::ConeTwistJoint>();
    joint->setConnectedBody(&PhysicsTestWorld::body(bodies[3]));

    Hash h;
    for (int s = 0; s < steps; ++s) {
        // Changes are made before the step of the same number. Ball5 is therefore kinematic for
        // steps 90 to 119, thirty in all.
        if (s == 60) gate->get<engine::BoxCollider>()->setIsTrigger(true);
        if (s == 90) PhysicsTestWorld::body(bodies[5]).setKinematic(true);
        if (s == 120) PhysicsTestWorld::body(bodies[5]).setKinematic(false);
        w.step();
    }
    for (Object* o : bodies) {
        h.add(o->position());
        h.add(o->rotation());
        h.add(PhysicsTestWorld::body(o).velocity());
        h.add(PhysicsTestWorld::body(o).angularVelocity());
    }
    // The contact history goes in too, so runs that end alike but touched things differently on
    // the way still count as different.
    for (const auto& e : bird->get<testsupport::ContactRecorder>()->events) {
        h.add(e.collision.relativeVelocity());
        h.add(e.collision.impulse());
        h.add(static_cast<float>(e.step));
    }
    return h.value;
}

TEST(Determinism, the_same_scripted_run_gives_bit_identical_state) {
    const uint64_t first = scriptedRun(200);
    EXPECT_EQ(scriptedRun(200), first);
    // Guards the check above: a hash that ignored its input would pass it. Step 199 lies past
    // every scripted change, so the two runs differ by one plain step.
    EXPECT_NE(scriptedRun(199), first) << "the hash sees the motion";
}

} // namespace
