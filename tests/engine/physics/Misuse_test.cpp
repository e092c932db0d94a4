// Misuse of the physics world by the program itself stops at ZV_ASSERT in development builds:
// non-finite values given to a rigid body or as gravity, and a step asked for from one of the
// world's own collision handlers.
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "tests/support/PhysicsTestWorld.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>

using engine::RigidBody;
using engine::Vector3;
using testsupport::PhysicsTestWorld;

namespace {

// NaN compares false with every number, so a plain range check such as x < 0 lets it through. The
// rows use it beside both infinities.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// One row of the table: the name becomes the test's suffix, act makes the bad call, and message is
// the pattern the dying program's error output has to match.
struct BodyMisuse {
    const char* name;
    std::function<void(RigidBody&)> act;
    const char* message;
};

// GoogleTest finds this through the argument's namespace and uses it to print the parameter;
// without it a failure would show the struct's raw bytes.
void PrintTo(const BodyMisuse& c, std::ostream* os) {
    *os << c.name;
}

class RigidBodyMisuseDeathTest : public testing::TestWithParam<BodyMisuse> {};

TEST_P(RigidBodyMisuseDeathTest, a_non_finite_value_stops_the_program) {
#ifdef NDEBUG
    // Skipping returns from the test here, so no death is expected where nothing would stop the
    // program.
    GTEST_SKIP() << "ZV_ASSERT is compiled out in release builds";
#endif
    // In this style the child process starts the test binary anew and runs the test up to the
    // death statement, instead of going on from a bare fork, which is risky once other threads
    // exist.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    PhysicsTestWorld w;
    RigidBody& body = PhysicsTestWorld::body(w.sphereBody("ball", {0, 1, 0}, 0.5f, 1.0f));
    // The call runs in the child process only. The test passes if that child dies and its error
    // output matches, so a crash for some other reason does not count.
    EXPECT_DEATH(GetParam().act(body), GetParam().message);
}

// Each row spoils a single argument and leaves the rest of the call valid, so the message can only
// come from that argument. The last lambda turns the row's name into the test's name, so names
// must be unique and made of letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Values, RigidBodyMisuseDeathTest,
    testing::Values(BodyMisuse{"mass", [](RigidBody& b) { b.setMass(kNaN); }, "non-finite mass"},
                    BodyMisuse{"drag", [](RigidBody& b) { b.setLinearDrag(kInf); }, "non-finite drag"},
                    BodyMisuse{"angular_drag", [](RigidBody& b) { b.setAngularDrag(-kInf); },
                               "non-finite angular drag"},
                    BodyMisuse{"velocity",
                               [](RigidBody& b) {
                                   b.setVelocity({0, kNaN, 0});
                               },
                               "non-finite velocity"},
                    BodyMisuse{"angular_velocity",
                               [](RigidBody& b) {
                                   b.setAngularVelocity({kInf, 0, 0});
                               },
                               "non-finite angular velocity"},
                    BodyMisuse{"force",
                               [](RigidBody& b) {
                                   b.addForce({0, 0, kNaN}, engine::ForceMode::Impulse);
                               },
                               "non-finite force"},
                    BodyMisuse{"relative_force",
                               [](RigidBody& b) {
                                   // Expects the same message as a plain force, unlike the
                                   // position row below, which has one of its own.
                                   b.addRelativeForce({kInf, 0, 0});
                               },
                               "non-finite force"},
                    BodyMisuse{"force_position",
                               [](RigidBody& b) {
                                   // The force is finite here; the point alone is bad.
                                   b.addForceAtPosition({0, 1, 0}, {kNaN, 0, 0});
                               },
                               "force at a non-finite position"},
                    BodyMisuse{"torque",
                               [](RigidBody& b) {
                                   b.addTorque({0, kInf, 0});
                               },
                               "non-finite torque"},
                    BodyMisuse{"relative_torque",
                               [](RigidBody& b) {
                                   b.addRelativeTorque({0, 0, kNaN});
                               },
                               "non-finite torque"}),
    [](const testing::TestParamInfo<BodyMisuse>& i) { return std::string(i.param.name); });

