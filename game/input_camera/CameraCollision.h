#pragma once
// Keeps the view clear of the town, as a step of its own after the follow camera has placed itself.
// The follow camera's pose is left exactly as it placed it (its next step starts from there); this
// step only moves where the picture is taken from, through the camera's view pose:
//
//  1. Above the ground: where the camera has sunk below the surface under it (orbited down, or
//     beside a roof it dipped under), it is lifted to `clearance` above that surface.
//  2. Out of walls: a sphere of `radius` is swept from the bird to that place over the scenery
//     alone (the bird and other moving bodies are looked past); where it first touches a wall or
//     a roof, the camera stops, in front of it. The line from the bird to the camera is therefore
//     free of scenery: the bird never disappears behind a building.
//  3. Smoothly: the camera moves in at once (it is never drawn inside a wall), and eases back out,
//     and down again, over about `easeOutSeconds` when the obstacle is gone.
//
// The camera keeps pointing where the follow camera pointed it, turned just enough to keep the bird
// where it was in the picture. With time stopped (a time scale of 0) nothing moves.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Vector3.h"

namespace engine {
class Camera;
class Object;
} // namespace engine

namespace game {

class CameraCollision : public engine::ComponentOf<CameraCollision> {
public:
    // The bird; when not set, the one the follow camera on this object follows.
    engine::Ref<engine::Object> Follow;
    // Radius of the swept sphere: how far the camera keeps from walls and roofs, units.
    float radius = 0.35f;
    // Height the camera keeps above the surface under it, units.
    float clearance = 0.6f;
    // Time constant of easing back out once the way is clear, seconds (about 95 % of the way in
    // three of them; never slower than a unit a second).
    float easeOutSeconds = 0.35f;
    // The camera never comes nearer the bird than this, even when a wall is closer, units.
    float minDistance = 0.5f;

    void describe(engine::Fields& f) override;
    void onStart() override;
    void onFrame() override;
    void onDisable() override;

    // Read-outs for tools and tests: how far the view stands from the bird, and how far the
    // follow camera put it; the height it is lifted by.
    float shownDistance() const { return shownDistance_; }
    float freeDistance() const { return freeDistance_; }
    float lift() const { return lift_; }

private:
    engine::Object* bird() const;

    engine::Ref<engine::Camera> camera_;
    // The eased state: the lift above the follow camera's place and the distance along the line
    // from the bird; negative distance means "not placed yet" (the first frame takes the target).
    float lift_ = 0.0f;
    float shownDistance_ = -1.0f;
    float freeDistance_ = 0.0f;
};

} // namespace game
