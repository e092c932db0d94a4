#include "engine/render/BlobShadows.h"

#include "engine/core/MathUtil.h"
#include "engine/render/ShadowCaster.h"

#include <array>
#include <cmath>

namespace engine {

namespace {

// Two unit vectors across the plane with normal `n` (which must be unit length).
void planeAxes(const Vector3& n, Vector3& u, Vector3& v) {
    const Vector3 helper = std::fabs(n.y) < 0.9f ? Vector3::up() : Vector3::forward();
    u = Vector3::cross(helper, n).normalized();
    v = Vector3::cross(n, u);
}

} // namespace

bool BlobShadows::add(const ShadowCaster& caster, const Vector3& position, const SurfaceProbe& probe,
                      std::vector<Vertex>& out, Shadow* shadow) {
    if (!probe || !(caster.fadeHeight > 0.0f)) return false;
    const auto below = probe(position, caster.fadeHeight);
    if (!below) return false;
    const float height = position.y - below->point.y;
    const float alpha = caster.opacityAt(height);
    const float r = caster.radiusAt(height);
    if (!(alpha > 0.002f) || !(r > 0.0f)) return false;
    const float core = caster.coreRadiusAt(height);
    Vector3 n = below->normal.normalized();
    if (n == Vector3::zero()) n = Vector3::up();
    const Vector3 centre = below->point + n * kLift;
    Vector3 u, v;
    planeAxes(n, u, v);

    // Whether the surface under the point `d` along a spoke is the disc's own surface.
    const bool slopes = std::fabs(n.y) < 0.2f; // a wall-like surface: no edge search
    auto onSurface = [&](const Vector3& dir, float d) {
        const Vector3 p = below->point + dir * d;
        // From the caster's height straight down to a little below the plane.
        const Vector3 from(p.x, std::max(position.y, p.y + kSameSurface), p.z);
        const auto hit = probe(from, from.y - p.y + kSameSurface * 2.0f);
        return hit && std::fabs(hit->point.y - p.y) < kSameSurface;
    };

    // How far each spoke reaches: the whole radius, or to where the surface ends.
    std::array<float, kSpokes> reach{};
    std::array<Vector3, kSpokes> dirs{};
    for (int k = 0; k < kSpokes; ++k) {
        const float a = 2.0f * MathUtil::kPi * static_cast<float>(k) / kSpokes;
        dirs[k] = u * std::cos(a) + v * std::sin(a);
        reach[k] = r;
        if (!caster.followEdges || slopes || onSurface(dirs[k], r)) continue;
        float lo = 0.0f, hi = r;
        for (int step = 0; step < kEdgeSteps; ++step) {
            const float mid = 0.5f * (lo + hi);
            (onSurface(dirs[k], mid) ? lo : hi) = mid;
        }
        reach[k] = lo;
    }

    // The opacity at distance d from the middle: full in the core, fading to 0 at the rim.
    auto opacityAt = [&](float d) {
        if (d <= core) return alpha;
        return r > core ? alpha * MathUtil::clamp01((r - d) / (r - core)) : 0.0f;
    };
    auto ringPoint = [&](int k, float d) { return Vertex{centre + dirs[k] * d, opacityAt(d)}; };
    const Vertex middle{centre, alpha};
    // A fan in the core, then a band out to the rim (drawn from both sides: no winding to keep).
    for (int k = 0; k < kSpokes; ++k) {
        const int k1 = (k + 1) % kSpokes;
        const float in0 = std::min(core, reach[k]), in1 = std::min(core, reach[k1]);
        const Vertex a0 = ringPoint(k, in0), a1 = ringPoint(k1, in1);
        const Vertex b0 = ringPoint(k, reach[k]), b1 = ringPoint(k1, reach[k1]);
        out.insert(out.end(), {middle, a1, a0});
        out.insert(out.end(), {a0, a1, b1});
        out.insert(out.end(), {a0, b1, b0});
    }
    if (shadow) *shadow = {centre, height, r, alpha};
    return true;
}

} // namespace engine
