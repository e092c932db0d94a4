// Sphere casts and the static-only filter: a swept sphere stops where it first touches a solid,
// passes triggers, and a static-only cast looks past moving bodies.
#include "engine/physics/BoxCollider.h"
#include "engine/physics/RigidBody.h"
#include "tests/support/PhysicsTestWorld.h"

#include <gtest/gtest.h>

using engine::Object;
using engine::PhysicsWorld;
using engine::Vector3;
using testsupport::PhysicsTestWorld;

namespace {

class SphereCast : public testing::Test {
protected:
    PhysicsTestWorld w;
    Object* wall = w.staticBox("Wall", {0, 5, 10}, {20, 10, 2}); // near face at z = 9
};

TEST_F(SphereCast, stops_where_the_sphere_first_touches_the_wall) {
    auto hit = w.physics.sphereCast({0, 5, 0}, 0.5f, {0, 0, 1}, 20.0f);
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->distance, 8.5f, 0.05f) << "the centre stops one radius short of the face";
    EXPECT_NEAR(hit->point.z, 9.0f, 0.05f);
    EXPECT_LT(Vector3::angle(hit->normal, {0, 0, -1}), 1.0f);
    EXPECT_EQ(hit->collider, wall->get<engine::BoxCollider>());
}

TEST_F(SphereCast, a_sphere_touches_what_a_ray_along_its_centre_misses) {
    // Passing 0.3 beside the wall's end at x = 10: the ray misses, the sphere of radius 0.5 grazes.
    EXPECT_FALSE(w.physics.raycast({10.3f, 5, 0}, {0, 0, 1}, 20.0f));
    EXPECT_TRUE(w.physics.sphereCast({10.3f, 5, 0}, 0.5f, {0, 0, 1}, 20.0f));
}

TEST_F(SphereCast, misses_and_triggers_say_nothing) {
    w.triggerBox("Balloon", {0, 5, 4}, {2, 2, 2});
    auto hit = w.physics.sphereCast({0, 5, 0}, 0.5f, {0, 0, 1}, 20.0f);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, wall->get<engine::BoxCollider>()) << "through the trigger";
    EXPECT_FALSE(w.physics.sphereCast({0, 5, 0}, 0.5f, {0, 0, 1}, 8.0f)) << "stops short";
    EXPECT_FALSE(w.physics.sphereCast({0, 5, 0}, 0.5f, {0, 0, -1}, 20.0f)) << "away from it";
    EXPECT_FALSE(w.physics.sphereCast({0, 5, 0}, 0.0f, {0, 0, 1}, 20.0f)) << "no radius";
}

TEST_F(SphereCast, static_only_casts_look_past_bodies) {
    Object* bird = w.sphereBody("Bird", {0, 5, 4}, 0.5f, 1.0f);
    PhysicsTestWorld::body(bird).setKinematic(true);
    for (bool sphere : {false, true}) {
        auto cast = [&](PhysicsWorld::CastFilter filter) {
            return sphere ? w.physics.sphereCast({0, 5, 0}, 0.2f, {0, 0, 1}, 20.0f, filter)
                          : w.physics.raycast({0, 5, 0}, {0, 0, 1}, 20.0f, filter);
        };
        auto any = cast(PhysicsWorld::CastFilter::Solid);
        ASSERT_TRUE(any);
        EXPECT_EQ(any->rigidbody, &PhysicsTestWorld::body(bird)) << (sphere ? "sphere" : "ray");
        auto scenery = cast(PhysicsWorld::CastFilter::StaticOnly);
        ASSERT_TRUE(scenery);
        EXPECT_EQ(scenery->collider, wall->get<engine::BoxCollider>()) << (sphere ? "sphere" : "ray");
    }
}

TEST_F(SphereCast, a_sphere_that_starts_touching_a_collider_is_stopped_at_once_going_in_not_going_out) {
    // Centre 0.2 in front of the face at z = 9, radius 0.3: already touching.
    auto in = w.physics.sphereCast({0, 5, 8.8f}, 0.3f, {0, 0, 1}, 5.0f);
    ASSERT_TRUE(in);
    EXPECT_NEAR(in->distance, 0.0f, 1e-3f);
    EXPECT_FALSE(w.physics.sphereCast({0, 5, 8.8f}, 0.3f, {0, 0, -1}, 5.0f));
}

} // namespace
