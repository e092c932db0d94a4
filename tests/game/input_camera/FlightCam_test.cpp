// The follow camera on a headless physics world: a body moved by its own velocity stands in for the
// bird, so the camera's steps can be checked against hand-worked numbers.
#include "engine/core/MathUtil.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Camera.h"
#include "game/flight/BirdController.h"
#include "game/flight/FlightProfile.h"
#include "game/flight/FloatValue.h"
#include "game/input_camera/FlightCam.h"
#include "tests/support/LogRecorder.h"
#include "tests/support/PhysicsTestWorld.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using engine::Quaternion;
using engine::Vector3;
using game::FlightCam;

namespace {

constexpr float kStep = 0.02f;

void expectNear(const Vector3& actual, const Vector3& expected, float tolerance, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

std::shared_ptr<game::FloatValue> valueOf(float v) {
    auto f = std::make_shared<game::FloatValue>();
    f->Value = v;
    return f;
}

// A weightless body standing in for the bird, and a camera placed relative to it.
class FlightCamTest : public ::testing::Test {
protected:
    testsupport::PhysicsTestWorld scene{kStep};
    testsupport::LogRecorder log;
    engine::Object* bird = nullptr;
    engine::Object* camera = nullptr;
    FlightCam* flightCam = nullptr;
    engine::Camera* lens = nullptr;
    std::shared_ptr<game::FloatValue> orbitX = valueOf(0), orbitY = valueOf(0);
    std::shared_ptr<game::FloatValue> offsetZ = valueOf(-5), offsetY = valueOf(0);

    // The bird at `position` facing `heading` degrees about up, moving at `velocity`; the camera at
    // `cameraOffset` in the bird's frame, turned like the bird. `controlled` gives the bird a
    // controller with a profile but no inputs, which never flies: the camera follows it.
    void build(const Vector3& position, float heading, const Vector3& velocity, const Vector3& cameraOffset,
               bool controlled) {
        bird = scene.sphereBody("Bird", position, 0.1f, 1.0f);
        bird->setRotation(Quaternion::euler(0, heading, 0));
        auto& body = testsupport::PhysicsTestWorld::body(bird);
        body.setUseGravity(false);
        body.setLinearDrag(0);
        body.setVelocity(velocity);
        if (controlled) bird->add<game::BirdController>()->Profile = std::make_shared<game::FlightProfile>();

        camera = scene.world.create("Camera");
        camera->setPose(bird->transformPoint(cameraOffset), bird->rotation());
        lens = camera->add<engine::Camera>();
        flightCam = camera->add<FlightCam>();
        flightCam->Follow = bird;
        flightCam->OrbitX = orbitX;
        flightCam->OrbitY = orbitY;
        flightCam->OffsetZ = offsetZ;
        flightCam->OffsetY = offsetY;
    }

    // One frame of one physics step; returns the bird's position as the camera saw it in that step.
    Vector3 step() {
        const Vector3 seen = bird->position();
        scene.step();
        return seen;
    }
    Vector3 steps(int n) {
        Vector3 seen;
        for (int i = 0; i < n; ++i)
            seen = step();
        return seen;
    }
};

TEST_F(FlightCamTest, level_flight_along_x_rides_on_the_trail_3_1_behind_the_bird) {
    // r = 3.1: the camera starts 3.1 behind the bird. 10 units/s at 0.02 s leaves points 0.2 apart.
    build({0, 10, 0}, 90, {10, 0, 0}, {0, 0, -3.1f}, false);
    const Vector3 B = steps(60);

    ASSERT_TRUE(flightCam->inDynamicMode());
    // The entry point lies 3.1 behind the bird, in the middle of the segment from 3.2 to 3.0 behind.
    expectNear(flightCam->targetPoint(), B - Vector3(3.1f, 0, 0), 1e-3f, "entry point");
    // The look-at point lies -OffsetZ ahead of it along the mean direction A, which is +x.
    expectNear(flightCam->lookAtPoint() - flightCam->targetPoint(), {5, 0, 0}, 1e-4f, "A * -OffsetZ");
    // Mean recorded speed 10 of a top speed 11: 55 + 25 * 10 / 11.
    EXPECT_NEAR(lens->fieldOfView, 55.0f + 25.0f * 10.0f / 11.0f, 1e-3f);
    EXPECT_NEAR(lens->fieldOfView, 77.73f, 0.01f);
    // On the trail side, |OffsetZ| behind the bird, trailing it by 40 % of a step's 0.2 per 60 % caught up.
    expectNear(camera->position(), B - Vector3(5.0f + 0.2f * 0.4f / 0.6f, 0, 0), 2e-3f,
               "camera behind the bird");
    expectNear(camera->forward(), {1, 0, 0}, 1e-4f, "looking along the flight");
}

TEST_F(FlightCamTest, turns_swing_the_camera_along_the_path_flown) {
    // A bird that flew along +x and has just turned onto +z: the trail still runs along x.
    build({0, 10, 0}, 90, {10, 0, 0}, {0, 0, -3.1f}, false);
    steps(60);
    const Vector3 corner = bird->position();
    testsupport::PhysicsTestWorld::body(bird).setVelocity({0, 0, 10});
    const Vector3 B = steps(5);
    ASSERT_NEAR(B.z - corner.z, 0.8f, 1e-4f);
    // 0.8 past the corner the sphere of 3.1 meets the trail on the x leg, sqrt(3.1^2 - 0.8^2)
    // before the corner: the camera still looks along the old leg and swings round as the bird goes.
    const Vector3 T = flightCam->targetPoint();
    EXPECT_NEAR((T - B).length(), 3.1f, 1e-3f);
    EXPECT_NEAR(T.z, corner.z, 1e-4f);
    EXPECT_NEAR(T.x, corner.x - std::sqrt(3.1f * 3.1f - 0.8f * 0.8f), 1e-3f);
}

TEST_F(FlightCamTest, slow_steady_flight_records_nothing_and_keeps_the_write_index) {
    build({0, 10, 0}, 90, {1.0f, 0, 0}, {0, 0, -3.1f}, false);
    steps(20);
    EXPECT_TRUE(flightCam->inDynamicMode());
    EXPECT_EQ(flightCam->trailWriteIndex(), 0) << "at 1.0 units/s no point is recorded";
    testsupport::PhysicsTestWorld::body(bird).setVelocity({1.5f, 0, 0});
    steps(3);
    EXPECT_EQ(flightCam->trailWriteIndex(), 3);
}

TEST_F(FlightCamTest, follow_mode_places_the_camera_behind_and_above_the_bird_looking_at_it) {
    // Facing +z; the camera starts off to the side. OffsetZ -6, OffsetY 2.
    offsetZ->Value = -6;
    offsetY->Value = 2;
    build({40, 10, 40}, 0, {0, 0, 0}, {3, 1, -2}, true);
    const Vector3 B = steps(120);

    ASSERT_FALSE(flightCam->inDynamicMode());
    // T = B + f * OffsetZ + (0, OffsetY, 0); N = normalized(B - T); D = B + (0, 2, 0) + N * OffsetZ.
    const Vector3 N = Vector3(0, -2, 6).normalized();
    const Vector3 D = B + Vector3(0, 2, 0) + N * -6.0f;
    expectNear(camera->position(), D, 1e-3f, "behind and above");
    EXPECT_LT(camera->position().z, B.z - 5.0f);
    expectNear(camera->forward(), (B - D).normalized(), 1e-3f, "looking at the bird");
    EXPECT_FLOAT_EQ(lens->fieldOfView, 55.0f) << "at rest, fovMin";
}

TEST_F(FlightCamTest, follow_mode_stays_behind_for_either_sign_of_the_offset) {
    // N flips with OffsetZ, so a positive offset puts the camera behind too, but lower.
    for (float z : {-6.0f, 6.0f}) {
        SCOPED_TRACE(z);
        offsetZ->Value = z;
        offsetY->Value = 2;
        build({0, 10, 0}, 0, {0, 0, 0}, {0, 1, -4}, true);
        const Vector3 B = steps(120);
        EXPECT_LT(camera->position().z, B.z - 5.0f);
        if (z < 0)
            EXPECT_GT(camera->position().y, B.y + 2.0f);
        else
            EXPECT_LT(camera->position().y, B.y + 2.0f);
        bird->destroy();
        camera->destroy();
        scene.step();
    }
}

TEST_F(FlightCamTest, a_nose_near_the_vertical_keeps_the_last_heading_instead_of_looking_down) {
    // Facing +z with the camera behind; then the nose points (almost) straight down or up, turned
    // every way about the vertical, as a tumbling bird's does.
    offsetZ->Value = -1.3f;
    offsetY->Value = 0.25f;
    build({0, 10, 0}, 0, {0, 0, 0}, {0, 0.25f, -1.3f}, true);
    const Vector3 B = steps(60);
    for (const Vector3 tilt :
         {Vector3(90, 0, 0), Vector3(89.99f, 137, 0), Vector3(-75, 200, 40), Vector3(70, -90, 0)}) {
        SCOPED_TRACE(testing::Message() << tilt.x << " " << tilt.y << " " << tilt.z);
        bird->setRotation(Quaternion::euler(tilt));
        steps(30);
        EXPECT_LT(camera->position().z, B.z - 1.0f) << "behind along the last heading";
        EXPECT_GT(camera->forward().y, -0.5f) << "not looking down on the bird";
    }
    // Back to a flyable nose, the camera goes behind the new heading.
    bird->setRotation(Quaternion::euler(0, 90, 0));
    steps(30);
    EXPECT_LT(camera->position().x, B.x - 1.0f);
}

TEST_F(FlightCamTest, blend_weight_rises_by_one_step_length_and_reaches_1_after_one_second) {
    build({0, 10, 0}, 0, {0, 0, 0}, {0, 2, -5}, true);
    const Vector3 start = camera->position();
    step();
    EXPECT_FLOAT_EQ(flightCam->blendWeight(), kStep);
    EXPECT_NE(camera->position(), start) << "the camera starts easing from its placed pose";
    steps(24);
    EXPECT_NEAR(flightCam->blendWeight(), 25 * kStep, 1e-5f);
    steps(25);
    EXPECT_NEAR(flightCam->blendWeight(), 1.0f, 1e-5f) << "after one second";
    step();
    EXPECT_EQ(flightCam->blendWeight(), 1.0f);
    steps(10);
    EXPECT_EQ(flightCam->blendWeight(), 1.0f);
}

TEST_F(FlightCamTest, a_mode_change_holds_the_camera_still_for_that_step_then_eases_in) {
    build({0, 10, 0}, 0, {0, 0, 0}, {0, 2, -5}, true);
    steps(60);
    ASSERT_FALSE(flightCam->inDynamicMode());
    // Without a controller near the bird the camera works in the dynamic mode.
    bird->get<game::BirdController>()->destroy();
    step(); // the controller goes at the end of this frame
    const Vector3 position = camera->position();
    const Quaternion rotation = camera->rotation();
    step();
    ASSERT_TRUE(flightCam->inDynamicMode());
    EXPECT_EQ(flightCam->blendWeight(), 0.0f);
    expectNear(camera->position(), position, 1e-6f, "held still");
    EXPECT_NEAR(Quaternion::angle(camera->rotation(), rotation), 0.0f, 1e-3f);
    step();
    EXPECT_FLOAT_EQ(flightCam->blendWeight(), kStep);
}

TEST_F(FlightCamTest, steady_flight_without_an_entry_point_keeps_the_previous_points) {
    // Far from the world's origin, so a placement relative to the origin would show at once.
    offsetZ->Value = -6;
    offsetY->Value = 2;
    build({200, 30, -150}, 0, {0, 0, 0}, {0, 2, -5}, true);
    steps(80);
    const Vector3 target = flightCam->targetPoint();
    const Vector3 lookAt = flightCam->lookAtPoint();
    const Vector3 placed = camera->position();
    const Vector3 forward = camera->forward();

    // Dynamic mode over a trail whose points all coincide: no segment enters the sphere.
    bird->get<game::BirdController>()->destroy();
    steps(80);
    ASSERT_TRUE(flightCam->inDynamicMode());
    expectNear(flightCam->targetPoint(), target, 1e-5f, "target kept");
    expectNear(flightCam->lookAtPoint(), lookAt, 1e-5f, "look-at point kept");
    expectNear(camera->position(), placed, 1e-3f, "still behind the bird");
    expectNear(camera->forward(), forward, 1e-3f, "still looking at it");
}

TEST_F(FlightCamTest, field_of_view_widens_with_speed_between_its_limits) {
    struct Case {
        float speed;
        float fov;
    };
    // Following: the default easing time of 0.001 s takes the target at once.
    for (const Case c : {Case{0, 55}, Case{5.5f, 67.5f}, Case{11, 80}, Case{20, 80}}) {
        SCOPED_TRACE(c.speed);
        build({0, 10, 0}, 0, {c.speed, 0, 0}, {0, 2, -5}, true);
        step();
        EXPECT_NEAR(lens->fieldOfView, c.fov, 1e-4f);
        bird->destroy();
        camera->destroy();
        scene.step();
    }
}

TEST_F(FlightCamTest, a_held_orbit_turns_the_camera_without_limit_and_stays_where_released) {
    struct Case {
        int heldSteps;
        float rate;
        float expectedYaw; // degrees, 0 to 360
    };
    for (const Case c : {Case{45, 2.0f, 90}, Case{100, -1.5f, 210}, Case{250, 2.0f, 140}}) {
        SCOPED_TRACE(c.heldSteps);
        build({0, 10, 0}, 0, {0, 0, 0}, {0, 0, -5}, true);
        steps(60);
        orbitX->Value = c.rate;
        steps(c.heldSteps);
        orbitX->Value = 0;
        const Vector3 B = steps(60);
        // Unorbited the camera sits on -z from the bird; the orbit turns it about world up.
        const Vector3 away = camera->position() - B;
        const Vector3 expected = Quaternion::angleAxis(c.expectedYaw, Vector3::up()) * Vector3(0, 0, -5);
        expectNear(away, expected, 1e-2f, "orbited");
        bird->destroy();
        camera->destroy();
        scene.step();
    }
}

TEST_F(FlightCamTest, without_a_bird_to_follow_the_camera_stays_and_says_why) {
    engine::Object* still = scene.world.create("Camera");
    still->setPosition({1, 2, 3});
    still->add<FlightCam>();
    scene.step(10);
    EXPECT_EQ(still->position(), Vector3(1, 2, 3));
    EXPECT_TRUE(log.contains("Follow is not set"));
}

} // namespace
