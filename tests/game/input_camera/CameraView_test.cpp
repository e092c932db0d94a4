// What the game camera shows of the bird in the flight sandbox, with the scene's own camera steps
// (the follow camera and the collision step): after a crash it looks at the bird from behind, not
// down on it.
#include "engine/core/Object.h"
#include "engine/core/Quaternion.h"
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
