// Kinematic bodies: written by the game, silent against static scenery, at rest when made dynamic
// again, and carried along when their object hangs under a moving dynamic body.
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "tests/support/ContactRecorder.h"
#include "tests/support/PhysicsTestWorld.h"

#include <gtest/gtest.h>

using engine::Object;
using engine::Vector3;
using testsupport::ContactRecorder;
using testsupport::PhysicsTestWorld;

namespace {

TEST(Kinematic, a_body_written_each_step_reports_nothing_with_static_scenery) {
    PhysicsTestWorld w;
    Object* roof = w.staticBox("Roof", {0, -0.5f, 0}, {4, 1, 4});
    auto* roofLog = roof->add<ContactRecorder>();
    // With radius 0.1 and its centre 0.05 above the roof's top, the ball reaches 0.05 into the
    // box. The roof spans x = -2 to 2 and the path runs from -3 to 2.9, so it also crosses both
    // edges.
    Object* bird = w.sphereBody("Bird", {-3, 0.05f, 0}, 0.1f, 0.15f);
    auto* birdLog = bird->add<ContactRecorder>();
    auto& rb = PhysicsTestWorld::body(bird);
    rb.setKinematic(true);

    // Perched and shuffled along the roof, sunk into it.
    for (int i = 0; i < 60; ++i) {
        bird->setPosition({-3.0f + i * 0.1f, 0.05f, 0});
        bird->setRotation(engine::Quaternion::euler(0, i * 5.0f, 0));
        w.step();
        // Compared exactly: a kinematic pose must come back from the step as it was written, with
        // no rounding or push out of the roof.
        ASSERT_EQ(bird->position(), Vector3(-3.0f + i * 0.1f, 0.05f, 0))
            << "the simulation never moves a kinematic body";
    }
    EXPECT_TRUE(birdLog->events.empty());
    EXPECT_TRUE(roofLog->events.empty());
    // Being moved 0.1 a step by its object does not show up as a velocity on the body.
    EXPECT_EQ(rb.velocity(), Vector3::zero());
}

TEST(Kinematic, made_dynamic_again_it_starts_at_rest) {
    PhysicsTestWorld w;
    Object* bird = w.sphereBody("Bird", {0, 5, 0}, 0.1f, 0.15f);
    auto& rb = PhysicsTestWorld::body(bird);
    rb.setVelocity({3, 0, 0});
    rb.setAngularVelocity({0, 2, 0});
    // Lets the body really move first, so there is motion to be dropped when it turns kinematic.
    w.step(5);
    rb.setKinematic(true);
    for (int i = 0; i < 10; ++i) {
        bird->setPosition(bird->position() + Vector3(0.5f, 0, 0));
        // These must be discarded, not saved up: the impulse of 5 on a mass of 0.15 would alone
        // add a speed of about 33 per step.
        rb.addForce({100, 0, 0});
        rb.addForce({0, 5, 0}, engine::ForceMode::Impulse);
        w.step();
    }
    const Vector3 where = bird->position();

    rb.setKinematic(false);
    // Read before the next step, so the velocities must be zero from the switch itself.
    EXPECT_EQ(rb.velocity(), Vector3::zero());
    EXPECT_EQ(rb.angularVelocity(), Vector3::zero());
    w.step();
    const float dt = w.fixedStep();
    EXPECT_NEAR(rb.velocity().x, 0.0f, 1e-6f);
    EXPECT_NEAR(rb.velocity().y, -9.81f * dt, 1e-5f) << "only gravity, nothing kept from the kinematic phase";
    EXPECT_NEAR(rb.angularVelocity().length(), 0.0f, 1e-6f);
    // Only x is compared, since gravity has already moved the body in y.
    EXPECT_NEAR(bird->position().x, where.x, 1e-5f);
}

TEST(Kinematic, a_kinematic_body_under_a_moving_dynamic_body_follows_it) {
    PhysicsTestWorld w;
    // The ragdoll's spine falls; the frozen bird hangs under it.
    Object* spine = w.sphereBody("Spine", {0, 10, 0}, 0.2f, 1.0f);
    Object* bird = w.sphereBody("Bird", {0, 10, 0}, 0.1f, 0.15f);
    auto& birdBody = PhysicsTestWorld::body(bird);
    birdBody.setKinematic(true);
    bird->get<engine::SphereCollider>()->setIsTrigger(true);
    bird->setParent(spine);
    bird->setLocalPosition({2, 0, 0});
    // The marker spans x = 1.5 to 2.5, so the bird hanging at x = 2 falls through it while the
    // spine at x = 0 passes by.
    Object* marker = w.triggerBox("Marker", {2, 7, 0}, {1, 0.2f, 1});
    auto* markerLog = marker->add<ContactRecorder>();

    // A fall of 0.8 seconds covers about 3.1, which takes both from 10 to just under the marker at
    // 7.
    w.simulate(0.8f);
    EXPECT_LT(spine->position().y, 7.0f);
    EXPECT_NEAR(bird->position().y, spine->position().y, 1e-4f);
    // Exactly one: a bird left behind in the simulation would give none, and one that jumped in
    // and out would give more.
    EXPECT_EQ(markerLog->count(ContactRecorder::Kind::TriggerEnter, "Bird"), 1)
        << "the simulation saw the bird where it hangs";
    // Made solid, a ray finds it where it hangs.
    bird->get<engine::SphereCollider>()->setIsTrigger(false);
    // No step follows the change to solid, so the cast itself has to see it. The ray meets the top
    // of the ball, 0.1 over its centre.
    const Vector3 at = bird->position();
    auto hit = w.physics.raycast(at + Vector3(0, 5, 0), {0, -1, 0}, 10.0f);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->rigidbody, &birdBody);
    EXPECT_NEAR(hit->point.y, at.y + 0.1f, 1e-3f);
}

} // namespace
