// Trigger volumes: one entry per entry, to both sides; they never push; kinematic bodies meet them;
// colliders switched to triggers and back.
#include "engine/physics/BoxCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "tests/support/ContactRecorder.h"
#include "tests/support/PhysicsTestWorld.h"

#include <gtest/gtest.h>

using engine::Object;
using engine::Vector3;
using testsupport::ContactRecorder;
using testsupport::PhysicsTestWorld;
using Kind = ContactRecorder::Kind;

namespace {

// The bird flies 0.2 above the ring's centre, so a sideways push would show in y as well as in
// speed. Both logs must be attached before the first step, or the entry would go unrecorded.
TEST(Triggers, report_one_entry_per_entry_to_both_sides_and_do_not_deflect) {
    PhysicsTestWorld w;
    Object* ring = w.triggerBox("Ring", {0, 0, 0}, {1, 1, 1});
    auto* ringLog = ring->add<ContactRecorder>();
    Object* bird = w.sphereBody("Bird", {-2, 0.2f, 0}, 0.1f, 0.15f);
    auto* birdLog = bird->add<ContactRecorder>();
    auto& rb = PhysicsTestWorld::body(bird);
    rb.setUseGravity(false);
    rb.setVelocity({5, 0, 0});

    // One second at 5 a second carries the bird from x = -2 to -2 + 5 = 3, right through the ring,
    // whose faces lie at x = -0.5 and 0.5.
    w.simulate(1.0f);
    EXPECT_EQ(ringLog->count(Kind::TriggerEnter, "Bird"), 1);
    EXPECT_EQ(birdLog->count(Kind::TriggerEnter, "Ring"), 1);
    EXPECT_EQ(birdLog->events.size(), 1u) << "no collision reports from a trigger";
    EXPECT_EQ(birdLog->first(Kind::TriggerEnter)->otherCollider, ring->get<engine::BoxCollider>());
    EXPECT_EQ(ringLog->first(Kind::TriggerEnter)->otherCollider, bird->get<engine::SphereCollider>());
    EXPECT_EQ(rb.velocity(), Vector3(5, 0, 0));
    EXPECT_NEAR(bird->position().x, 3.0f, 1e-4f);
    EXPECT_EQ(bird->position().y, 0.2f);
    EXPECT_EQ(bird->position().z, 0.0f);

    // Back through it: a second entry.
    rb.setVelocity({-5, 0, 0});
    // The bird starts at x = 3, clear of the ring, and flies back to -2. The counts are running
    // totals, so one more entry makes 2.
    w.simulate(1.0f);
    EXPECT_EQ(ringLog->count(Kind::TriggerEnter, "Bird"), 2);
    EXPECT_EQ(birdLog->count(Kind::TriggerEnter, "Ring"), 2);
}

// The wall spans z = 0.4 to 0.6 and so overlaps the letter, which ends at z = 0.5; that lasting
// overlap of two static colliders must report nothing. The bird, 0.1 in radius at z = 0, passes
// clear of the wall, so the wall's log stays empty.
TEST(Triggers, kinematic_bodies_meet_static_triggers_but_static_scenery_does_not) {
    PhysicsTestWorld w;
    Object* letter = w.triggerBox("Letter", {0, 0, 0}, {1, 1, 1});
    auto* letterLog = letter->add<ContactRecorder>();
    Object* wall = w.staticBox("Wall", {0, 0, 0.5f}, {0.2f, 0.2f, 0.2f});
    auto* wallLog = wall->add<ContactRecorder>();
    Object* bird = w.sphereBody("Bird", {-2, 0, 0}, 0.1f, 0.15f);
    PhysicsTestWorld::body(bird).setKinematic(true);
    auto* birdLog = bird->add<ContactRecorder>();

    // The bird is placed by hand, 0.1 further each step, from x = -2 to 1.9. It overlaps the
    // letter for many steps in a row, yet only the first may count as an entry.
    for (int i = 0; i < 40; ++i) {
        bird->setPosition({-2.0f + i * 0.1f, 0, 0});
        w.step();
    }
    EXPECT_EQ(letterLog->count(Kind::TriggerEnter, "Bird"), 1);
    EXPECT_EQ(birdLog->count(Kind::TriggerEnter, "Letter"), 1);
    EXPECT_EQ(letterLog->count(Kind::TriggerEnter, "Wall"), 0);
    EXPECT_TRUE(wallLog->events.empty());
}

// The body has no collider of its own; its only shape is the trigger on the child, so an entry
// shows that the child's collider moves with the parent's body.
TEST(Triggers, a_trigger_riding_on_a_body_enters_static_triggers_and_follows_it) {
    PhysicsTestWorld w;
    Object* balloon = w.triggerBox("Balloon", {0, 0, 0}, {1, 1, 1});
    auto* balloonLog = balloon->add<ContactRecorder>();
    Object* bird = w.world.create("Bird");
    bird->setPosition({-3, 0, 0});
    auto& rb = *bird->add<engine::RigidBody>();
    rb.setUseGravity(false);
    rb.setVelocity({5, 0, 0});
    Object* beak = w.world.create("Beak", bird);
    beak->setLocalPosition({0.5f, 0, 0});
    beak->add<engine::SphereCollider>()->setRadius(0.05f);
    beak->get<engine::SphereCollider>()->setIsTrigger(true);

    // The beak (0.5 ahead) reaches the balloon's face at x = -0.5 when the bird is at x = -1.
    int enteredAtStep = -1;
    // Stops at the first entry, so the position checked below is the one at that step. Reaching x
    // = -1 from -3 at 5 a second takes 0.4 s, well within the 50 steps.
    for (int i = 0; i < 50 && enteredAtStep < 0; ++i) {
        w.step();
        if (balloonLog->count(Kind::TriggerEnter) > 0) enteredAtStep = i;
    }
    ASSERT_GE(enteredAtStep, 0);
    // The report names the object that carries the collider, not the body it rides on.
    EXPECT_EQ(balloonLog->first(Kind::TriggerEnter)->other, "Beak");
    // The bird moves 0.1 a step, so the tolerance allows about one step either way.
    EXPECT_NEAR(bird->position().x, -1.0f, 0.11f);
}

// The perch's top is at y = -0.5 + 0.5 = 0, so a ball of radius 0.1 rests with its centre at 0.1.
TEST(Triggers, a_collider_switched_to_a_trigger_and_back) {
    PhysicsTestWorld w;
    Object* perch = w.staticBox("Perch", {0, -0.5f, 0}, {2, 1, 2});
    auto* perchCollider = perch->get<engine::BoxCollider>();
    Object* first = w.sphereBody("First", {0, 0.1f, 0}, 0.1f, 0.15f);
    auto* firstLog = first->add<ContactRecorder>();
    w.step(10);
    ASSERT_EQ(firstLog->count(Kind::Begin), 1);

    // Switching while the ball rests on the perch ends the solid contact and starts a trigger
    // overlap, each reported once.
    perchCollider->setIsTrigger(true);
    w.simulate(1.0f);
    EXPECT_LT(first->position().y, -2.0f) << "a trigger holds nothing up";
    EXPECT_EQ(firstLog->count(Kind::End, "Perch"), 1);
    EXPECT_EQ(firstLog->count(Kind::TriggerEnter, "Perch"), 1);

    // The first ball has fallen far below by now, so a fresh one tests the perch.
    perchCollider->setIsTrigger(false);
    Object* second = w.sphereBody("Second", {0, 0.5f, 0}, 0.1f, 0.15f);
    w.simulate(1.0f);
    EXPECT_NEAR(second->position().y, 0.1f, 0.01f) << "solid again";
}

// Here the moving side is the trigger and the ground stays solid. Falling from y = 1 for a second
// ends near -3.9, below the ground's underside at -1.
TEST(Triggers, a_body_whose_colliders_all_turned_to_triggers_passes_through_solids) {
    PhysicsTestWorld w;
    Object* ground = w.staticBox("Ground", {0, -0.5f, 0}, {4, 1, 4});
    auto* groundLog = ground->add<ContactRecorder>();
    Object* bird = w.sphereBody("Bird", {0, 1, 0}, 0.1f, 0.15f);
    bird->get<engine::SphereCollider>()->setIsTrigger(true);
    w.simulate(1.0f);
    EXPECT_LT(bird->position().y, -1.0f);
    EXPECT_EQ(groundLog->count(Kind::TriggerEnter, "Bird"), 1);
    EXPECT_EQ(groundLog->count(Kind::Begin), 0);
}

} // namespace
