/*
 * Pins the numeric conventions of the vector, quaternion and random-number code to results worked
 * out by hand. The tests share no state, so they can run in any order. Fallback results, such as
 * zero or identity for input without a direction, are compared exactly, while computed ones get a
 * tolerance. Rotations are compared by the angle between them or by where they send a vector,
 * because a quaternion and its negative describe the same turn.
 */
#include "engine/core/MathUtil.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Random.h"
#include "engine/core/Vector3.h"

#include "tests/support/VectorAsserts.h"

#include <gtest/gtest.h>

using engine::MathUtil;
using engine::Quaternion;
using engine::Vector3;
using testsupport::expectNear;

namespace {

TEST(Math, normalising_a_vector_of_length_up_to_1e5_gives_zero) {
    // The limit itself still counts as too short: length 1e-5 gives zero, while 2e-5 gives a full
    // unit vector.
    EXPECT_EQ(Vector3(1e-5f, 0, 0).normalized(), Vector3::zero());
    EXPECT_EQ(Vector3(0, 0, 0).normalized(), Vector3::zero());
    expectNear(Vector3(2e-5f, 0, 0).normalized(), {1, 0, 0});
    expectNear(Vector3(3, 4, 0).normalized(), {0.6f, 0.8f, 0});
}

TEST(Math, projection_and_angles_follow_the_conventions) {
    // The target need not have unit length: the dot product 8 over the squared length 4 scales (0,
    // 2, 0) by 2, giving (0, 4, 0).
    expectNear(Vector3::project({3, 4, 5}, {0, 2, 0}), {0, 4, 0});
    EXPECT_EQ(Vector3::project({3, 4, 5}, Vector3::zero()), Vector3::zero());
    expectNear(Vector3::projectOnPlane({3, 4, 5}, Vector3::up()), {3, 0, 5});

    // The sign comes from comparing cross(a, b) with the axis. Opposite vectors have a zero cross
    // product, so no axis can choose a sign and +180 is expected.
    struct Case {
        Vector3 a, b, axis;
        float unsignedDeg, signedDeg;
    };
    const Case cases[] = {
        {{1, 0, 0}, {0, 0, 1}, {0, 1, 0}, 90, -90}, // cross((1,0,0),(0,0,1)) = (0,-1,0)
        {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}, 90, 90},  // forward to right is a right turn about up
        {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, 180, 180},
        {{1, 0, 0}, {1, 1, 0}, {0, 0, 0}, 45, 45}, // a zero axis keeps the positive sign
        {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, 0, 0},   // degenerate: 0
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(Vector3::angle(c.a, c.b), c.unsignedDeg, 1e-3f) << c.a << " " << c.b;
        EXPECT_NEAR(Vector3::signedAngle(c.a, c.b, c.axis), c.signedDeg, 1e-3f) << c.a << " " << c.b;
    }
}

TEST(Math, lerp_clamps_t_and_clamp_length_only_shortens) {
    // Unclamped, t = 1.5 would give 5 and t = -1 would give 0.
    EXPECT_FLOAT_EQ(MathUtil::lerp(2, 4, 1.5f), 4);
    EXPECT_FLOAT_EQ(MathUtil::lerp(2, 4, -1), 2);
    expectNear(Vector3::lerp({0, 0, 0}, {10, 0, 0}, 0.25f), {2.5f, 0, 0});
    expectNear(Vector3::clampLength({3, 4, 0}, 1), {0.6f, 0.8f, 0});
    expectNear(Vector3::clampLength({0.3f, 0.4f, 0}, 1), {0.3f, 0.4f, 0});
}

TEST(Math, positive_rotations_turn_by_the_left_hand_rule) {
    // About the right axis the nose goes down, about up the bird turns right, about forward it rolls left.
    expectNear(Quaternion::angleAxis(90, Vector3::right()) * Vector3::forward(), {0, -1, 0});
    expectNear(Quaternion::angleAxis(90, Vector3::up()) * Vector3::forward(), {1, 0, 0});
    expectNear(Quaternion::angleAxis(90, Vector3::forward()) * Vector3::right(), {0, 1, 0});
}

