// Closest points and world bounds of box, sphere and capsule colliders, turned, scaled and
// off-centre, from inside and outside.
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/ColliderShape.h"
#include "engine/physics/SphereCollider.h"
#include "tests/support/PhysicsTestWorld.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using engine::Collider;
using engine::Object;
using engine::Quaternion;
using engine::Vector3;
using testsupport::PhysicsTestWorld;

namespace {

// Members left out of a table row keep their defaults: {{1, 2, 3}} sets just the position and
// leaves the scale at one. The expected values rely on an empty rotation meaning no turn.
struct Placement {
    Vector3 position;
    Quaternion rotation;
    Vector3 scale = Vector3::one();
};

// The object has no parent, so its local scale is also its world scale.
Object* placed(PhysicsTestWorld& w, const Placement& at) {
    Object* o = w.world.create("Thing");
    o->setPose(at.position, at.rotation);
    o->setLocalScale(at.scale);
    return o;
}

using MakeCollider = std::function<Collider*(Object*)>;

// The case tables are built before a test has a world, so a row stores a function that adds the
// collider later. It captures by value because the parameters are gone by the time it runs. Size
// is the full edge length: 2 reaches from -1 to 1.
MakeCollider box(Vector3 size, Vector3 center = {}) {
    return [=](Object* o) {
        auto* c = o->add<engine::BoxCollider>();
        c->setSize(size);
        c->setCenter(center);
        return c;
    };
}

// The centre is in the object's own space, so the object's rotation and scale move it too.
MakeCollider sphere(float radius, Vector3 center = {}) {
    return [=](Object* o) {
        auto* c = o->add<engine::SphereCollider>();
        c->setRadius(radius);
        c->setCenter(center);
        return c;
    };
}

// Height is the whole length, caps included: radius 0.5 and height 3 put the cap centres at -1 and
// 1 and the tips at -1.5 and 1.5. Direction 0, 1 or 2 lays the capsule along x, y or z.
MakeCollider capsule(float radius, float height, int direction, Vector3 center = {}) {
    return [=](Object* o) {
        auto* c = o->add<engine::CapsuleCollider>();
        c->setRadius(radius);
        c->setHeight(height);
        c->setDirection(direction);
        c->setCenter(center);
        return c;
    };
}

struct ClosestCase {
    const char* what;
    MakeCollider make;
    Placement at;
    Vector3 point;
    Vector3 expected;
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// ClosestCase. A failing case is then shown by its description.
void PrintTo(const ClosestCase& c, std::ostream* os) {
    *os << c.what;
}

class ClosestPoint : public testing::TestWithParam<ClosestCase> {};

TEST_P(ClosestPoint, on_the_collider_or_the_point_itself_inside) {
    const ClosestCase& c = GetParam();
    PhysicsTestWorld w;
    Collider* collider = c.make(placed(w, c.at));
    const Vector3 got = collider->closestPoint(c.point);
    EXPECT_NEAR(got.x, c.expected.x, 1e-4f) << c.what;
    EXPECT_NEAR(got.y, c.expected.y, 1e-4f) << c.what;
    EXPECT_NEAR(got.z, c.expected.z, 1e-4f) << c.what;
    // Rows with equal point and expected are the inside cases. They must match bit for bit, so a
    // point taken into the collider's space and back with rounding errors would fail here.
    if (c.point == c.expected) {
        EXPECT_EQ(got, c.point) << c.what << ": a point inside comes back exactly";
    }
}

// From the cap centre (0, 1, 0) to the point (2, 2, 0) the offset is (2, 1, 0), of length sqrt(5).
// Cut to the radius 0.5 it becomes (2 * kDiag, kDiag, 0), about (0.447, 0.224, 0).
const float kDiag = 0.5f / std::sqrt(5.0f);

// In the turned box, the edge of 4 ends up along z and reaches 2. In the scaled box, the centre
// moves to y = 2 and the half edge grows to 1, so the top is at 3. The off-centre sphere has its
// centre turned from (0, 0, 2) to (2, 0, 0), and its radius 1 reaches x = 3. A sphere stays round
// under uneven scale: 0.5 times the largest factor 3 gives 1.5. A capsule of height 0.5 and radius
// 0.5 has no room for a middle part and acts as a sphere.
INSTANTIATE_TEST_SUITE_P(
    Shapes, ClosestPoint,
    testing::Values(
        ClosestCase{"box, beside a face", box({2, 2, 2}), {}, {3, 0.5f, 0}, {1, 0.5f, 0}},
        ClosestCase{"box, off a corner", box({2, 2, 2}), {}, {3, 3, -3}, {1, 1, -1}},
        ClosestCase{"box, inside", box({2, 2, 2}), {}, {0.5f, 0.2f, -0.3f}, {0.5f, 0.2f, -0.3f}},
        ClosestCase{"box, turned 90 degrees about up",
                    box({4, 2, 2}),
                    {{10, 0, 0}, Quaternion::euler(0, 90, 0)},
                    {10, 0, 5},
                    {10, 0, 2}},
        ClosestCase{"box, off-centre and scaled",
                    box({1, 1, 1}, {0, 1, 0}),
                    {{0, 0, 0}, {}, {2, 2, 2}},
                    {0, 10, 0},
                    {0, 3, 0}},
        ClosestCase{"box, inside when scaled",
                    box({1, 1, 1}),
                    {{0, 0, 0}, {}, {4, 1, 1}},
                    {1.5f, 0, 0},
                    {1.5f, 0, 0}},
        ClosestCase{"sphere, outside", sphere(0.5f), {{1, 2, 3}}, {1, 2, 10}, {1, 2, 3.5f}},
        ClosestCase{"sphere, inside", sphere(0.5f), {{1, 2, 3}}, {1.1f, 2.1f, 3}, {1.1f, 2.1f, 3}},
        ClosestCase{"sphere, off-centre",
                    sphere(1.0f, {0, 0, 2}),
                    {{0, 0, 0}, Quaternion::euler(0, 90, 0)},
                    {5, 0, 0},
                    {3, 0, 0}},
        ClosestCase{"sphere, scale takes the largest axis",
                    sphere(0.5f),
                    {{0, 0, 0}, {}, {1, 3, 1}},
                    {0, 0, 4},
                    {0, 0, 1.5f}},
        ClosestCase{"capsule, beside the middle", capsule(0.5f, 3, 1), {}, {2, 0, 0}, {0.5f, 0, 0}},
        ClosestCase{"capsule, above the top cap", capsule(0.5f, 3, 1), {}, {0, 5, 0}, {0, 1.5f, 0}},
        ClosestCase{
            "capsule, off the cap at a slant", capsule(0.5f, 3, 1), {}, {2, 2, 0}, {2 * kDiag, 1 + kDiag, 0}},
        ClosestCase{"capsule, inside the cap", capsule(0.5f, 3, 1), {}, {0.2f, 1.2f, 0}, {0.2f, 1.2f, 0}},
        ClosestCase{"capsule along x, turned to lie along z",
                    capsule(0.25f, 2, 0),
                    {{0, 0, 0}, Quaternion::euler(0, -90, 0)},
                    {0, 0, 3},
                    {0, 0, 1}},
        ClosestCase{"capsule shorter than its caps is a sphere",
                    capsule(0.5f, 0.5f, 2),
                    {},
                    {0, 0, 2},
                    {0, 0, 0.5f}}));

struct BoundsCase {
    const char* what;
    MakeCollider make;
    Placement at;
    // Opposite corners of the expected box in world space, along the world axes.
    Vector3 min, max;
};

void PrintTo(const BoundsCase& c, std::ostream* os) {
    *os << c.what;
}

class WorldBounds : public testing::TestWithParam<BoundsCase> {};

TEST_P(WorldBounds, enclose_the_turned_shape) {
    const BoundsCase& c = GetParam();
    PhysicsTestWorld w;
    const engine::Bounds b = c.make(placed(w, c.at))->bounds();
    for (int i = 0; i < 3; ++i) {
        EXPECT_NEAR(b.min()[i], c.min[i], 1e-4f) << c.what << " axis " << i;
        EXPECT_NEAR(b.max()[i], c.max[i], 1e-4f) << c.what << " axis " << i;
    }
}

// Half the diagonal of a square with edge 2, which is how far the box reaches along x and z after
// a turn of 45 degrees.
const float kHalfDiag = std::sqrt(2.0f);

// The first box has its centre at (1, 1, 0) and half edges 1, 2 and 3, hence (0, -1, -3) to (2, 3,
// 3). In the last row the scale 2 along the axis doubles the half height from 1 to 2, while the
// radius stays 0.25 because the sideways scales are 1.
INSTANTIATE_TEST_SUITE_P(
    Shapes, WorldBounds,
    testing::Values(BoundsCase{"box", box({2, 4, 6}, {1, 0, 0}), {{0, 1, 0}}, {0, -1, -3}, {2, 3, 3}},
                    BoundsCase{"box turned 45 degrees",
                               box({2, 2, 2}),
                               {{0, 0, 0}, Quaternion::euler(0, 45, 0)},
                               {-kHalfDiag, -1, -kHalfDiag},
                               {kHalfDiag, 1, kHalfDiag}},
                    BoundsCase{"sphere", sphere(0.5f), {{1, 2, 3}}, {0.5f, 1.5f, 2.5f}, {1.5f, 2.5f, 3.5f}},
                    BoundsCase{
                        "capsule along z", capsule(0.25f, 2, 2), {}, {-0.25f, -0.25f, -1}, {0.25f, 0.25f, 1}},
                    BoundsCase{"capsule scaled along its axis",
                               capsule(0.25f, 2, 1),
                               {{0, 0, 0}, {}, {1, 2, 1}},
                               {-0.25f, -2, -0.25f},
                               {0.25f, 2, 0.25f}}));

TEST(ColliderShape, capsule_inertia_lies_between_its_sphere_and_its_bounding_box) {
    const float mass = 1.0f;
    // Here the second argument is half the length between the cap centres, not the whole height
    // the collider takes. With 0 the caps meet and the inertia must equal that of a sphere.
    const engine::ColliderShape ball = engine::ColliderShape::capsule(0.5f, 0.0f, 1);
    EXPECT_NEAR(ball.inertia(mass).x, engine::ColliderShape::sphere(0.5f).inertia(mass).x, 1e-6f);
    const engine::ColliderShape rod = engine::ColliderShape::capsule(0.1f, 0.5f, 1);
    const Vector3 i = rod.inertia(mass);
    EXPECT_LT(i.y, i.x) << "easier to spin about its own axis";
    // The box encloses the rod in half extents: 0.5 plus the cap radius 0.1 gives 0.6. Its mass
    // lies further out, so its inertia about x, about 0.123, is the upper limit.
    const Vector3 boxI = engine::ColliderShape::box({0.1f, 0.6f, 0.1f}).inertia(mass);
    // The lower limit is a cylinder without caps, (3 * r * r + length * length) / 12 with r = 0.1
    // and length 1, about 0.086. The other components stay 0 because just x is compared.
    const Vector3 cylinderI{mass * (3 * 0.01f + 1.0f) / 12.0f, 0, 0}; // a plain rod 1 long
    EXPECT_LT(i.x, boxI.x);
    EXPECT_GT(i.x, cylinderI.x);
}

} // namespace
