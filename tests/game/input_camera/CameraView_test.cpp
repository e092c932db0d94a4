// What the game camera shows of the bird in the flight sandbox, with the scene's own camera steps
// (the follow camera and the collision step): after a crash it looks at the bird from behind, not
// down on it.
#include "engine/core/Object.h"
#include "engine/core/Quaternion.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Camera.h"
#include "tests/game/input_camera/SandboxFlight.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using engine::Vector3;
using inputtest::SandboxFlight;

namespace {

Vector3 flat(const Vector3& v) {
    return Vector3(v.x, 0.0f, v.z).normalized();
}

class CameraView : public testing::Test {
protected:
    SandboxFlight sandbox;
    engine::Camera* lens = nullptr;

    void SetUp() override {
        ASSERT_TRUE(sandbox.loaded()) << sandbox.error();
        lens = sandbox.camera()->get<engine::Camera>();
        ASSERT_NE(lens, nullptr);
    }
    void takeOff() {
        sandbox.press("Space");
        sandbox.run(0.3f);
        sandbox.release("Space");
        sandbox.run(2.0f);
        ASSERT_EQ(sandbox.state(), "Flying");
    }
    // How far below the horizon the view points, degrees.
    float viewDip() const {
        return std::asin(std::clamp(-lens->viewForward().y, -1.0f, 1.0f)) * 57.2957795f;
    }
};

TEST_F(CameraView, after_a_crash_the_camera_looks_at_the_bird_from_behind_not_down) {
    takeOff();
    // Rush and nose down held: the bird dives into the street and crashes, the ragdoll tumbling.
    engine::Object& bird = *sandbox.bird();
    sandbox.press("Left Shift");
    sandbox.press("Up");
    float steepest = 0.0f;
    bool crashed = false;
    int crashFrames = 0;
    for (int i = 0; i < 8 * 60 && !(crashed && sandbox.state() == "Standing"); ++i) {
        sandbox.run(SandboxFlight::kFrameSeconds);
        if (!crashed && sandbox.state() == "Crashing") {
            crashed = true;
            sandbox.release("Left Shift");
            sandbox.release("Up");
        }
        // The camera takes half a second to swing down from above the dive.
        if (crashed && ++crashFrames > 30) steepest = std::max(steepest, viewDip());
    }
    ASSERT_TRUE(crashed);
    ASSERT_EQ(sandbox.state(), "Standing");
    // Give the camera its second to ease in behind the standing bird.
    sandbox.run(1.5f);
    EXPECT_LT(steepest, 50.0f) << "the camera looked down on the tumbling bird";
    EXPECT_LT(viewDip(), 30.0f);
    const Vector3 toBird = flat(bird.position() - lens->viewPosition());
    EXPECT_GT(Vector3::dot(toBird, flat(bird.forward())), 0.8f) << "not behind the standing bird";
}

} // namespace

namespace {

// Level 1 as a player starts it: PLAY, take off from the start roof.
class LevelView : public testing::Test {
protected:
    SandboxFlight level{"1"};
    engine::Camera* lens = nullptr;

    void SetUp() override {
        ASSERT_TRUE(level.loaded()) << level.error();
        level.press("Return");
        level.run(0.05f);
        level.release("Return");
        level.run(0.5f);
        lens = level.camera()->get<engine::Camera>();
        ASSERT_NE(lens, nullptr);
    }
    // The top of the arrow over the bird, and the bottom of the clock box in the picture.
    static constexpr float kArrowTop = 0.45f;
    static constexpr float kClockBoxBottom = 1.0f - 136.0f / 1080.0f;

    float viewDip() const {
        return std::asin(std::clamp(-lens->viewForward().y, -1.0f, 1.0f)) * 57.2957795f;
    }
    // Height in the picture, 0 at the bottom edge and 1 at the top, of a point `above` over the bird.
    float heightInPicture(float above) const {
        const Vector3 p = level.bird()->position() + Vector3(0, above, 0);
        return lens->worldToViewportPoint(p, 16.0f / 9.0f).y;
    }
};

TEST_F(LevelView, climbing_keeps_the_bird_and_the_arrow_clear_of_the_clock_box) {
    level.press("Space");
    level.run(0.3f);
    level.release("Space");
    level.run(1.5f);
    float highestBird = 0.0f, highestArrow = 0.0f;
    // Nose up and flapping: a climb, then a stall and a fall, then flying on.
    level.press("Down");
    for (int i = 0; i < 6 * 60; ++i) {
        if (i % 24 == 0) level.press("Space");
        if (i % 24 == 8) level.release("Space");
        if (i == 3 * 60) level.release("Down");
        level.run(SandboxFlight::kFrameSeconds);
        highestBird = std::max(highestBird, heightInPicture(0.0f));
        highestArrow = std::max(highestArrow, heightInPicture(kArrowTop));
    }
    // The clock box covers the top eighth of the picture.
    EXPECT_LT(highestBird, 0.8f);
    EXPECT_LT(highestArrow, kClockBoxBottom);
}

TEST_F(LevelView, raising_the_camera_over_the_start_roof_still_shows_the_town_beyond_it) {
    // The camera swung up over the standing bird for two seconds.
    level.press("R");
    level.run(2.0f);
    level.release("R");
    level.run(0.5f);
    ASSERT_EQ(level.state(), "Standing");
    const Vector3 view = lens->viewPosition();
    ASSERT_GT(view.y, level.bird()->position().y + 0.5f) << "the camera did not go up";
    // The top edge of the picture looks past the roof the bird stands on.
    auto& physics = level.world.system<engine::PhysicsWorld>();
    const auto under = physics.raycast(level.bird()->position(), -Vector3::up(), 2.0f);
    ASSERT_TRUE(under.has_value());
    const engine::Quaternion toTop =
        engine::Quaternion::angleAxis(-0.5f * lens->fieldOfView, lens->viewRight());
    const auto topEdge = physics.raycast(view, toTop * lens->viewForward(), 500.0f);
    EXPECT_TRUE(!topEdge || topEdge->collider != under->collider)
        << "only the roof in the picture, looking down " << viewDip() << " degrees";
    EXPECT_GT(heightInPicture(0.0f), 0.19f);
    EXPECT_LT(heightInPicture(kArrowTop), kClockBoxBottom);
}

} // namespace
