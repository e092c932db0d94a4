// The crash: when the ragdoll counts as at rest, the recovery, and crashes with an unusual or no
// ragdoll. The small test bird is thrown hard at the ground without gravity.
#include "engine/anim/Animator.h"
#include "engine/core/Quaternion.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/RigidBody.h"
#include "game/flight/Crash.h"
#include "game/flight/Flying.h"
#include "tests/support/BirdTestWorld.h"
#include "tests/support/LogRecorder.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

using engine::Object;
using engine::Quaternion;
using engine::Vector3;
using testsupport::BirdTestWorld;

class Crashing : public ::testing::Test {
protected:
    // The bird with the test ragdoll, or with `ragdoll` as its template (nullptr: none).
    void build(bool testRagdoll = true, const std::function<Object*()>& ragdoll = nullptr) {
        w.staticBox("Ground", {0, -0.5f, 0}, {20, 1, 20});
        w.addTestBird({0, 0.5f, 0}, testRagdoll);
        if (ragdoll) w.controller->RagdollModel = ragdoll();
        w.step();
    }
    void crash() {
        w.body->setUseGravity(false);
        w.enter<game::Flying>();
        w.bird->setRotation(Quaternion::euler(0, 0, 30));
        w.body->setVelocity({0, -8, 0});
        ASSERT_TRUE(w.stepUntilState("Crashing", 1.0f));
        w.step();
    }
    engine::RigidBody* part(const char* name) const {
        Object* spine = w.bird->parent();
        Object* copy = spine ? spine->parent() : nullptr;
        Object* o = copy ? copy->find(name) : nullptr;
        return o ? o->get<engine::RigidBody>() : nullptr;
    }
    BirdTestWorld w;
};

TEST_F(Crashing, wing_parameters_hold_the_standing_pose_through_the_crash) {
    build();
    crash();
    w.animator->setEnabled(false);
    for (int i = 0; i < 60; ++i) {
        w.animator->setFloat("Flap", 1);
        w.animator->setFloat("Rush", 1);
        w.animator->setFloat("Land", 0);
        w.step();
        ASSERT_EQ(w.animator->getFloat("Flap"), 0.0f);
        ASSERT_EQ(w.animator->getFloat("Rush"), 0.0f);
        ASSERT_EQ(w.animator->getFloat("Land"), 1.0f);
    }
}

TEST_F(Crashing, a_ragdoll_that_keeps_rocking_restarts_the_rest_count) {
    build();
    crash();
    // A kick every 0.8 s keeps the mean speed up for a moment each time: never a whole second of rest.
    for (int kick = 0; kick < 6; ++kick) {
        part("Spine")->setVelocity({2, 0, 0});
        part("Head")->setVelocity({2, 0, 0});
        w.step(40);
        ASSERT_EQ(w.countActive("BirdRagdoll"), 1) << "kick " << kick;
    }
    // Left alone it settles, rests a second and goes.
    EXPECT_TRUE(w.stepUntil([&] { return w.countActive("BirdRagdoll") == 0; }, 3.0f));
}

TEST_F(Crashing, a_ragdoll_that_never_settles_counts_as_at_rest_after_the_longest_wait) {
    build();
    crash();
    // Kicked every 0.4 s for good: without the longest wait the bird would never stand again.
    int steps = 0;
    const bool gone = w.stepUntil(
        [&] {
            if (engine::RigidBody* spine = part("Spine"); spine && ++steps % 20 == 0) {
                spine->setVelocity({2, 0, 0});
                part("Head")->setVelocity({2, 0, 0});
            }
            return w.countActive("BirdRagdoll") == 0;
        },
        15.0f);
    ASSERT_TRUE(gone);
    const float t = static_cast<float>(steps) * w.fixedStep();
    EXPECT_GT(t, game::Crash::maxSettleTime - 0.1f);
    EXPECT_LT(t, game::Crash::maxSettleTime + game::Crash::restCountdown + 0.2f);
    EXPECT_TRUE(w.stepUntilState("Standing", 3.0f));
}

TEST_F(Crashing, rest_is_the_mean_velocity_so_parts_moving_apart_cancel) {
    build();
    crash();
    int steps = 0;
    const bool gone = w.stepUntil(
        [&] {
            ++steps;
            if (engine::RigidBody* spine = part("Spine")) {
                spine->setVelocity({1, 0, 0});
                part("Head")->setVelocity({-1, 0, 0});
            }
            return w.countActive("BirdRagdoll") == 0;
        },
        3.0f);
    EXPECT_TRUE(gone);
    // A second of rest (and a step) from the first step the parts cancel.
    EXPECT_LE(steps, 53);
}

TEST_F(Crashing, recovery_removes_two_percent_of_the_remaining_tilt_per_step) {
    build();
    crash();
    ASSERT_TRUE(w.stepUntil([&] { return w.countActive("BirdRagdoll") == 0; }, 5.0f));
    auto tilt = [&] {
        const Quaternion r = w.bird->rotation();
        return Quaternion::angle(r, Quaternion::euler(0, r.eulerAngles().y, 0));
    };
    ASSERT_GT(tilt(), 5.0f);
    for (int i = 0; i < 10; ++i) {
        const float before = tilt();
        w.step();
        ASSERT_EQ(w.state(), "Crashing");
        EXPECT_NEAR(tilt() / before, 0.98f, 0.002f);
    }
}

TEST_F(Crashing, without_a_ragdoll_the_bird_stays_a_visible_solid_body_and_its_own_rest_ends_the_crash) {
    build(false);
    testsupport::LogRecorder log;
    crash();
    EXPECT_FALSE(w.body->isKinematic());
    EXPECT_TRUE(w.modelShown());
    EXPECT_TRUE(w.collidersSolid());
    EXPECT_EQ(w.bird->parent(), nullptr);
    w.body->setUseGravity(true);
    ASSERT_TRUE(w.stepUntilState("Standing", 6.0f));
    ASSERT_TRUE(w.settle());
    EXPECT_EQ(log.count("PS Landed "), 1u);
}

TEST_F(Crashing, a_ragdoll_without_a_spine_leaves_the_bird_hidden_where_it_was) {
    build(false, [&] {
        Object* lump = w.world.create("Lump");
        lump->add<engine::BoxCollider>()->setSize({0.2f, 0.1f, 0.3f});
        lump->add<engine::RigidBody>()->setMass(0.1f);
        return lump;
    });
    crash();
    EXPECT_EQ(w.countActive("Lump"), 1);
    EXPECT_EQ(w.bird->parent(), nullptr);
    EXPECT_FALSE(w.modelShown());
    const Vector3 where = w.bird->position();
    w.step(10);
    EXPECT_EQ(w.bird->position(), where);
    EXPECT_TRUE(w.stepUntilState("Standing", 8.0f));
    EXPECT_TRUE(w.modelShown());
}

TEST_F(Crashing, a_ragdoll_without_bodies_rests_on_the_birds_frozen_body) {
    build(false, [&] {
        Object* shell = w.world.create("Shell");
        w.world.create("Spine", shell);
        return shell;
    });
    crash();
    EXPECT_EQ(w.bird->parent()->name(), "Spine");
    // Nothing tumbles, so the rest second starts at once: then a second of recovery.
    EXPECT_TRUE(w.stepUntilState("Standing", 2.2f));
}

} // namespace
