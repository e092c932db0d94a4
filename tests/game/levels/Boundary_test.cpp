// The headwind at a town's edge: nothing inside the radius, growing across the ramp, toward the
// centre; a body that drifts out on real physics is turned back.
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "game/levels/boundaryScript.h"
#include "tests/support/PhysicsTestWorld.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using engine::Vector3;

TEST(Boundary, the_wind_is_still_inside_and_grows_across_the_ramp_toward_the_centre) {
    game::boundaryScript b;
    b.centre = {10, 0, 0};
    b.radius = 100;
    b.ramp = 50;
    b.strength = 12;
    struct Case {
        Vector3 at;
        Vector3 wind;
    };
    const Case cases[] = {
        {{10, 0, 0}, {0, 0, 0}},      // the centre
        {{110, 50, 0}, {0, 0, 0}},    // on the radius (height does not count)
        {{135, 0, 0}, {-6, 0, 0}},    // half way across the ramp
        {{10, 0, -160}, {0, 0, 12}},  // beyond the ramp: full strength
        {{10, 0, -1000}, {0, 0, 12}}, // and no stronger far out
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.at);
        const Vector3 w = b.windAt(c.at);
        EXPECT_NEAR(w.x, c.wind.x, 1e-4f);
        EXPECT_NEAR(w.y, c.wind.y, 1e-4f);
        EXPECT_NEAR(w.z, c.wind.z, 1e-4f);
    }
}

TEST(Boundary, a_body_drifting_out_is_turned_back_before_it_is_far_beyond_the_ramp) {
    testsupport::PhysicsTestWorld w;
    engine::Object* ball = w.world.create("Ball");
    ball->setPosition({90, 50, 0});
    auto* body = ball->add<engine::RigidBody>();
    body->setUseGravity(false);
    ball->add<engine::SphereCollider>();
    body->setVelocity({11, 0, 0});
    engine::Object* edge = w.world.create("Boundary");
    auto* b = edge->add<game::boundaryScript>();
    b->bird = ball;
    b->radius = 100;
    b->ramp = 60;
    b->strength = 14;
    float farthest = 0;
    for (int i = 0; i < 500; ++i) {
        w.step();
        farthest = std::max(farthest, ball->position().x);
    }
    EXPECT_LT(farthest, 100 + 60) << "turned within the ramp";
    EXPECT_LT(body->velocity().x, 0.0f) << "and heading home";
}

} // namespace
