#pragma once
// The follow camera on the level's game camera. Once per physics step it places itself behind the
// bird. While the bird stands, takes off, hovers or crashes it sits behind the bird's flattened
// heading; in steady forward flight it rides on the bird's own recent flight path: where the trail
// of the last 50 recorded positions enters a sphere around the bird, the camera sits on the line
// from there through the bird, so turns swing it along the path actually flown. Two input values
// orbit it around the bird, the field of view widens with speed, and every mode change eases the
// camera into the new mode over one second.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Vector2.h"
#include "engine/core/Vector3.h"

#include <array>
#include <memory>

namespace engine {
class Camera;
class Object;
class RigidBody;
} // namespace engine

namespace game {

class BirdController;
class FloatValue;

class FlightCam : public engine::ComponentOf<FlightCam> {
public:
    // Slots in the trail ring buffers.
    static constexpr int trajectoryControlPointCount = 50;
    // The averaging window reaches this many slots back from the newest one (26 slots in all).
    static constexpr int dampYWindow = 25;
    // In steady flight a trail point is recorded only while the bird is faster than this, units/s.
    static constexpr float updateAtVelocity = 1.0f;

    // The bird.
    engine::Ref<engine::Object> Follow;
    // Vertical field of view at rest and at the bird's top speed, degrees.
    float fovMin = 55.0f;
    float fovMax = 80.0f;
    // Time scale of the field-of-view easing while following, seconds.
    float followspeed = 0.001f;
    // Orbit rates, degrees added per physics step (yaw about world up, pitch about the bird's right).
    std::shared_ptr<FloatValue> OrbitX;
    std::shared_ptr<FloatValue> OrbitY;
    // Signed distance of the camera along its viewing line through the bird, and its height above
    // the bird before the orbit turns it.
    std::shared_ptr<FloatValue> OffsetZ;
    std::shared_ptr<FloatValue> OffsetY;

    void describe(engine::Fields& f) override;
    void onStart() override;
    void onPhysicsStep() override;

    // Puts the orbit back behind the bird (the camera-reset key): the orbit angles return to 0, and
    // the camera swings back with its usual easing from the next step on.
    void resetOrbit() { userLineOfVisionAngles = {}; }
    // The accumulated orbit angles, degrees (x: yaw, y: pitch).
    const engine::Vector2& orbitAngles() const { return userLineOfVisionAngles; }
    // The flat heading the follow mode sits behind (kept through crashes and steep noses).
    const engine::Vector3& heading() const { return heading_; }

    // Read-outs for tools and tests.
    float blendWeight() const { return transitionLerp; }
    bool inDynamicMode() const { return isDynamicCam; }
    int trailWriteIndex() const { return currentTrajectorIndex; }
    // The target and look-at points of the latest placement.
    const engine::Vector3& targetPoint() const { return target_; }
    const engine::Vector3& lookAtPoint() const { return lookAt_; }

private:
    static constexpr int kWindowCount = dampYWindow + 1;

    void findBird();
    engine::Vector3 birdVelocity() const;
    float speedRatio(float speed) const;
    void record(const engine::Object& bird, const engine::Vector3& velocity);
    void advance();
    void stepDynamic(const engine::Object& bird);
    void stepFollow(const engine::Object& bird);
    engine::Vector3 followHeading(const engine::Object& bird);
    void place(const engine::Object& bird);

    std::array<engine::Vector3, trajectoryControlPointCount> trajectoryPositions{};
    std::array<engine::Vector3, trajectoryControlPointCount> trajectoryVelocities{};
    // Recorded with the rest of the trail; no step reads it.
    std::array<engine::Quaternion, trajectoryControlPointCount> trajectoryRotations{};
    int currentTrajectorIndex = 0;
    engine::Vector2 userLineOfVisionAngles;
    engine::Vector3 originalOffset;
    engine::Quaternion originalRotOffset;
    float maxBodySpeed = 0.0f;
    float r = 0.0f;
    engine::Ref<engine::RigidBody> followBody;
    engine::Ref<BirdController> followCtrl;
    engine::Ref<engine::Camera> cam;
    float transitionLerp = 0.0f;
    bool isDynamicCam = false;

    // The target and look-at points, kept from step to step: a steady-flight step whose trail
    // never enters the sphere (right after start, or while the bird barely moves) places the
    // camera from the previous step's points.
    engine::Vector3 target_;
    engine::Vector3 lookAt_;
    // The flat heading the follow mode sits behind, kept through crashes and steep noses.
    engine::Vector3 heading_;
    // Start found a bird to follow; without one the camera stays where it was placed.
    bool following_ = false;
};

} // namespace game
