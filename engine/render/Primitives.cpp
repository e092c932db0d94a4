#include "engine/render/Primitives.h"

#include "engine/core/MathUtil.h"

#include <cmath>
#include <map>
#include <string>

namespace engine {

namespace {

// Collects faces of a convex shape around the origin, turning each so that it winds clockwise
// seen from outside. Faces go into the current part (one per material) with the current colour.
class ConvexBuilder {
public:
    void triangle(Vector3 a, Vector3 b, Vector3 c) {
        const Vector3 n = Vector3::cross(b - a, c - a);
        if (n.sqrLength() < 1e-12f) return; // the pole rows of a sphere collapse to points
        if (Vector3::dot(n, a + b + c) < 0) std::swap(b, c);
        for (const Vector3& p : {a, b, c}) {
            parts_[part_].push_back(static_cast<int>(positions_.size()));
            positions_.push_back(p);
            colors_.push_back(color_);
        }
    }
    void quad(const Vector3& a, const Vector3& b, const Vector3& c, const Vector3& d) {
        triangle(a, b, c);
        triangle(a, c, d);
    }
    // An axis-aligned box from `lo` to `hi`, without the faces `skip` names (bit 2 * axis + side).
    void box(const Vector3& lo, const Vector3& hi, unsigned skip = 0) {
        for (int axis = 0; axis < 3; ++axis)
            for (int side = 0; side < 2; ++side) {
                if (skip & (1u << (2 * axis + side))) continue;
                const int ua = (axis + 1) % 3, va = (axis + 2) % 3;
                auto corner = [&](bool uHigh, bool vHigh) {
                    Vector3 p;
                    p[axis] = side ? hi[axis] : lo[axis];
                    p[ua] = uHigh ? hi[ua] : lo[ua];
                    p[va] = vHigh ? hi[va] : lo[va];
                    return p;
                };
                quad(corner(false, false), corner(true, false), corner(true, true), corner(false, true));
            }
    }
    void setPart(size_t part) {
        part_ = part;
        if (parts_.size() <= part) parts_.resize(part + 1);
    }
    void setColor(const Color& c) { color_ = c; }
    Mesh build() const { return Mesh(positions_, parts_, colors_); }

private:
    std::vector<Vector3> positions_;
    std::vector<Color> colors_;
    std::vector<std::vector<int>> parts_{1};
    size_t part_ = 0;
    Color color_ = Color::white();
};

Vector3 onCircle(int i, int segments, float radius, float y) {
    const float a = 2.0f * MathUtil::kPi * static_cast<float>(i) / static_cast<float>(segments);
    return {radius * std::cos(a), y, radius * std::sin(a)};
}

// A sphere of `radius` split at the equator, its halves pushed apart by `halfGap` (a capsule).
Mesh roundShape(int segments, int rings, float radius, float halfGap) {
    segments = std::max(3, segments);
    rings = std::max(2, rings + rings % 2); // even, so one ring sits on the equator
    ConvexBuilder b;
    // Each band of the upper half is lifted by halfGap, each band of the lower half lowered.
    auto point = [&](int i, int ring, float shift) {
        const float polar = MathUtil::kPi * static_cast<float>(ring) / static_cast<float>(rings);
        return onCircle(i, segments, radius * std::sin(polar), radius * std::cos(polar) + shift);
    };
    for (int r = 0; r < rings; ++r) {
        const float shift = r < rings / 2 ? halfGap : -halfGap;
        for (int i = 0; i < segments; ++i)
            b.quad(point(i, r, shift), point(i + 1, r, shift), point(i + 1, r + 1, shift),
                   point(i, r + 1, shift));
    }
    if (halfGap > 0)
        for (int i = 0; i < segments; ++i)
            b.quad(point(i, rings / 2, halfGap), point(i + 1, rings / 2, halfGap),
                   point(i + 1, rings / 2, -halfGap), point(i, rings / 2, -halfGap));
    return b.build();
}

} // namespace

Mesh Primitives::box() {
    ConvexBuilder b;
    const float h = 0.5f;
    for (int axis = 0; axis < 3; ++axis)
        for (float side : {-h, h}) {
            Vector3 n, u, v;
            n[axis] = side;
            u[(axis + 1) % 3] = h;
            v[(axis + 2) % 3] = h;
            b.quad(n - u - v, n + u - v, n + u + v, n - u + v);
        }
    return b.build();
}

Mesh Primitives::building() {
    ConvexBuilder b;
    const float h = 0.5f;
    const float eaves = h - kRoofBand;
    // Up to the eaves: the walls (and the floor), in the first material.
    constexpr unsigned kNoTop = 1u << 3;
    b.box({-h, -h, -h}, {h, eaves, h}, kNoTop);
    // Above them the roof, in the second: a darker band round the top of the walls, then the top.
    constexpr unsigned kNoBottom = 1u << 2;
    b.setPart(1);
    b.setColor(kRoofBandShade);
    b.box({-h, eaves, -h}, {h, h, h}, kNoBottom | (1u << 3));
    b.setColor(Color::white());
    b.quad({-h, h, -h}, {h, h, -h}, {h, h, h}, {-h, h, h});
    return b.build();
}

Mesh Primitives::sphere(int segments, int rings) {
    return roundShape(segments, rings, 0.5f, 0.0f);
}

Mesh Primitives::capsule(int segments, int rings) {
    return roundShape(segments, rings, 0.5f, 0.5f);
}

Mesh Primitives::cylinder(int segments) {
    segments = std::max(3, segments);
    ConvexBuilder b;
    const Vector3 top(0, 1, 0), bottom(0, -1, 0);
    for (int i = 0; i < segments; ++i) {
        const Vector3 t0 = onCircle(i, segments, 0.5f, 1), t1 = onCircle(i + 1, segments, 0.5f, 1);
        const Vector3 b0 = onCircle(i, segments, 0.5f, -1), b1 = onCircle(i + 1, segments, 0.5f, -1);
        b.quad(t0, t1, b1, b0);
        b.triangle(top, t0, t1);
        b.triangle(bottom, b1, b0);
    }
    return b.build();
}

Mesh Primitives::cone(int segments) {
    segments = std::max(3, segments);
    ConvexBuilder b;
    const Vector3 tip(0, 0.5f, 0), base(0, -0.5f, 0);
    for (int i = 0; i < segments; ++i) {
        const Vector3 p0 = onCircle(i, segments, 0.5f, -0.5f), p1 = onCircle(i + 1, segments, 0.5f, -0.5f);
        b.triangle(tip, p0, p1);
        b.triangle(base, p1, p0);
    }
    return b.build();
}

Mesh Primitives::plane() {
    // A grid rather than two triangles: fog is worked out at the vertices, and a ground plane
    // stretched over the whole level needs vertices along the way for it to fade evenly.
    const float h = 5.0f;
    const float cell = 2.0f * h / static_cast<float>(kPlaneCells);
    std::vector<Vector3> positions;
    std::vector<int> indices;
    for (int z = 0; z <= kPlaneCells; ++z)
        for (int x = 0; x <= kPlaneCells; ++x)
            positions.push_back({-h + cell * static_cast<float>(x), 0, -h + cell * static_cast<float>(z)});
    const int row = kPlaneCells + 1;
    for (int z = 0; z < kPlaneCells; ++z)
        for (int x = 0; x < kPlaneCells; ++x) {
            // Clockwise seen from above: -x-z, -x+z, +x+z, +x-z.
            const int a = z * row + x, b = (z + 1) * row + x, c = b + 1, d = a + 1;
            indices.insert(indices.end(), {a, b, c, a, c, d});
        }
    return Mesh(positions, {indices});
}

std::shared_ptr<const Mesh> Primitives::builtIn(std::string_view name) {
    static std::map<std::string, std::shared_ptr<const Mesh>, std::less<>> cache;
    if (auto it = cache.find(name); it != cache.end()) return it->second;
    Mesh (*make)() = nullptr;
    if (name == "Box")
        make = [] { return box(); };
    else if (name == "Building")
        make = [] { return building(); };
    else if (name == "Sphere")
        make = [] { return sphere(); };
    else if (name == "Capsule")
        make = [] { return capsule(); };
    else if (name == "Cylinder")
        make = [] { return cylinder(); };
    else if (name == "Cone")
        make = [] { return cone(); };
    else if (name == "Plane")
        make = [] { return plane(); };
    if (!make) return nullptr;
    auto mesh = std::make_shared<const Mesh>(make());
    cache.emplace(std::string(name), mesh);
    return mesh;
}

} // namespace engine
