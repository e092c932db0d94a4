#pragma once
// Keeps the view clear of the town, as a step of its own after the follow camera has placed itself.
// The follow camera's pose is left exactly as it placed it (its next step starts from there); this
// step only moves where the picture is taken from, through the camera's view pose:
//
//  0. Not too high: while the bird is not in steady flight (it stands, hovers, takes off, has
//     crashed), a camera orbited up over it is brought down the sphere around the bird to at most
//     `highestView` degrees above it, so the view shows the town around the bird, not only the roof
//     under it.
//  0b. Over a crash: while the bird has crashed (the ragdoll tumbling, then the bird righting
//     itself) the view rises to `crashDistance` behind the bird's heading and `crashElevation`
//     degrees above it, easing there and back over about `crashEaseSeconds`, so the lying bird is
//     seen from behind and above rather than from the street's surface or the kerb beside it.
//  1. Above the ground: where the camera has sunk below the surface under it (orbited down, or
//     beside a roof it dipped under), it is lifted to `clearance` above that surface.
//  2. Out of walls: a sphere of `radius` is swept from the bird to that place over the scenery
//     alone (the bird and other moving bodies are looked past); where it first touches a wall or
//     a roof, the camera stops, in front of it. The line from the bird to the camera is therefore
//     free of scenery: the bird never disappears behind a building. Where there is not even
//     `minDistance` of room straight back (the bird has its back to a wall), the view goes round to
//     the bird's side or over it, wherever there is the most room, and never into the wall.
//  3. Smoothly: the camera moves in at once (it is never drawn inside a wall), and eases back out,
//     and down again, over about `easeOutSeconds` when the obstacle is gone.
//
//  4. Framed: the view is turned about its own right axis, as little as it takes, so that the room
//     `headroom` above the bird (where the arrow rides) is no higher in the picture than
//     `frameTop` (the clock and the score sit above that), the bird no lower than `frameBottom`,
//     and, while the bird stays in that band, the view looks down no steeper than `steepestDip`
//     (a camera raised over a roof shows the town beyond it, not only the roof).
//
// The camera keeps pointing where the follow camera pointed it, turned just enough to keep the bird
// where it was in the picture, then framed. With time stopped (a time scale of 0) nothing moves.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Vector3.h"

#include <array>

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
    // The band of the picture the bird is kept in, as shares of its height from the bottom edge:
    // the point `headroom` units above the bird no higher than `frameTop`, the bird no lower than
    // `frameBottom`.
    float frameTop = 0.78f;
    float frameBottom = 0.2f;
    float headroom = 0.45f;
    // The steepest the view looks down while the bird stays in the band, degrees.
    float steepestDip = 30.0f;
    // Outside steady flight the view stands no higher than this above the bird, degrees of
    // elevation seen from the bird.
    float highestView = 35.0f;
    // Where the view stands while the bird has crashed: units from the bird, degrees above it,
    // and the time constant of easing there and back, seconds.
    float crashDistance = 2.0f;
    float crashElevation = 28.0f;
    float crashEaseSeconds = 0.3f;

    void describe(engine::Fields& f) override;
    void onStart() override;
    void onFrame() override;
    void onDisable() override;

    // Read-outs for tools and tests: how far the view stands from the bird, and how far the
    // follow camera put it; the height it is lifted by.
    float shownDistance() const { return shownDistance_; }
    float freeDistance() const { return freeDistance_; }
    float lift() const { return lift_; }
    // How far the view has risen to its place over a crash, 0 to 1.
    float crashBlend() const { return crashBlend_; }

private:
    engine::Object* bird() const;
    static std::array<engine::Vector3, 7> sideWays(const engine::Vector3& back);
    engine::Quaternion keptOnBird(const engine::Vector3& bird, const engine::Quaternion& freeRotation,
                                  const engine::Vector3& from) const;
    engine::Vector3 lowered(const engine::Vector3& bird, const engine::Vector3& followPlace) const;
    engine::Vector3 overCrash(const engine::Object& bird, const engine::Vector3& followPlace, float dt);
    engine::Quaternion framed(const engine::Vector3& from, const engine::Quaternion& rotation,
                              const engine::Vector3& bird, float fieldOfView) const;

    engine::Ref<engine::Camera> camera_;
    // The eased state: the lift above the follow camera's place and the distance along the line
    // from the bird; negative distance means "not placed yet" (the first frame takes the target).
    float lift_ = 0.0f;
    float shownDistance_ = -1.0f;
    float freeDistance_ = 0.0f;
    float crashBlend_ = 0.0f;
};

} // namespace game
