// Joints and nested bodies: what a ragdoll needs. Anchors stay together, limits hold, and bodies
// nested in a hierarchy end where the simulation put them.
#include "engine/core/MathUtil.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/ConeTwistJoint.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "tests/support/PhysicsTestWorld.h"

#include <gtest/gtest.h>

using engine::ConeTwistJoint;
using engine::HingeJoint;
using engine::Object;
using engine::Quaternion;
using engine::RigidBody;
using engine::Vector3;
using testsupport::PhysicsTestWorld;

namespace {

// A limb: a 1-long capsule hanging from a kinematic shoulder at (0, 5, 0), jointed at its top.
struct Limb {
    Object* shoulder;
    Object* arm;
};

// J is deduced from the pointer the caller passes, and that pointer is filled in so the test can
// go on to set limits. The arm's centre is at y = 4.5 and it is 1 long, so its top starts exactly
// at the shoulder's centre and the joint begins with no error to correct.
template <class J> Limb hangLimb(PhysicsTestWorld& w, J*& joint) {
    Limb l;
    l.shoulder = w.sphereBody("Shoulder", {0, 5, 0}, 0.1f, 1.0f);
    // Kinematic, so gravity and the arm's pull leave the shoulder at (0, 5, 0), the point the
    // tests measure against.
    PhysicsTestWorld::body(l.shoulder).setKinematic(true);
    l.arm = w.capsuleBody("Arm", {0, 4.5f, 0}, 0.1f, 1.0f, 1.0f);
    joint = l.arm->add<J>();
    joint->setConnectedBody(&PhysicsTestWorld::body(l.shoulder));
    joint->setAnchor({0, 0.5f, 0});
    joint->setAxis({0, 1, 0});
    return l;
}

// The same local point as the joint's anchor, taken to world space. Its distance from (0, 5, 0) is
// how far the joint has come apart.
Vector3 armTop(const Limb& l) {
    return l.arm->transformPoint({0, 0.5f, 0});
}

TEST(Joints, a_cone_twist_joint_keeps_the_anchor_and_the_swing_limit) {
    PhysicsTestWorld w;
    ConeTwistJoint* joint = nullptr;
    Limb l = hangLimb(w, joint);
    joint->setSwingAxis({1, 0, 0});
    joint->setLimits(30, 30, 10);
    // The push has parts along both x and z, so the arm swings out diagonally instead of about one
    // axis.
    PhysicsTestWorld::body(l.arm).setVelocity({4, 0, 2});

    float widest = 0.0f;
    for (int i = 0; i < 150; ++i) {
        w.step();
        ASSERT_LT(Vector3::distance(armTop(l), {0, 5, 0}), 0.02f) << "step " << i;
        // The arm's up points at the shoulder, so this angle is 0 when it hangs straight. The peak
        // is kept because the last step may catch the arm on its way back.
        widest = std::max(widest, Vector3::angle(l.arm->up(), Vector3::up()));
    }
    EXPECT_EQ(w.physics.jointCount(), 1);
    // The lower bound keeps the test from passing on an arm that hardly moved; the upper one
    // allows three degrees over the limit of 30.
    EXPECT_GT(widest, 20.0f) << "it did swing";
    EXPECT_LT(widest, 33.0f) << "within the cone";
}

TEST(Joints, a_hinge_turns_only_about_its_axis_within_its_limits) {
    PhysicsTestWorld w;
    HingeJoint* joint = nullptr;
    Limb l = hangLimb(w, joint);
    // Replaces the axis along the arm that hangLimb set. Turning about z keeps the arm in the
    // plane z = 0.
    joint->setAxis({0, 0, 1});
    joint->setLimits(true, -40, 40);
    // The z part pushes across the hinge, so the joint has to take it up; the check on z in the
    // loop shows that it does.
    PhysicsTestWorld::body(l.arm).setVelocity({5, 0, 3});

    float widest = 0.0f;
    for (int i = 0; i < 150; ++i) {
        w.step();
        ASSERT_LT(Vector3::distance(armTop(l), {0, 5, 0}), 0.03f) << "step " << i;
        ASSERT_NEAR(l.arm->position().z, 0.0f, 0.02f) << "no swing across the hinge";
        widest = std::max(widest, Vector3::angle(l.arm->up(), Vector3::up()));
    }
    EXPECT_GT(widest, 30.0f);
    EXPECT_LT(widest, 43.0f);
}

TEST(Joints, without_a_connected_body_the_joint_holds_to_the_world) {
    PhysicsTestWorld w;
    ConeTwistJoint* joint = nullptr;
    Limb l = hangLimb(w, joint);
    l.shoulder->destroy();
    joint->setConnectedBody(nullptr);
    // Wide enough to leave the swing free: reaching x = 0.3 with the centre 0.5 below the anchor
    // takes about 37 degrees.
    joint->setLimits(80, 80, 80);
    PhysicsTestWorld::body(l.arm).setVelocity({3, 0, 0});
    float farthest = 0.0f;
    for (int i = 0; i < 100; ++i) {
        w.step();
        ASSERT_LT(Vector3::distance(armTop(l), {0, 5, 0}), 0.03f) << "step " << i;
        farthest = std::max(farthest, l.arm->position().x);
    }
    EXPECT_GT(farthest, 0.3f) << "it swung";

    // Disabled, it lets go.
    joint->setEnabled(false);
    // Checked with no step in between: the joint must leave the count as soon as it is disabled.
    EXPECT_EQ(w.physics.jointCount(), 0);
    w.simulate(1.0f);
    // One second of free fall covers about 4.9, more than enough to get from the arm's height to
    // below 2.
    EXPECT_LT(l.arm->position().y, 2.0f) << "it fell";
}

// A chain of three balls, each a child of the one above, each jointed to its parent.
struct Chain {
    Object* root;
    std::vector<Object*> links;
};

Chain nestedChain(PhysicsTestWorld& w, const Vector3& at) {
    Chain c;
    c.root = w.world.create("Ragdoll");
    c.root->setPosition(at);
    Object* parent = c.root;
    for (int i = 0; i < 3; ++i) {
        Object* link = w.world.create("Link" + std::to_string(i), parent);
        // The offset is relative to the link above, so the balls stand at x = 0, 0.5 and 1 from
        // the root.
        link->setLocalPosition(i == 0 ? Vector3::zero() : Vector3(0.5f, 0, 0));
        link->add<engine::SphereCollider>()->setRadius(0.2f);
        auto* rb = link->add<RigidBody>();
        rb->setAngularDrag(1.0f);
        // The first link has no body above it and stays free, which makes two joints for three
        // bodies.
        if (i > 0) {
            auto* joint = link->add<ConeTwistJoint>();
            joint->setConnectedBody(parent->get<RigidBody>());
            // Halfway to the parent, which sits 0.5 away: the same point is +0.25 in the parent's
            // space.
            joint->setAnchor({-0.25f, 0, 0});
            joint->setLimits(60, 60, 30);
        }
        c.links.push_back(link);
        parent = link;
    }
    return c;
}

TEST(Joints, nested_bodies_are_written_back_parents_first) {
    PhysicsTestWorld w;
    w.staticBox("Ground", {0, -0.5f, 0}, {20, 1, 20});
    Chain c = nestedChain(w, {0, 3, 0});
    PhysicsTestWorld::body(c.links[0]).setAngularVelocity({0, 0, 3});
    w.simulate(4.0f);
    // A ball of radius 0.2 on ground whose top is y = 0 rests with its centre at 0.2.
    for (size_t i = 0; i < c.links.size(); ++i) {
        EXPECT_NEAR(c.links[i]->position().y, 0.2f, 0.03f) << "link " << i << " rests on the ground";
        EXPECT_LT(PhysicsTestWorld::body(c.links[i]).velocity().length(), 0.05f) << "link " << i;
    }
    // Both sides of each joint must meet in world space. A child written before its parent would
    // be carried off by the parent's move, and the gap would show here.
    for (size_t i = 1; i < c.links.size(); ++i)
        EXPECT_LT(Vector3::distance(c.links[i]->transformPoint({-0.25f, 0, 0}),
                                    c.links[i - 1]->transformPoint({0.25f, 0, 0})),
                  0.03f)
            << "joint " << i;
}

TEST(Joints, a_copied_ragdoll_is_jointed_to_its_own_parts) {
    PhysicsTestWorld w;
    Chain templ = nestedChain(w, {0, 3, 0});
    // Inactive, the template adds no bodies or joints, so the counts below are the copy's alone: 3
    // and 2, not 6 and 4.
    templ.root->setActive(false);
    Object* copy = w.world.instantiate(*templ.root, {5, 3, 0}, Quaternion::identity());
    EXPECT_FALSE(copy->activeSelf());
    copy->setActive(true);
    w.step();
    EXPECT_EQ(w.physics.bodyCount(), 3);
    EXPECT_EQ(w.physics.jointCount(), 2);
    Object* l1 = copy->find("Link0/Link1");
    ASSERT_NE(l1, nullptr);
    // A copy that still pointed at the template's body would have the right counts but fail here.
    EXPECT_EQ(l1->get<ConeTwistJoint>()->connectedBody(), copy->find("Link0")->get<RigidBody>());
    w.simulate(1.0f);
    EXPECT_LT(copy->find("Link0")->position().y, 2.0f);
    EXPECT_EQ(templ.links[0]->position(), Vector3(0, 3, 0)) << "the template stays put";
}

} // namespace
