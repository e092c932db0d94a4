// The standing bird: perching on the first continuing contact, settling upright above the perch
// point, turning on the spot, and the contacts that carry over from take-off, dive and flight.
#include "engine/anim/Animator.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Quaternion.h"
#include "engine/physics/RigidBody.h"
#include "game/flight/BirdController.h"
#include "game/flight/FlightProfile.h"
#include "game/flight/FloatValue.h"
#include "game/flight/NoseDive.h"
#include "game/flight/PropagateAnimatorEvents.h"
#include "game/flight/Standing.h"
#include "game/flight/TakeOff.h"
#include "tests/support/BirdTestWorld.h"
#include "tests/support/ContactRecorder.h"
#include "tests/support/LogRecorder.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

using engine::Quaternion;
using engine::Vector3;
using testsupport::BirdTestWorld;
using testsupport::LogRecorder;

float heading(const engine::Object& bird) {
    const Vector3 f = bird.forward();
    return std::atan2(f.x, f.z) * engine::MathUtil::kRadToDeg;
}

TEST(Perching, one_landing_report_per_standing_state_from_the_first_continuing_contact) {
    LogRecorder log;
    BirdTestWorld w;
    w.staticBox("Box", {0, -0.5f, 0}, {3, 1, 3});
    w.addTestBird({0, 0.4f, 0});
    ASSERT_TRUE(w.settle());
    const Vector3 reported = w.bird->position();
    w.step(150);
    EXPECT_EQ(log.count("PS Landed "), 1u);
    EXPECT_EQ(log.count("Landed "), 2u); // the game controller's line and the bird's own
    // Reported where the contact was, before settling; then eased to the offset above the box.
    EXPECT_LT(reported.y, w.profile->StandingYOffset - 0.005f);
    EXPECT_NEAR(w.bird->position().y, w.profile->StandingYOffset, 1e-3f);
}

TEST(Perching, a_bird_on_a_slope_ends_upright) {
    BirdTestWorld w;
    engine::Object* slope = w.staticBox("Slope", {0, -0.5f, 0}, {3, 1, 3});
    slope->setRotation(Quaternion::euler(15, 0, 0));
    w.addTestBird({0, 0.4f, 0});
    w.step();
    w.bird->setRotation(Quaternion::euler(15, 0, 0));
    ASSERT_TRUE(w.settle());
    w.step(60);
    EXPECT_GT(w.bird->up().y, 0.9999f);
}

TEST(Perching, roll_turns_a_perched_bird_on_the_spot_by_seven_tenths_of_a_degree_per_step) {
    BirdTestWorld w;
    w.staticBox("Box", {0, -0.5f, 0}, {3, 1, 3});
    w.addTestBird({0, 0.4f, 0});
    ASSERT_TRUE(w.settle());
    w.step(60);
    const Vector3 spot = w.bird->position();
    const float before = heading(*w.bird);
    w.roll->Value = 1;
    w.step(20);
    // Left, towards a smaller heading.
    EXPECT_NEAR(engine::MathUtil::deltaAngle(before, heading(*w.bird)), -14.0f, 0.3f);
    EXPECT_LT(Vector3::distance(w.bird->position(), spot), 1e-3f);
}

TEST(Perching, a_standing_bird_in_the_air_falls_until_it_touches_and_then_perches) {
    LogRecorder log;
    BirdTestWorld w;
    w.staticBox("Box", {0, -0.5f, 0}, {3, 1, 3});
    w.addTestBird({0, 3, 0});
    w.step(20);
    EXPECT_FALSE(w.body->isKinematic());
    EXPECT_LT(w.body->velocity().y, -1.0f);
    EXPECT_EQ(log.count("PS Landed "), 0u);
    ASSERT_TRUE(w.settle());
    EXPECT_EQ(log.count("PS Landed "), 1u);
}

