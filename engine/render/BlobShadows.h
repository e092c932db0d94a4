#pragma once
// The drop shadows of one frame as triangles: for every caster, a disc on the first surface below
// it, dark in the middle and fading to nothing at its rim (see ShadowCaster for how the disc
// changes with height). The disc lies in the plane of the surface found under the caster's centre;
// with followEdges, a ray down each spoke of the disc checks that the surface goes on that far, and
// where it does not (a roof's edge) the spoke is cut back to where it ends, so no shadow hangs
// over the street below.
#include "engine/core/Vector3.h"
#include "engine/render/SurfaceProbe.h"

#include <vector>

namespace engine {

class ShadowCaster;

class BlobShadows {
public:
    // Spokes of a disc; with the middle and two rings they make 3 * kSpokes triangles.
    static constexpr int kSpokes = 12;
    // Halvings of a spoke in search of the surface's edge.
    static constexpr int kEdgeSteps = 3;
    // The disc floats this far above its surface, units (the depth test then never loses it).
    static constexpr float kLift = 0.01f;
    // A spoke's ray that lands further than this from the disc's plane found another surface.
    static constexpr float kSameSurface = 0.15f;

    struct Vertex {
        Vector3 position;
        float opacity = 0.0f;
    };
    // What was found under one caster.
    struct Shadow {
        Vector3 centre;
        float height = 0.0f;
        float radius = 0.0f;
        float opacity = 0.0f;
    };

    // Adds the triangles of the shadow of `caster` (at `position`) to `out`. Nothing when the probe
    // finds no surface below within the caster's fadeHeight, or the shadow would be invisible.
    // Returns whether a shadow was added, and what it is in `shadow` when given.
    static bool add(const ShadowCaster& caster, const Vector3& position, const SurfaceProbe& probe,
                    std::vector<Vertex>& out, Shadow* shadow = nullptr);
};

} // namespace engine
