// Bodies, colliders and joints joining and leaving the physics world in any order: each of those
// that stay keeps its own place in the simulation, and a collider goes with the body above it.
#include "engine/physics/BoxCollider.h"
#include "engine/physics/ConeTwistJoint.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "tests/support/PhysicsTestWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

using engine::Object;
using engine::Vector3;
using testsupport::PhysicsTestWorld;

namespace {

// The collider a ray straight down onto (x, z) hits first, or null.
engine::Collider* below(PhysicsTestWorld& w, float x, float z) {
    // Starts at y = 50 and reaches down to y = -50, past everything these tests place.
    auto hit = w.physics.raycast({x, 50, z}, {0, -1, 0}, 100.0f);
    return hit ? hit->collider : nullptr;
}

// A fixed shuffle of 0..n-1, the same on every run.
std::vector<int> shuffled(int n) {
    std::vector<int> order(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        order[static_cast<size_t>(i)] = i;
    // The generator is written out because std::shuffle may order things differently from one
    // standard library to another. Unsigned overflow wraps by definition, so the sequence is the
    // same everywhere.
    uint32_t seed = 12345;
    // Fisher-Yates from the back: slot i swaps with one of 0 to i, then is left alone. The first
    // seed worked out is 87628868, so for n = 60 the first swap is slot 59 with slot 87628868 % 60
    // = 8.
    for (int i = n - 1; i > 0; --i) {
        seed = seed * 1664525u + 1013904223u;
        std::swap(order[static_cast<size_t>(i)], order[seed % static_cast<uint32_t>(i + 1)]);
    }
    return order;
}

TEST(Registration, colliders_leaving_in_any_order_leave_the_others_where_they_were) {
    PhysicsTestWorld w;
    // A multiple of 3, so exactly a third stay. Boxes 1 wide stand 3 apart, so a ray down the
    // middle of one can meet no other.
    constexpr int kBoxes = 60;
    std::vector<Object*> boxes;
    for (int i = 0; i < kBoxes; ++i)
        boxes.push_back(w.staticBox("Box" + std::to_string(i), {i * 3.0f, 0, 0}, {1, 1, 1}));
    w.step();

    // Two in three leave, in a shuffled order: destroyed, disabled, or their object deactivated.
    std::vector<bool> gone(kBoxes, false);
    int n = 0, destroyed = 0;
    for (int i : shuffled(kBoxes)) {
        if (i % 3 == 0) continue;
        gone[static_cast<size_t>(i)] = true;
        Object* o = boxes[static_cast<size_t>(i)];
        // Counts the boxes that leave, not their index, so the three ways out take turns along the
        // shuffled order. Of the 40 leaving, 14 are destroyed, 13 disabled and 13 deactivated.
        switch (n++ % 3) {
        case 0:
            o->destroy();
            ++destroyed;
            break;
        case 1:
            o->get<engine::BoxCollider>()->setEnabled(false);
            break;
        default:
            o->setActive(false);
            break;
        }
    }
    w.step();
    EXPECT_EQ(w.physics.colliderCount(), kBoxes / 3);
    for (int i = 0; i < kBoxes; ++i) {
        // Checks each place on its own: a right total would not show that two colliders had
        // swapped places or that the wrong one had gone.
        engine::Collider* hit = below(w, i * 3.0f, 0);
        if (gone[static_cast<size_t>(i)])
            EXPECT_EQ(hit, nullptr) << "box " << i << " has left";
        else
            EXPECT_EQ(hit, boxes[static_cast<size_t>(i)]->get<engine::BoxCollider>()) << "box " << i;
    }

    // Those only disabled or deactivated come back where they were; the others stay where they are.
    for (int i = 0; i < kBoxes; ++i) {
        // Looked up by name because the pointers in boxes to destroyed objects must not be used
        // any more; null here means destroyed.
        Object* o = w.world.findObject("Box" + std::to_string(i));
        if (!o) continue;
        // Both are switched on for each survivor, whichever was off; for the boxes that never left
        // this changes nothing.
        o->setActive(true);
        o->get<engine::BoxCollider>()->setEnabled(true);
    }
    // Box 0 is one of those that stayed, so its pointer is still good. The loop below starts at 1
    // because this place is now empty.
    boxes[0]->setPosition({0, 0, 6});
    w.step();
    // 60 less the 14 destroyed leaves 46.
    EXPECT_EQ(w.physics.colliderCount(), kBoxes - destroyed);
    for (int i = 1; i < kBoxes; ++i) {
        Object* o = w.world.findObject("Box" + std::to_string(i));
        EXPECT_EQ(below(w, i * 3.0f, 0), o ? o->get<engine::BoxCollider>() : nullptr) << "box " << i;
    }
    EXPECT_EQ(below(w, 0, 6), boxes[0]->get<engine::BoxCollider>()) << "a moved box is found where it went";
    EXPECT_EQ(below(w, 0, 0), nullptr);
}

TEST(Registration, a_body_keeps_its_own_parts_while_colliders_around_it_come_and_go) {
    PhysicsTestWorld w;
    w.staticBox("Ground", {0, -0.5f, 0}, {40, 1, 40});
    std::vector<Object*> scenery;
    for (int i = 0; i < 20; ++i)
        scenery.push_back(w.staticBox("Post" + std::to_string(i), {10.0f + i, 0.5f, 10}, {0.2f, 1, 0.2f}));
    Object* cart = w.world.create("Cart");
    cart->setPosition({0, 2, 0});
    cart->add<engine::RigidBody>()->setMass(2.0f);
    std::vector<engine::BoxCollider*> wheels;
    for (int i = 0; i < 3; ++i) {
        Object* wheel = w.world.create("Wheel" + std::to_string(i), cart);
        // The wheels sit at x = -1, 0 and 1. Their undersides are 0.5 + 0.2 = 0.7 below the cart,
        // which is the height it rests at.
        wheel->setLocalPosition({i - 1.0f, -0.5f, 0});
        wheels.push_back(wheel->add<engine::BoxCollider>());
        wheels.back()->setSize({0.4f, 0.4f, 0.4f});
    }
    w.step();
    for (int i = 0; i < 20; i += 2)
        scenery[static_cast<size_t>(i)]->destroy();
    // A part of the body goes in the same gap between steps as half the posts, so the body's own
    // colliders change while others around them leave.
    wheels[0]->object()->destroy();
    w.simulate(2.0f);

    EXPECT_NEAR(cart->position().y, 0.7f, 0.02f) << "the cart rests on its two wheels left";
    // The ground, ten posts and two wheels.
    EXPECT_EQ(w.physics.colliderCount(), 1 + 10 + 2);
    auto hit = w.physics.raycast({1, 5, 0}, {0, -1, 0}, 10.0f);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider, wheels[2]);
    EXPECT_EQ(hit->rigidbody, cart->get<engine::RigidBody>());
    // The ray ends at y = 0.3. A wheel still there would have its top at 0.4 and be hit, while the
    // ground at 0 is out of reach.
    EXPECT_FALSE(w.physics.raycast({-1, 5, 0}, {0, -1, 0}, 4.7f)) << "the destroyed wheel is gone";
}

TEST(Registration, a_body_added_above_scenery_takes_it_along_and_leaves_it_behind_when_removed) {
    PhysicsTestWorld w;
    w.staticBox("Ground", {0, -0.5f, 0}, {20, 1, 20});
    Object* crate = w.world.create("Crate");
    crate->setPosition({0, 3, 0});
    // The collider is on the child and the body will be added to the parent, so the collider has
    // to find its body up the hierarchy.
    Object* lid = w.world.create("Lid", crate);
    auto* box = lid->add<engine::BoxCollider>();
    box->setSize({1, 1, 1});
    w.step(10);
    EXPECT_NEAR(crate->position().y, 3.0f, 1e-6f) << "static scenery until a body comes";

    crate->add<engine::RigidBody>();
    w.simulate(2.0f);
    EXPECT_NEAR(crate->position().y, 0.5f, 0.02f) << "the body fell with the collider below it";
    EXPECT_EQ(box->attachedRigidbody(), crate->get<engine::RigidBody>());

    crate->get<engine::RigidBody>()->setEnabled(false);
    // With its body disabled the crate is placed by the game again, and the child collider has to
    // follow: 4 plus half its height gives 4.5 below.
    crate->setPosition({5, 4, 0});
    w.step();
    EXPECT_EQ(w.physics.bodyCount(), 0);
    auto hit = w.physics.raycast({5, 10, 0}, {0, -1, 0}, 20.0f);
    ASSERT_TRUE(hit) << "the collider is static scenery again, where its object went";
    EXPECT_EQ(hit->collider, box);
    EXPECT_NEAR(hit->point.y, 4.5f, 1e-4f);
}

TEST(Registration, bodies_and_joints_leaving_in_any_order_leave_the_others_simulated) {
    PhysicsTestWorld w;
    w.staticBox("Ground", {0, -0.5f, 0}, {60, 1, 10});
    std::vector<Object*> balls;
    for (int i = 0; i < 12; ++i)
        balls.push_back(w.sphereBody("Ball" + std::to_string(i), {i * 4.0f - 22.0f, 3, 0}, 0.3f, 1.0f));
    // Chains of three among the balls that will leave: 1-2-3, 5-6-7, 9-10-11.
    for (int first : {1, 5, 9})
        for (int i = first; i < first + 2; ++i) {
            auto* joint = balls[static_cast<size_t>(i)]->add<engine::ConeTwistJoint>();
            joint->setConnectedBody(balls[static_cast<size_t>(i + 1)]->get<engine::RigidBody>());
            // Balls stand 4 apart, so the anchor is halfway to the next one.
            joint->setAnchor({2, 0, 0});
        }
    w.step();
    EXPECT_EQ(w.physics.jointCount(), 6);

    // Those whose body is only disabled stay as scenery where they are.
    std::vector<Object*> left;
    std::vector<Vector3> leftAt;
    int n = 0;
    for (int i : shuffled(12)) {
        // Balls 0, 4 and 8 stay; none of them is in a chain, so they fall freely.
        if (i % 4 == 0) continue;
        Object* o = balls[static_cast<size_t>(i)];
        // Of the nine leaving, the first and every second one after it are disabled, five in all,
        // and the other four destroyed. Only the disabled ones are kept for checking, since their
        // objects live on.
        if (n++ % 2) {
            o->destroy();
        } else {
            o->get<engine::RigidBody>()->setEnabled(false);
            left.push_back(o);
            leftAt.push_back(o->position());
        }
    }
    w.simulate(2.0f);
    EXPECT_EQ(w.physics.bodyCount(), 3);
    // Every ball that owns a joint is among those leaving, so none of the six may remain.
    EXPECT_EQ(w.physics.jointCount(), 0);
    for (int i = 0; i < 12; i += 4)
        EXPECT_NEAR(balls[static_cast<size_t>(i)]->position().y, 0.3f, 0.02f)
            << "ball " << i << " fell and rests";
    for (size_t i = 0; i < left.size(); ++i) {
        // Exact: once its body is disabled, two seconds of simulation must not move the object at
        // all.
        EXPECT_EQ(left[i]->position(), leftAt[i]) << left[i]->name() << " stays where its body left it";
        auto hit = w.physics.raycast(leftAt[i] + Vector3(0, 5, 0), {0, -1, 0}, 10.0f);
        ASSERT_TRUE(hit);
        EXPECT_EQ(hit->collider, left[i]->get<engine::SphereCollider>());
    }
}

TEST(Registration, a_whole_scene_torn_down_leaves_the_world_empty) {
    PhysicsTestWorld w;
    std::vector<Object*> all;
    for (int i = 0; i < 200; ++i)
        all.push_back(w.staticBox("House" + std::to_string(i), {i * 2.0f, 0, 0}, {1, 1, 1}));
    for (int i = 0; i < 10; ++i)
        all.push_back(w.sphereBody("Bird" + std::to_string(i), {i * 2.0f, 3, 0}, 0.2f, 0.2f));
    // Lets the birds fall for a while, so the teardown meets moving bodies and not just a fresh
    // scene.
    w.step(20);
    for (Object* o : all)
        o->destroy();
    w.step();
    EXPECT_EQ(w.physics.colliderCount(), 0);
    EXPECT_EQ(w.physics.bodyCount(), 0);
    // Looks down the column where the first house and the first bird stood, so a shape left in the
    // simulation but out of the counts would be found.
    EXPECT_FALSE(w.physics.raycast({0, 10, 0}, {0, -1, 0}, 20.0f));
}

} // namespace