// Without the hop and with no stroke the take-off never leaves the box: its contact is not judged,
// and the flying state that follows finds the slow touch and stands the bird again.
TEST(Perching, a_take_off_that_never_lifts_off_returns_to_standing_after_it) {
    BirdTestWorld w;
    w.staticBox("Box", {0, -0.5f, 0}, {3, 1, 3});
    w.addTestBird({0, 0.3f, 0});
    ASSERT_TRUE(w.settle());
    w.animator->setEnabled(false);
    w.animator->setFloat("NormalizedForce", 0);
    w.animator->setFloat("NormalizedGlideArea", 0);
    w.press(*w.flap);
    ASSERT_TRUE(w.stepUntilState("TakeOff", 0.1f));
    EXPECT_FALSE(w.body->isKinematic());
    ASSERT_TRUE(w.stepUntilState("Flying", 1.6f));
    EXPECT_TRUE(w.stepUntilState("Standing", 0.1f));
}

TEST(Perching, a_hard_hit_during_take_off_does_not_crash_the_bird) {
    BirdTestWorld w;
    w.addTestBird({0, 50, 0});
    w.step();
    w.body->setUseGravity(false);
    w.enter<game::TakeOff>();
    engine::Object* box = w.boxBody("Box", {-1, 50, 0}, {0.3f, 0.3f, 0.3f}, 1.0f);
    testsupport::PhysicsTestWorld::body(box).setUseGravity(false);
    testsupport::PhysicsTestWorld::body(box).setVelocity({15, 0, 0});
    for (int i = 0; i < 80; ++i) {
        w.step();
        ASSERT_NE(w.state(), "Crashing");
    }
    EXPECT_EQ(w.state(), "Flying");
}

TEST(Perching, pitch_input_has_no_effect_during_take_off) {
    auto flight = [](float pitch) {
        BirdTestWorld w;
        w.staticBox("Box", {0, -0.5f, 0}, {3, 1, 3});
        w.addTestBird({0, 0.3f, 0});
        w.settle();
        w.pitch->Value = pitch;
        w.press(*w.flap);
        w.stepUntilState("Flying", 2.0f);
        return w.bird->position();
    };
    EXPECT_EQ(flight(0), flight(1));
}

TEST(Perching, the_take_off_animation_hops_the_bird_off_through_its_event) {
    BirdTestWorld w;
    ASSERT_TRUE(w.addPrefabBird({0, 50, 0}));
    w.step();
    w.body->setUseGravity(false);
    w.body->setVelocity(Vector3::zero());
    w.enter<game::TakeOff>();
    // The event reaches the controller through the model's relay.
    ASSERT_TRUE(w.animator->object()->get<game::PropagateAnimatorEvents>()->call("TakeOffHopEvent"));
    w.step();
    EXPECT_GT(w.body->velocity().y, 4.0f);
}

// A landing verdict ends a dive only while rush is still held; released in the same step, the dive
// gives way to flight, which judges the contact that continues.
TEST(Perching, landing_in_a_dive_while_rush_is_released_passes_through_flight) {
    for (const bool keepRush : {true, false}) {
        SCOPED_TRACE(keepRush ? "rush held" : "rush released");
        BirdTestWorld w;
        w.staticBox("Ground", {0, -0.5f, 0}, {6, 1, 6});
        w.addTestBird({0, 0.2f, 0}, false);
        auto* contacts = w.bird->add<testsupport::ContactRecorder>();
        w.step();
        w.body->setUseGravity(false);
        w.rush->Value = 1;
        w.enter<game::NoseDive>();
        w.bird->setRotation(Quaternion::identity());
        w.body->setVelocity({0, -1, 0});
        ASSERT_TRUE(w.stepUntil(
            [&] { return contacts->first(testsupport::ContactRecorder::Kind::Begin) != nullptr; }, 1.0f));
        ASSERT_EQ(w.state(), "Nosediving");
        if (!keepRush) w.rush->Value = 0;
        w.step();
        EXPECT_EQ(w.state(), keepRush ? "Standing" : "Flying");
        EXPECT_TRUE(w.stepUntilState("Standing", 0.1f));
    }
}

TEST(Perching, a_controller_with_missing_references_says_so_and_does_not_fly) {
    LogRecorder log;
    BirdTestWorld w;
    w.addTestBird({0, 1, 0});
    w.controller->Profile = nullptr;
    w.controller->PerchScript = nullptr;
    w.step(5);
    EXPECT_EQ(w.controller->currentState(), nullptr);
    EXPECT_TRUE(log.contains("BirdController has no Profile, PerchScript"));
    w.controller->applyTakeOffImpulse();
    EXPECT_FALSE(w.controller->isSteadyFlight());
}

} // namespace
