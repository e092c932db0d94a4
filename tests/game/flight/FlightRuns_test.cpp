// Whole flights of the game's own bird and profile on real physics, flown like a player would:
// take off from a box, fly to a roof, hover down onto it and perch; dive into the ground and come
// back from the crash; restart in the middle of a crash or a hover.
#include "engine/anim/Animator.h"
#include "engine/core/Object.h"
#include "engine/physics/RigidBody.h"
#include "game/flight/FlightProfile.h"
#include "game/flight/FloatValue.h"
#include "tests/support/BirdTestWorld.h"
#include "tests/support/LogRecorder.h"

#include <gtest/gtest.h>

namespace {

using engine::Vector3;
using testsupport::BirdTestWorld;
using testsupport::LogRecorder;

constexpr const char* kLandingReport = "PS Landed ";

// A box to start from, a roof 30 units ahead and 5 up, and the ground far below both.
class Town : public ::testing::Test {
protected:
    void SetUp() override {
        w.staticBox("Ground", {0, -3.5f, 0}, {300, 1, 300});
        w.staticBox("Box", {0, -1.5f, 0}, {3, 3, 3});
        w.staticBox("Roof", {0, 4, 30}, {8, 2, 8});
        bird = w.addPrefabBird({0, 0.2f, 0});
        ASSERT_NE(bird, nullptr) << "the game's bird prefab is missing";
        ASSERT_TRUE(w.settle());
    }
    float horizontalDistance(const Vector3& a, const Vector3& b) const {
        return Vector3::distance({a.x, 0, a.z}, {b.x, 0, b.z});
    }
    // Takes off with a flap press and flies until the flying state has its inputs.
    void takeOff() {
        w.press(*w.flap);
        ASSERT_TRUE(w.stepUntilState("TakeOff", 0.1f));
        ASSERT_TRUE(w.stepUntilState("Flying", 2.0f));
    }

