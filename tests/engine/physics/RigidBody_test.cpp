// The rigid body's controls: drag as exponential decay, the four force modes for forces and
// torques, forces at a point and in the body's frame, gravity switched off and on, inertia from
// the colliders.
#include "engine/core/MathUtil.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "tests/support/PhysicsTestWorld.h"

#include <gtest/gtest.h>

#include <cmath>

using engine::ForceMode;
using engine::Object;
using engine::Quaternion;
using engine::RigidBody;
using engine::Vector3;
using testsupport::PhysicsTestWorld;

namespace {

// A 2-mass ball of radius 0.5 floating in empty space: inertia 0.4·2·0.25 = 0.2.
RigidBody& floatingBall(PhysicsTestWorld& w, const Quaternion& rotation = Quaternion::identity()) {
    Object* o = w.sphereBody("Ball", {0, 0, 0}, 0.5f, 2.0f);
    o->setRotation(rotation);
    RigidBody& rb = PhysicsTestWorld::body(o);
    rb.setUseGravity(false);
    rb.setAngularDrag(0.0f);
    return rb;
}

struct DragCase {
    float drag;
    float step;
};

void PrintTo(const DragCase& c, std::ostream* os) {
    *os << "drag " << c.drag << " at steps of " << c.step << " s";
}

class Drag : public testing::TestWithParam<DragCase> {};

TEST_P(Drag, decays_exponentially_at_any_step_length) {
    const DragCase d = GetParam();
    PhysicsTestWorld w(d.step);
    RigidBody& rb = floatingBall(w);
    rb.setLinearDrag(d.drag);
    rb.setAngularDrag(d.drag);
    rb.setVelocity({10, 0, 0});
    rb.setAngularVelocity({0, 4, 0});
    w.simulate(0.5f);
    const float expected = std::exp(-d.drag * 0.5f);
    EXPECT_NEAR(rb.velocity().x, 10.0f * expected, 0.002f * 10.0f * expected + 1e-5f);
    EXPECT_NEAR(rb.angularVelocity().y, 4.0f * expected, 0.002f * 4.0f * expected + 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(RatesAndSteps, Drag,
                         testing::Values(DragCase{0.0f, 0.02f}, DragCase{2.0f, 0.02f}, DragCase{2.0f, 0.005f},
                                         DragCase{6.0f, 0.02f}, DragCase{6.0f, 0.01f}));

struct ModeCase {
    ForceMode mode;
    float linearChange;  // of a force (4, 0, 0) on the 2-mass ball over one 0.02 step
    float angularChange; // of a torque (0, 1, 0) on its 0.2 inertia over one step
};

void PrintTo(const ModeCase& c, std::ostream* os) {
    static const char* const names[] = {"Force", "Acceleration", "Impulse", "VelocityChange"};
    *os << names[static_cast<int>(c.mode)];
}

class Modes : public testing::TestWithParam<ModeCase> {};

TEST_P(Modes, change_velocity_as_the_mode_says) {
    const ModeCase m = GetParam();
    PhysicsTestWorld w;
    RigidBody& rb = floatingBall(w);
    rb.addForce({4, 0, 0}, m.mode);
    rb.addTorque({0, 1, 0}, m.mode);
    w.step();
    EXPECT_NEAR(rb.velocity().x, m.linearChange, 1e-5f);
    EXPECT_NEAR(rb.velocity().y, 0.0f, 1e-6f);
    EXPECT_NEAR(rb.angularVelocity().y, m.angularChange, 1e-4f);
    // Forces act for one step only.
    w.step();
    EXPECT_NEAR(rb.velocity().x, m.linearChange, 1e-5f);
}

INSTANTIATE_TEST_SUITE_P(AllModes, Modes,
                         testing::Values(ModeCase{ForceMode::Force, 4.0f / 2.0f * 0.02f, 1.0f / 0.2f * 0.02f},
                                         ModeCase{ForceMode::Acceleration, 4.0f * 0.02f, 1.0f * 0.02f},
                                         ModeCase{ForceMode::Impulse, 4.0f / 2.0f, 1.0f / 0.2f},
                                         ModeCase{ForceMode::VelocityChange, 4.0f, 1.0f}));

TEST(RigidBody, a_push_off_the_centre_also_turns_the_body) {
    PhysicsTestWorld w;
    RigidBody& rb = floatingBall(w);
    // Pushing forward on the right-hand side turns the body to the left (negative about up).
    rb.addForceAtPosition({0, 0, 1}, {1, 0, 0}, ForceMode::Impulse);
    w.step();
    EXPECT_NEAR(rb.velocity().z, 0.5f, 1e-5f);
    EXPECT_NEAR(rb.angularVelocity().y, -5.0f, 1e-4f);
    EXPECT_NEAR(rb.angularVelocity().x, 0.0f, 1e-5f);
}

TEST(RigidBody, relative_forces_and_torques_turn_with_the_body) {
    PhysicsTestWorld w;
    // Turned to face right: its forward is world right, its right is world back.
    RigidBody& rb = floatingBall(w, Quaternion::euler(0, 90, 0));
    rb.addRelativeForce({0, 0, 2}, ForceMode::VelocityChange);
    rb.addRelativeTorque({1, 0, 0}, ForceMode::VelocityChange);
    w.step();
    EXPECT_NEAR(rb.velocity().x, 2.0f, 1e-5f);
    EXPECT_NEAR(rb.velocity().z, 0.0f, 1e-5f);
    EXPECT_NEAR(rb.angularVelocity().z, -1.0f, 1e-4f);
    EXPECT_NEAR(rb.angularVelocity().x, 0.0f, 1e-4f);
}

TEST(RigidBody, a_positive_torque_about_up_turns_the_nose_to_the_right) {
    PhysicsTestWorld w;
    RigidBody& rb = floatingBall(w);
    rb.setAngularVelocity({0, 1, 0});
    w.simulate(0.5f);
    const Vector3 nose = rb.object()->forward();
    EXPECT_GT(nose.x, 0.4f);
    EXPECT_NEAR(Vector3::angle(Vector3::forward(), nose), 0.5f * engine::MathUtil::kRadToDeg, 0.1f);
}

TEST(RigidBody, gravity_switched_off_and_on) {
    PhysicsTestWorld w;
    Object* o = w.sphereBody("Bird", {0, 10, 0}, 0.1f, 0.15f);
    RigidBody& rb = PhysicsTestWorld::body(o);
    rb.setUseGravity(false);
    w.simulate(1.0f);
    EXPECT_EQ(rb.velocity(), Vector3::zero());
    EXPECT_EQ(o->position().y, 10.0f);
    rb.setUseGravity(true);
    w.simulate(1.0f);
    EXPECT_NEAR(rb.velocity().y, -9.81f, 1e-3f);
    w.physics.setGravity({0, -2, 0});
    w.simulate(1.0f);
    EXPECT_NEAR(rb.velocity().y, -11.81f, 1e-3f);
}

TEST(RigidBody, inertia_comes_from_the_solid_colliders) {
    PhysicsTestWorld w;
    Object* ball = w.sphereBody("Ball", {0, 0, 0}, 0.5f, 2.0f);
    w.step();
    EXPECT_NEAR(PhysicsTestWorld::body(ball).inertia().x, 0.2f, 1e-6f);

    // Two unit-mass halves: a ball at the centre and one on a child object 1 to the right.
    Object* pair = w.world.create("Pair");
    pair->setPosition({10, 0, 0});
    pair->add<engine::SphereCollider>()->setRadius(0.5f);
    Object* side = w.world.create("Side", pair);
    side->setLocalPosition({1, 0, 0});
    side->add<engine::SphereCollider>()->setRadius(0.5f);
    Object* cue = w.world.create("Cue", pair);
    cue->add<engine::BoxCollider>()->setIsTrigger(true); // triggers weigh nothing
    RigidBody& rb = *pair->add<RigidBody>();
    rb.setMass(2.0f);
    w.step();
    EXPECT_NEAR(rb.inertia().x, 2 * 0.1f, 1e-5f);
    EXPECT_NEAR(rb.inertia().y, 2 * 0.1f + 1.0f, 1e-5f);
    EXPECT_NEAR(rb.inertia().z, 2 * 0.1f + 1.0f, 1e-5f);

    // Mass changes carry over to the inertia.
    rb.setMass(4.0f);
    w.step();
    EXPECT_NEAR(rb.inertia().y, 2 * (2 * 0.1f + 1.0f), 1e-5f);
}

TEST(RigidBody, settings_made_before_the_body_joins_the_world_apply) {
    PhysicsTestWorld w;
    Object* o = w.world.create("Bird");
    o->setPosition({0, 10, 0});
    o->add<engine::CapsuleCollider>();
    w.world.beginConstruction();
    RigidBody& rb = *o->add<RigidBody>();
    rb.setMass(0.15f);
    rb.setUseGravity(false);
    rb.setLinearDrag(1.0f);
    w.world.endConstruction(o);
    rb.setVelocity({1, 0, 0});
    w.simulate(1.0f);
    EXPECT_EQ(o->position().y, 10.0f);
    EXPECT_NEAR(rb.velocity().x, std::exp(-1.0f), 1e-3f);
}

} // namespace
