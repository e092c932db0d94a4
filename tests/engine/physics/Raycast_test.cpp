// Ray casts: the first solid surface, through triggers; misses say so.
#include "engine/physics/BoxCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "tests/support/PhysicsTestWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

using engine::Object;
using engine::Vector3;
using testsupport::PhysicsTestWorld;

namespace {

class Raycast : public testing::Test {
protected:
    PhysicsTestWorld w;
    Object* roof = w.staticBox("Roof", {0, 5, 0}, {4, 2, 4}); // top face at y = 6
};

TEST_F(Raycast, straight_down_from_twenty_above_hits_the_top_face) {
    // The rooftop search: from 20 above the centre of the building, 20 long.
    auto hit = w.physics.raycast(Vector3(0.5f, 5, -1) + Vector3(0, 20, 0), {0, -1, 0}, 20.0f);
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->point.x, 0.5f, 1e-4f);
    EXPECT_NEAR(hit->point.y, 6.0f, 1e-4f);
    EXPECT_NEAR(hit->point.z, -1.0f, 1e-4f);
    EXPECT_NEAR(hit->distance, 19.0f, 1e-3f);
    EXPECT_LT(Vector3::angle(hit->normal, Vector3::up()), 0.01f);
    EXPECT_EQ(hit->collider, roof->get<engine::BoxCollider>());
    EXPECT_EQ(hit->rigidbody, nullptr);
}

TEST_F(Raycast, a_trigger_in_between_does_not_stop_it) {
    w.triggerBox("Message", {0, 10, 0}, {2, 1, 2});
    auto hit = w.physics.raycast({0, 25, 0}, {0, -1, 0}, 20.0f);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, roof->get<engine::BoxCollider>());
    EXPECT_NEAR(hit->point.y, 6.0f, 1e-4f);
}

TEST_F(Raycast, misses_say_so) {
    struct Miss {
        Vector3 origin, direction;
        float length;
    };
    for (const Miss& m : {Miss{{100, 25, 0}, {0, -1, 0}, 20.0f}, // nothing below
                          Miss{{0, 25, 0}, {0, -1, 0}, 18.9f},   // stops short of the roof
                          Miss{{0, 25, 0}, {0, 1, 0}, 20.0f},    // away from it
                          Miss{{0, 25, 0}, {0, 0, 0}, 20.0f},    // no direction
                          Miss{{0, 25, 0}, {0, -1, 0}, 0.0f}})   // no length
        EXPECT_FALSE(w.physics.raycast(m.origin, m.direction, m.length))
            << m.origin << " " << m.direction << " " << m.length;
}

TEST_F(Raycast, sees_bodies_and_the_child_collider_it_hits) {
    Object* bird = w.world.create("Bird");
    bird->setPosition({10, 1, 0});
    auto* rb = bird->add<engine::RigidBody>();
    rb->setKinematic(true);
    Object* left = w.world.create("LeftWing", bird);
    left->setLocalPosition({-1, 0, 0});
    left->add<engine::SphereCollider>()->setRadius(0.25f);
    Object* right = w.world.create("RightWing", bird);
    right->setLocalPosition({1, 0, 0});
    auto* rightCollider = right->add<engine::SphereCollider>();
    rightCollider->setRadius(0.25f);

    auto hit = w.physics.raycast({11, 10, 0}, {0, -1, 0}, 20.0f);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, rightCollider);
    EXPECT_EQ(hit->rigidbody, rb);
    EXPECT_NEAR(hit->point.y, 1.25f, 1e-4f);

    // Moved by its transform, it is found at the new place.
    bird->setPosition({10, 3, 0});
    hit = w.physics.raycast({11, 10, 0}, {0, -1, 0}, 20.0f);
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->point.y, 3.25f, 1e-4f);
}

TEST_F(Raycast, static_scenery_the_game_moves_is_found_where_it_went) {
    auto topAt = [&](float x) {
        auto hit = w.physics.raycast({x, 25, 0}, {0, -1, 0}, 30.0f);
        return hit ? hit->point.y : -100.0f;
    };
    roof->setPosition({0, 7, 0});
    EXPECT_NEAR(topAt(0), 8.0f, 1e-4f);

    // A child collider goes with its parent, turned and scaled.
    Object* street = w.world.create("Street");
    Object* sign = w.world.create("Sign", street);
    sign->setLocalPosition({0, 1, 0});
    sign->add<engine::BoxCollider>()->setSize({1, 1, 1});
    EXPECT_NEAR(topAt(0.2f), 8.0f, 1e-4f) << "the roof is still above it";
    street->setPose({30, 0, 0}, engine::Quaternion::euler(0, 0, 180));
    EXPECT_NEAR(topAt(30.2f), -0.5f, 1e-4f) << "upside down, one below the street";
    street->setLocalScale({1, 2, 1});
    EXPECT_NEAR(topAt(30.2f), -1.0f, 1e-4f);
    w.step();
    EXPECT_NEAR(topAt(30.2f), -1.0f, 1e-4f);
}