    LogRecorder log;
    BirdTestWorld w;
    engine::Object* bird = nullptr;
    const Vector3 roofTop{0, 5, 30};
};

TEST_F(Town, bird_takes_off_flies_to_a_roof_hovers_down_and_perches_with_one_landing_report) {
    // The bird of the start perched on its box and reported that.
    EXPECT_EQ(log.count(kLandingReport), 1u);
    EXPECT_NEAR(bird->position().y, w.profile->StandingYOffset, 0.05f);
    log.lines.clear();

    takeOff();
    // Up and over to the roof, then a hover down onto it.
    const Vector3 above = roofTop + Vector3{0, 4, 0};
    float topSpeed = 0, highest = 0;
    ASSERT_TRUE(w.stepUntil(
        [&] {
            w.steerTowards(above);
            topSpeed = std::max(topSpeed, w.body->velocity().length());
            highest = std::max(highest, bird->position().y);
            return horizontalDistance(bird->position(), roofTop) < 9.0f;
        },
        20.0f));
    EXPECT_GT(highest, roofTop.y + 1.0f);
    // Each step clamps the speed; that step's forces may add up to a unit per second again.
    EXPECT_LE(topSpeed, w.profile->SpeedLimit + 1.0f);
    ASSERT_TRUE(w.stepUntil(
        [&] {
            w.hoverTowards(roofTop);
            return w.state() == "Standing";
        },
        20.0f))
        << "ended " << w.state() << " at " << bird->position();
    w.setInputs(0, 0, 0, 0);
    ASSERT_TRUE(w.settle());
    w.step(100);

    // One landing, reported where the bird touched the roof; it then rests on the roof's top.
    EXPECT_EQ(w.state(), "Standing");
    ASSERT_EQ(log.count(kLandingReport), 1u);
    EXPECT_EQ(log.count("Crash"), 0u);
    EXPECT_LT(horizontalDistance(bird->position(), roofTop), 4.0f);
    EXPECT_NEAR(bird->position().y, roofTop.y + w.profile->StandingYOffset, 0.02f);
    EXPECT_GT(bird->up().y, 0.999f);
}

TEST_F(Town, dive_into_the_ground_crashes_into_a_ragdoll_that_rests_recovers_and_stands_again) {
    takeOff();
    ASSERT_TRUE(w.stepUntil(
        [&] {
            w.steerTowards({0, 15, -40});
            return bird->position().y > 12.0f;
        },
        15.0f));
    log.lines.clear();
    w.setInputs(0, 0, 0, 1);
    ASSERT_TRUE(w.stepUntilState("Nosediving", 2.0f));
    ASSERT_TRUE(w.stepUntilState("Crashing", 10.0f));
    EXPECT_TRUE(log.contains("ColGround"));
    w.step();

    // The ragdoll copy tumbles; the bird rides on its spine, frozen, non-solid and hidden.
    EXPECT_EQ(w.countActive("BirdRagdoll"), 1);
    ASSERT_NE(bird->parent(), nullptr);
    EXPECT_EQ(bird->parent()->name(), "Spine");
    EXPECT_TRUE(w.body->isKinematic());
    EXPECT_FALSE(w.collidersSolid());
    EXPECT_FALSE(w.modelShown());
    EXPECT_EQ(w.animator->getFloat("Land"), 1.0f);

    // At rest the ragdoll goes, the bird shows again where the spine lay and rights itself.
    ASSERT_TRUE(w.stepUntil([&] { return w.countActive("BirdRagdoll") == 0; }, 10.0f));
    EXPECT_EQ(w.state(), "Crashing");
    EXPECT_EQ(bird->parent(), nullptr);
    EXPECT_TRUE(w.modelShown());
    EXPECT_TRUE(w.collidersSolid());
    EXPECT_LT(bird->position().y, -2.0f);
    EXPECT_EQ(log.count(kLandingReport), 0u);
    ASSERT_TRUE(w.stepUntilState("Standing", 1.2f));
    EXPECT_FALSE(w.body->isKinematic());
    ASSERT_TRUE(w.settle());
    w.step(50);
    EXPECT_EQ(log.count(kLandingReport), 1u);
    EXPECT_GT(bird->up().y, 0.999f);
    EXPECT_NEAR(bird->position().y, -3.0f + w.profile->StandingYOffset, 0.05f);
}

// The game's restart: the body made non-kinematic, then the controller's start-up again.
void restart(BirdTestWorld& w) {
    w.body->setKinematic(false);
    w.controller->startUp();
}

TEST_F(Town, restart_in_the_middle_of_a_crash_leaves_no_ragdoll_and_a_visible_solid_bird) {
    takeOff();
    w.setInputs(0, 1, 0, 1);
    ASSERT_TRUE(w.stepUntilState("Crashing", 10.0f));
    w.step(10);
    ASSERT_EQ(w.countActive("BirdRagdoll"), 1);

    restart(w);
    w.step();
    EXPECT_EQ(w.state(), "Standing");
    EXPECT_EQ(w.countActive("BirdRagdoll"), 0);
    EXPECT_EQ(bird->parent(), nullptr);
    EXPECT_TRUE(w.modelShown());
    EXPECT_TRUE(w.collidersSolid());
    EXPECT_FALSE(w.body->isKinematic());
    EXPECT_TRUE(w.body->useGravity());
    // The template stays hidden, and the standing bird comes down and perches.
    EXPECT_FALSE(w.controller->RagdollModel->activeSelf());
    log.lines.clear();
    ASSERT_TRUE(w.settle(5.0f));
    EXPECT_EQ(log.count(kLandingReport), 1u);
}

TEST_F(Town, restart_while_hovering_without_gravity_switches_gravity_back_on) {
    takeOff();
    w.setInputs(0, 0, 1, 1);
    ASSERT_TRUE(w.stepUntilState("StationaryFlight", 1.0f));
    w.step(30);
    ASSERT_FALSE(w.body->useGravity());

    restart(w);
    EXPECT_EQ(w.state(), "Standing");
    EXPECT_TRUE(w.body->useGravity());
    w.setInputs(0, 0, 0, 0);
    EXPECT_TRUE(w.settle(5.0f));
}

TEST_F(Town, steady_flight_only_while_flying_or_diving_forward) {
    EXPECT_FALSE(w.controller->isSteadyFlight());
    w.press(*w.flap);
    ASSERT_TRUE(w.stepUntilState("TakeOff", 0.1f));
    EXPECT_FALSE(w.controller->isSteadyFlight());
    ASSERT_TRUE(w.stepUntilState("Flying", 2.0f));
    w.step();
    EXPECT_TRUE(w.controller->isSteadyFlight());
    w.setInputs(0, 0, 1, 1);
    ASSERT_TRUE(w.stepUntilState("StationaryFlight", 1.0f));
    w.body->setVelocity(bird->forward() * 5.0f);
    EXPECT_FALSE(w.controller->isSteadyFlight());
}

} // namespace
