/*
 * Defines each icon as a yes-or-no test on a point in a unit square, with y growing downwards, and
 * turns that test into a coverage mask by sampling. The shapes are built from a few helpers for
 * polygons, thick lines and rounded boxes. inside() picks the shape, and mask() calls it for every
 * sample, so a new icon needs its test there and its name in parse().
 */
#include "engine/ui/UiIcons.h"

#include "engine/core/MathUtil.h"
#include "engine/core/Vector2.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace engine {

namespace {

// Samples per pixel along each side: 16 samples give smooth edges.
constexpr int kSamples = 4;

// Counts the edges crossed by a ray going right from p; an odd count means inside, which also
// works for the notched outlines used here. The edge from the last corner to the first is covered
// because j starts at N - 1.
template <size_t N> bool inPolygon(const std::array<Vector2, N>& poly, Vector2 p) {
    bool in = false;
    for (size_t i = 0, j = N - 1; i < N; j = i++) {
        const Vector2 a = poly[i], b = poly[j];
        // A level edge fails the first test, so the division never meets a zero height. Comparing
        // with > at both ends counts a corner shared by two edges consistently.
        if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) in = !in;
    }
    return in;
}

// Projects p on the line and clamps to the segment, so beyond an end the distance is to that end
// point. The points a and b must differ, or the division is by zero.
float segmentDistance(Vector2 p, Vector2 a, Vector2 b) {
    const Vector2 ab = b - a;
    const float t = std::clamp(Vector2::dot(p - a, ab) / Vector2::dot(ab, ab), 0.0f, 1.0f);
    return (p - (a + ab * t)).length();
}

bool inRoundedRect(Vector2 p, float x0, float y0, float x1, float y1, float r) {
    // Finds the nearest point of the box shrunk by r; p is inside when it lies within r of it. The
    // radius may be at most half the shorter side, since clamp needs its limits in order.
    const float cx = std::clamp(p.x, x0 + r, x1 - r);
    const float cy = std::clamp(p.y, y0 + r, y1 - r);
    return (p - Vector2{cx, cy}).length() <= r && p.x >= x0 && p.x <= x1 && p.y >= y0 && p.y <= y1;
}

bool arrow(Vector2 p) {
    static const std::array<Vector2, 7> shape = {Vector2{0.5f, 0.06f}, {0.92f, 0.5f},  {0.65f, 0.5f},
                                                 {0.65f, 0.94f},       {0.35f, 0.94f}, {0.35f, 0.5f},
                                                 {0.08f, 0.5f}};
    return inPolygon(shape, p);
}

bool star(Vector2 p) {
    // The corners are computed once, on the first call. Even ones lie on the outer radius and odd
    // ones on the inner, 36 degrees apart. Starting at -90 degrees puts the first at the top, at
    // (0.5, 0.07).
    static const std::array<Vector2, 10> shape = [] {
        std::array<Vector2, 10> s{};
        const Vector2 centre{0.5f, 0.54f};
        for (int i = 0; i < 10; ++i) {
            const float radius = (i % 2 == 0) ? 0.47f : 0.47f * 0.382f;
            const float angle = (-90.0f + 36.0f * static_cast<float>(i)) * MathUtil::kDegToRad;
            s[static_cast<size_t>(i)] = centre + Vector2{std::cos(angle), std::sin(angle)} * radius;
        }
        return s;
    }();
    return inPolygon(shape, p);
}

bool lock(Vector2 p) {
    const Vector2 hole{0.5f, 0.64f};
    const bool keyhole =
        (p - hole).length() < 0.065f || (std::fabs(p.x - 0.5f) < 0.028f && p.y > hole.y && p.y < 0.8f);
    // The body is tested first, so a point in it is decided by the keyhole alone and does not
    // reach the shackle test.
    if (inRoundedRect(p, 0.17f, 0.44f, 0.83f, 0.93f, 0.07f)) return !keyhole;
    // The shackle: a half ring over the body, with short legs down into it.
    const Vector2 top{0.5f, 0.32f};
    const float d = (p - top).length();
    if (p.y <= top.y) return d <= 0.25f && d >= 0.15f;
    // The legs run from x 0.25 to 0.35 and from 0.65 to 0.75, just where the ring ends. They reach
    // to 0.46, a little below the body's top at 0.44, so no gap shows.
    return p.y < 0.46f && std::fabs(std::fabs(p.x - 0.5f) - 0.2f) <= 0.05f;
}

bool check(Vector2 p) {
    constexpr float kHalfWidth = 0.075f;
    const Vector2 a{0.14f, 0.52f}, b{0.4f, 0.78f}, c{0.88f, 0.24f};
    // Two thick strokes share the point b; measuring by distance rounds their ends and the joint.
    return segmentDistance(p, a, b) <= kHalfWidth || segmentDistance(p, b, c) <= kHalfWidth;
}

} // namespace

UiIcon UiIcons::parse(std::string_view name, bool* known) {
    UiIcon icon = UiIcon::None;
    bool ok = true;
    if (name == "Arrow")
        icon = UiIcon::Arrow;
    else if (name == "Star")
        icon = UiIcon::Star;
    else if (name == "Lock")
        icon = UiIcon::Lock;
    else if (name == "Check")
        icon = UiIcon::Check;
    else
        ok = name.empty();
    if (known) *known = ok;
    return icon;
}

bool UiIcons::inside(UiIcon icon, float x, float y) {
    const Vector2 p{x, y};
    switch (icon) {
    case UiIcon::Arrow:
        return arrow(p);
    case UiIcon::Star:
        return star(p);
    case UiIcon::Lock:
        return lock(p);
    case UiIcon::Check:
        return check(p);
    case UiIcon::None:
        break;
    }
    return false;
}

std::vector<uint8_t> UiIcons::mask(UiIcon icon) {
    if (icon == UiIcon::None) return {};
    // One byte per pixel, row by row from the top.
    std::vector<uint8_t> out(static_cast<size_t>(kSize) * kSize);
    constexpr float kStep = 1.0f / (kSize * kSamples);
    for (int py = 0; py < kSize; ++py)
        for (int px = 0; px < kSize; ++px) {
            int hits = 0;
            for (int sy = 0; sy < kSamples; ++sy)
                for (int sx = 0; sx < kSamples; ++sx)
                    hits += inside(icon, (static_cast<float>(px * kSamples + sx) + 0.5f) * kStep,
                                   (static_cast<float>(py * kSamples + sy) + 0.5f) * kStep);
            out[static_cast<size_t>(py) * kSize + static_cast<size_t>(px)] =
                static_cast<uint8_t>(hits * 255 / (kSamples * kSamples));
        }
    return out;
}

} // namespace engine
