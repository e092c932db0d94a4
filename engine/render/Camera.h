#pragma once
// A camera: where the scene is seen from. Of all enabled cameras the one with the highest depth
// draws (the first of equals). It also carries the look of the sky around it: a gradient from the
// horizon to the zenith, a ground colour below the horizon, and distance fog that fades the
// scenery into the sky.
//
// The picture is normally taken from the camera's object. A step that keeps the view clear (out
// of walls, above the ground) may set a view pose of its own instead: the object keeps the pose
// its own behaviour gave it, and only the picture (and whatever asks where the view is) moves.
#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Vector3.h"
#include "engine/render/Matrix4.h"

#include <optional>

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

    // Where the picture is taken from: the view pose when one is set, else the object's pose.
    Vector3 viewPosition() const;
    Quaternion viewRotation() const;
    // The axes of the view, for the sky and for sounds.
    Vector3 viewRight() const { return viewRotation() * Vector3::right(); }
    Vector3 viewUp() const { return viewRotation() * Vector3::up(); }
    Vector3 viewForward() const { return viewRotation() * Vector3::forward(); }
    void setViewPose(const Vector3& position, const Quaternion& rotation) {
        viewPose_ = {position, rotation};
    }
    void clearViewPose() { viewPose_.reset(); }
    bool hasViewPose() const { return viewPose_.has_value(); }

    Matrix4 viewMatrix() const;
    // Width over height of the picture; the drawable's shape at draw time.
    Matrix4 projectionMatrix(float aspect) const;
    // Where a world point lands on the picture: x and y in [0, 1] from the bottom left, z the
    // distance in front of the camera (negative behind it).
    Vector3 worldToViewportPoint(const Vector3& world, float aspect) const;

private:
    struct Pose {
        Vector3 position;
        Quaternion rotation;
    };
    std::optional<Pose> viewPose_;
};

} // namespace engine