TEST(Math, euler_angles_apply_z_then_x_then_y) {
    Quaternion q = Quaternion::euler(30, 40, 50);
    // The rightmost factor acts first, so this product turns about z, then x, then y.
    Quaternion expected = Quaternion::angleAxis(40, Vector3::up()) *
                          Quaternion::angleAxis(30, Vector3::right()) *
                          Quaternion::angleAxis(50, Vector3::forward());
    EXPECT_NEAR(Quaternion::angle(q, expected), 0, 1e-3f);

    // Different angle triples can describe one rotation, so the round trip compares rotations, not
    // numbers. 89.9 about x is close to the pole, where the y and z turns nearly share an axis.
    const Vector3 angles[] = {{30, 40, 50}, {0, 270, 0}, {350, 10, 200}, {89.9f, 20, 0}, {0, 0, 0}};
    for (const Vector3& a : angles) {
        Vector3 back = Quaternion::euler(a).eulerAngles();
        EXPECT_NEAR(Quaternion::angle(Quaternion::euler(back), Quaternion::euler(a)), 0, 0.05f)
            << a << " -> " << back;
    }
    EXPECT_NEAR(Quaternion::euler(0, 270, 0).eulerAngles().y, 270, 1e-3f);
}

TEST(Math, look_and_from_to_rotations) {
    Quaternion look = Quaternion::lookRotation({1, 0, 0});
    expectNear(look * Vector3::forward(), {1, 0, 0});
    expectNear(look * Vector3::up(), {0, 1, 0});
    EXPECT_EQ(Quaternion::lookRotation(Vector3::zero()), Quaternion::identity());
    // Straight up is parallel to the usual up direction, which leaves the roll open, so just the
    // forward direction is checked.
    expectNear(Quaternion::lookRotation({0, 1, 0}) * Vector3::forward(), {0, 1, 0});

    Vector3 from{0, 0, 1}, to{1, 1, 0};
    expectNear(Quaternion::fromToRotation(from, to) * from, to.normalized());
    // Opposite vectors have a zero cross product and so no unique turning axis; any half turn that
    // ends at the target passes.
    expectNear(Quaternion::fromToRotation({0, 0, 1}, {0, 0, -1}) * Vector3::forward(), {0, 0, -1});
}

TEST(Math, slerp_clamps_and_takes_the_short_way) {
    Quaternion a = Quaternion::identity();
    Quaternion b = Quaternion::angleAxis(90, Vector3::up());
    EXPECT_NEAR(Quaternion::angle(Quaternion::slerp(a, b, 0.5f), Quaternion::angleAxis(45, Vector3::up())), 0,
                1e-3f);
    EXPECT_NEAR(Quaternion::angle(Quaternion::slerp(a, b, 2.0f), b), 0, 1e-3f);
    // The same rotation as b, but its dot product with a is negative. Without a sign flip, the
    // halfway point would be 135 degrees the other way round instead of 45.
    Quaternion negB{-b.x, -b.y, -b.z, -b.w};
    EXPECT_NEAR(Quaternion::angle(Quaternion::slerp(a, negB, 0.5f), Quaternion::angleAxis(45, Vector3::up())),
                0, 1e-3f);
}

TEST(Math, random_source_is_seedable_and_in_range) {
    engine::Random a(42), b(42);
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(a.next(), b.next());
    for (int i = 0; i < 1000; ++i) {
        // The integer range leaves out its upper bound, giving 3 to 6, while the float range may
        // return its own.
        int v = a.range(3, 7);
        EXPECT_GE(v, 3);
        EXPECT_LT(v, 7);
        float f = a.range(-1.0f, 1.0f);
        EXPECT_GE(f, -1.0f);
        EXPECT_LE(f, 1.0f);
    }
}

} // namespace

namespace {

TEST(Math, normalising_a_quaternion_of_any_finite_size_gives_a_unit_rotation) {
    const Quaternion turn = Quaternion::angleAxis(70, Vector3(1, 2, 3).normalized());
    // The same rotation at sizes whose squares overflow or underflow a float.
    for (float size : {1.0f, 1e-25f, 1e-20f, 1e15f, 1e20f, 1e25f, 3e38f}) {
        // At 1e20 a squared component is near 1e40, above the float maximum of about 3.4e38; at
        // 1e-25 it is near 1e-50 and becomes zero.
        const Quaternion q{turn.x * size, turn.y * size, turn.z * size, turn.w * size};
        const Quaternion n = q.normalized();
        EXPECT_NEAR(Quaternion::dot(n, n), 1.0f, 1e-5f) << size;
        EXPECT_NEAR(Quaternion::angle(n, turn), 0.0f, 0.05f) << size;
    }
    EXPECT_EQ(Quaternion(0, 0, 0, 0).normalized(), Quaternion::identity());
    // A length of 1e-39 is below the smallest normal float and is treated like zero, although
    // 1e-25 above must still normalise.
    EXPECT_EQ(Quaternion(0, 1e-39f, 0, 0).normalized(), Quaternion::identity());
}

} // namespace
