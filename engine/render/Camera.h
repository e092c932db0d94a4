#pragma once
// A camera: where the scene is seen from. Of all enabled cameras the one with the highest depth
// draws (the first of equals). It also carries the look of the sky around it: a gradient from the
// horizon to the zenith, a ground colour below the horizon, and distance fog that fades the
// scenery into the sky.
#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/render/Matrix4.h"

namespace engine {

class Camera : public ComponentOf<Camera> {
public:
    // Vertical field of view, degrees.
    float fieldOfView = 60.0f;
    // Nearest and farthest distance drawn, world units.
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    float depth = 0.0f;
    Color skyTopColor{0.30f, 0.55f, 0.90f};
    Color skyHorizonColor{0.78f, 0.88f, 0.97f};
    Color groundColor{0.55f, 0.60f, 0.55f};
    bool fog = true;
    // Fog starts at this distance and hides everything beyond fogEnd, world units.
    float fogStart = 60.0f;
    float fogEnd = 600.0f;

    void describe(Fields& f) override;
    void onEnable() override;
    void onDisable() override;

    Matrix4 viewMatrix() const;
    // Width over height of the picture; the drawable's shape at draw time.
    Matrix4 projectionMatrix(float aspect) const;
    // Where a world point lands on the picture: x and y in [0, 1] from the bottom left, z the
    // distance in front of the camera (negative behind it).
    Vector3 worldToViewportPoint(const Vector3& world, float aspect) const;
};

} // namespace engine