// Steps the physics world from inside its own collision report.
class Restepper : public engine::ComponentOf<Restepper> {
public:
    // Runs while the outer step is still handing out its collision reports, so this call enters
    // simulate a second time.
    void onCollisionBegin(const engine::Collision&) override {
        world().system<engine::PhysicsWorld>().simulate(world(), 0.02f);
    }
};

TEST(PhysicsWorldMisuseDeathTest, stepping_from_a_collision_handler_stops_the_program) {
#ifdef NDEBUG
    GTEST_SKIP() << "ZV_ASSERT is compiled out in release builds";
#endif
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    PhysicsTestWorld w;
    w.staticBox("ground", {0, -0.5f, 0}, {10, 1, 10});
    // The ball's lowest point starts 0.1 above the ground and gets there in about 0.14 seconds, so
    // the handler is sure to run well within the two simulated seconds.
    w.sphereBody("ball", {0, 0.6f, 0}, 0.5f, 1.0f)->add<Restepper>();
    EXPECT_DEATH(w.simulate(2.0f), "stepped from one of its own collision or trigger handlers");
}

// A body's pose reaches the simulation at the next step: a non-finite one stops the program there,
// whether the body is new, its own object moved or a parent of it.
struct PoseMisuse {
    const char* name;
    // Gets both objects, so a row can spoil the ball itself, the holder above it, or reach the
    // world through either.
    std::function<void(engine::Object& ball, engine::Object& holder)> act;
};

void PrintTo(const PoseMisuse& c, std::ostream* os) {
    *os << c.name;
}

class BodyPoseMisuseDeathTest : public testing::TestWithParam<PoseMisuse> {};

TEST_P(BodyPoseMisuseDeathTest, a_non_finite_pose_stops_the_program_at_the_next_step) {
#ifdef NDEBUG
    GTEST_SKIP() << "ZV_ASSERT is compiled out in release builds";
#endif
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    PhysicsTestWorld w;
    engine::Object* holder = w.world.create("holder");
    engine::Object* ball = w.sphereBody("ball", {0, 1, 0}, 0.5f, 1.0f);
    // Puts the ball under the holder, so that moving the holder moves the ball without touching
    // its own local pose.
    ball->setParent(holder);
    // A step with sound poses first, so the ball is already in the simulation and the rows test a
    // later change. Only the new_body row covers a first entry.
    w.step();
    // Runs outside the death check: setting a bad pose must not stop the program by itself, only
    // the step that reads it.
    GetParam().act(*ball, *holder);
    EXPECT_DEATH(w.step(), "non-finite position or rotation");
}

INSTANTIATE_TEST_SUITE_P(Values, BodyPoseMisuseDeathTest,
                         testing::Values(PoseMisuse{"position",
                                                    [](engine::Object& b, engine::Object&) {
                                                        b.setPosition({kNaN, 0, 0});
                                                    }},
                                         PoseMisuse{"rotation",
                                                    [](engine::Object& b, engine::Object&) {
                                                        // One bad component is enough; the other three are
                                                        // finite.
                                                        b.setRotation({0, kNaN, 0, 1});
                                                    }},
                                         PoseMisuse{"parent",
                                                    [](engine::Object&, engine::Object& h) {
                                                        // The ball's local position stays finite; only its
                                                        // world position, worked out through the parent,
                                                        // goes bad.
                                                        h.setPosition({0, kInf, 0});
                                                    }},
                                         PoseMisuse{"new_body",
                                                    [](engine::Object& b, engine::Object&) {
                                                        // The position is spoilt before the body is added,
                                                        // so the body's very first pose is the bad one.
                                                        engine::Object* other = b.world().create("other");
                                                        other->setPosition({0, 0, -kInf});
                                                        other->add<RigidBody>();
                                                    }}),
                         [](const testing::TestParamInfo<PoseMisuse>& i) {
                             return std::string(i.param.name);
                         });

TEST(PhysicsWorldMisuseDeathTest, a_non_finite_gravity_stops_the_program) {
#ifdef NDEBUG
    GTEST_SKIP() << "ZV_ASSERT is compiled out in release builds";
#endif
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    PhysicsTestWorld w;
    // Unlike a pose, gravity is checked when it is set: no step is taken here.
    EXPECT_DEATH(w.physics.setGravity({0, kNaN, 0}), "non-finite gravity");
}

} // namespace