TEST_F(Raycast, every_change_between_two_casts_reaches_the_second) {
    // Casts in a row skip bringing the simulation up to date when nothing changed; each change
    // here comes between two casts with no step between them.
    auto topAt = [&](float x) {
        auto hit = w.physics.raycast({x, 25, 0}, {0, -1, 0}, 30.0f);
        return hit ? hit->point.y : -100.0f;
    };
    EXPECT_NEAR(topAt(0), 6.0f, 1e-4f);
    EXPECT_NEAR(topAt(0), 6.0f, 1e-4f) << "nothing changed";
    roof->get<engine::BoxCollider>()->setSize({4, 4, 4});
    EXPECT_NEAR(topAt(0), 7.0f, 1e-4f) << "resized";
    roof->get<engine::BoxCollider>()->setEnabled(false);
    EXPECT_EQ(topAt(0), -100.0f) << "disabled";
    roof->get<engine::BoxCollider>()->setEnabled(true);
    EXPECT_NEAR(topAt(0), 7.0f, 1e-4f) << "enabled again";
    roof->setActive(false);
    EXPECT_EQ(topAt(0), -100.0f) << "hidden";
    roof->setActive(true);
    EXPECT_NEAR(topAt(0), 7.0f, 1e-4f) << "shown again";
    Object* shed = w.staticBox("Shed", {10, 1, 0}, {2, 2, 2});
    EXPECT_NEAR(topAt(10), 2.0f, 1e-4f) << "added";
    Object* crate = w.boxBody("Crate", {20, 3, 0}, {1, 1, 1}, 1.0f);
    EXPECT_NEAR(topAt(20), 3.5f, 1e-4f) << "a body added";
    crate->setPosition({20, 9, 0});
    EXPECT_NEAR(topAt(20), 9.5f, 1e-4f) << "a body teleported";
    shed->destroy();
    w.world.clearDestroyedNow();
    EXPECT_EQ(topAt(10), -100.0f) << "destroyed";
}

// Runs an action in its per-frame callback, once.
class OnFrame final : public engine::ComponentOf<OnFrame> {
public:
    std::function<void()> action;
    void onFrame() override {
        if (auto a = std::move(action)) a();
    }
};

TEST_F(Raycast, scenery_moved_and_destroyed_between_steps_is_forgotten) {
    Object* crate = w.staticBox("Crate", {10, 0, 0}, {1, 1, 1});
    w.step();
    // Moved and destroyed after the frame's physics steps, so it is gone before the next one.
    w.world.create("Script")->add<OnFrame>()->action = [&] {
        crate->setPosition({10, 2, 0});
        crate->destroy();
    };
    roof->setPosition({0, 6, 0});
    w.step(2);
    EXPECT_FALSE(w.physics.raycast({10, 25, 0}, {0, -1, 0}, 30.0f));
    EXPECT_NEAR(w.physics.raycast({0, 25, 0}, {0, -1, 0}, 30.0f)->point.y, 7.0f, 1e-4f);
    EXPECT_EQ(w.physics.colliderCount(), 1);
}

} // namespace

namespace {

// A town's land: one box kilometres wide whose top is the street. Rays and swept spheres find
// its top where it is, however large the box (a general convex test drifts by up to a unit on
// it), from straight above and at the slant a camera looks down at a bird lying in the street.
TEST(LandBox, rays_and_swept_spheres_find_the_top_of_a_kilometres_wide_box_where_it_is) {
    PhysicsTestWorld w;
    w.staticBox("Land", {0, -2, 0}, {8000, 4, 8000}); // top face at y = 0
    float worstRay = 0.0f, worstSweep = 0.0f;
    for (float x = -120.0f; x <= 120.0f; x += 7.3f) {
        for (const float height : {0.3f, 1.0f, 2.6f}) {
            for (const Vector3& d :
                 {Vector3(0, -1, 0), Vector3(0.9f, -0.44f, 0), Vector3(-0.5f, -0.3f, 0.8f)}) {
                const Vector3 from(x, height, -0.37f * x);
                const auto ray = w.physics.raycast(from, d, 50.0f);
                ASSERT_TRUE(ray) << from << " along " << d;
                worstRay = std::max(worstRay, std::fabs(ray->point.y));
                EXPECT_LT(Vector3::angle(ray->normal, Vector3::up()), 0.5f);
                const auto sweep = w.physics.sphereCast(from + Vector3(0, 0.4f, 0), 0.35f, d, 50.0f);
                ASSERT_TRUE(sweep) << from << " along " << d;
                // Where the sphere stops, its centre stands its radius over the top.
                const Vector3 centre = from + Vector3(0, 0.4f, 0) + d.normalized() * sweep->distance;
                worstSweep = std::max(worstSweep, std::fabs(centre.y - 0.35f));
            }
        }
    }
    EXPECT_LT(worstRay, 1e-3f);
    EXPECT_LT(worstSweep, 1e-2f);
}

} // namespace
