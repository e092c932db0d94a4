// A small fast body and a thin wall: continuous detection stops it, and the report still carries
// the speed it hit with.
#include "engine/physics/RigidBody.h"
#include "tests/support/ContactRecorder.h"
#include "tests/support/PhysicsTestWorld.h"

#include <gtest/gtest.h>

using engine::CollisionDetection;
using engine::Object;
using testsupport::ContactRecorder;
using testsupport::PhysicsTestWorld;

namespace {

constexpr float kSpeed = 60.0f;
constexpr int kStarts = 24;

// Fires a 0.1-radius ball at a 0.2-thick wall from `kStarts` starting points spread over one
// step's travel; returns how many came out behind the wall.
int passedThrough(CollisionDetection mode, std::vector<float>* impactSpeeds = nullptr) {
    int passed = 0;
    for (int i = 0; i < kStarts; ++i) {
        PhysicsTestWorld w;
        w.staticBox("Wall", {0, 0, 0}, {4, 4, 0.2f});
        const float start = -3.0f - i * (kSpeed * w.fixedStep() / kStarts);
        Object* ball = w.sphereBody("Ball", {0, 0, start}, 0.1f, 0.15f);
        auto* log = ball->add<ContactRecorder>();
        auto& rb = PhysicsTestWorld::body(ball);
        rb.setUseGravity(false);
        rb.setCollisionDetection(mode);
        rb.setVelocity({0, 0, kSpeed});
        w.step(12);
        if (ball->position().z > 0.0f) ++passed;
        if (impactSpeeds)
            if (const auto* begin = log->first(ContactRecorder::Kind::Begin))
                impactSpeeds->push_back(begin->collision.relativeVelocity().length());
    }
    return passed;
}

TEST(ContinuousDetection, a_small_fast_body_never_passes_a_thin_wall) {
    std::vector<float> speeds;
    EXPECT_EQ(passedThrough(CollisionDetection::Continuous, &speeds), 0);
    ASSERT_EQ(speeds.size(), static_cast<size_t>(kStarts));
    for (float s : speeds)
        EXPECT_NEAR(s, kSpeed, 0.02f * kSpeed) << "the begin report comes in the step of the impact";
}

TEST(ContinuousDetection, without_it_the_same_body_tunnels) {
    EXPECT_GT(passedThrough(CollisionDetection::Discrete), 0) << "the wall test above would prove nothing";
}

} // namespace
