#include "game/input_camera/CameraCollision.h"

#include "engine/core/Log.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/reflect/Fields.h"
#include "engine/render/Camera.h"
#include "game/flight/BirdController.h"
#include "game/flight/Crash.h"
#include "game/input_camera/FlightCam.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace game {

using engine::PhysicsWorld;
using engine::Quaternion;
using engine::Vector3;

namespace {
// Rays and casts keep this much off the surfaces they find, so rounding never puts the camera on the
// far side of one.
constexpr float kSkin = 0.02f;
// Easing out never gets slower than this, units per second: the last bit of the way does not
// drag on.
constexpr float kSlowestEaseOut = 1.0f;

// From `current` towards a larger `target`, by the share `ease` of the gap, at least `least`.
float easeTowards(float current, float target, float ease, float least) {
    return std::min(target, current + std::max((target - current) * ease, least));
}
} // namespace

void CameraCollision::describe(engine::Fields& f) {
    f.field("Follow", Follow);
    f.field("radius", radius);
    f.field("clearance", clearance);
    f.field("easeOutSeconds", easeOutSeconds);
    f.field("minDistance", minDistance);
    f.field("frameTop", frameTop);
    f.field("frameBottom", frameBottom);
    f.field("headroom", headroom);
    f.field("steepestDip", steepestDip);
    f.field("highestView", highestView);
    f.field("crashDistance", crashDistance);
    f.field("crashElevation", crashElevation);
    f.field("crashEaseSeconds", crashEaseSeconds);
}

void CameraCollision::onStart() {
    camera_ = get<engine::Camera>();
    if (!camera_)
        engine::Log::write("CameraCollision on '", object()->path(),
                           "': no Camera on this object; it does nothing");
}

void CameraCollision::onDisable() {
    if (engine::Camera* c = camera_.get()) c->clearViewPose();
    shownDistance_ = -1.0f;
    lift_ = 0.0f;
    crashBlend_ = 0.0f;
}

engine::Object* CameraCollision::bird() const {
    if (engine::Object* b = Follow.get()) return b;
    const FlightCam* follow = get<FlightCam>();
    return follow ? follow->Follow.get() : nullptr;
}

void CameraCollision::onFrame() {
    engine::Camera* cam = camera_.get();
    const engine::Object* b = bird();
    if (!cam) return;
    if (!b) {
        cam->clearViewPose();
        return;
    }
    PhysicsWorld& physics = world().system<PhysicsWorld>();
    const Vector3 B = b->position();
    const float dt = time().deltaTime;
    const Vector3 F = overCrash(*b, lowered(B, object()->position()), dt);
    const Quaternion freeRotation = object()->rotation();
    // 1 - e^(-dt / T): the share of the way back out covered this frame, whatever the frame rate.
    const float ease = easeOutSeconds > 0.0f ? 1.0f - std::exp(-dt / easeOutSeconds) : 1.0f;

    // Above the ground: the surface under the camera, looked for from the bird's height down (from
    // higher up a ray could start inside a roof the camera is beside).
    const float top = std::max(B.y, F.y);
    float liftNeeded = 0.0f;
    if (auto under = physics.raycast({F.x, top, F.z}, -Vector3::up(), top - F.y + clearance,
                                     PhysicsWorld::CastFilter::StaticOnly))
        liftNeeded = std::max(0.0f, under->point.y + clearance - F.y);
    lift_ = liftNeeded >= lift_ || shownDistance_ < 0.0f
                ? liftNeeded
                : -easeTowards(-lift_, -liftNeeded, ease, kSlowestEaseOut * dt);
    const Vector3 D = F + Vector3(0.0f, lift_, 0.0f);

    // Out of walls: sweep from the bird to that place over the scenery. The sweep starts clear of
    // the surface the bird lies on (a crashed bird rests on the street, and a sphere started in it
    // stops at once).
    Vector3 from = B;
    if (auto floor = physics.raycast(B + Vector3(0.0f, radius, 0.0f), -Vector3::up(), 2.0f * radius,
                                     PhysicsWorld::CastFilter::StaticOnly))
        from.y = std::max(B.y, floor->point.y + radius + kSkin);
    const Vector3 toCamera = D - from;
    freeDistance_ = toCamera.length();
    if (!(freeDistance_ > minDistance)) {
        // The follow camera itself sits this close: nothing can stand in between.
        shownDistance_ = freeDistance_;
        cam->setViewPose(D, framed(D, keptOnBird(B, freeRotation, D), B, cam->fieldOfView));
        return;
    }
    Vector3 dir = toCamera / freeDistance_;
    auto clearAlong = [&](const Vector3& d) {
        auto hit = physics.sphereCast(from, radius, d, freeDistance_, PhysicsWorld::CastFilter::StaticOnly);
        if (hit && hit->distance <= kSkin) {
            // The sphere starts against a wall (the bird lies at its foot): a thin ray says how far
            // the view can go, keeping the sphere's radius off what it meets.
            auto ray = physics.raycast(from, d, freeDistance_, PhysicsWorld::CastFilter::StaticOnly);
            return ray ? std::max(0.0f, ray->distance - radius) : freeDistance_;
        }
        return hit ? hit->distance - kSkin : freeDistance_;
    };
    float clear = clearAlong(dir);
    if (clear < minDistance) {
        // No room straight back (the bird has its back to a wall): the view goes round to the
        // bird's side, or over it, whichever leaves the most room, rather than into the wall.
        const Vector3 back = dir;
        for (const Vector3& d : sideWays(back)) {
            const float room = clearAlong(d);
            if (room > clear + kSkin) {
                clear = room;
                dir = d;
            }
        }
        // Boxed in all round: no nearer than `minDistance` all the same.
        clear = std::max(clear, minDistance);
        shownDistance_ = clear;
    }

    // In at once, back out smoothly.
    if (shownDistance_ < 0.0f || clear <= shownDistance_)
        shownDistance_ = clear;
    else
        shownDistance_ = easeTowards(shownDistance_, clear, ease, kSlowestEaseOut * dt);

    const Vector3 P = from + dir * shownDistance_;
    Quaternion rotation = keptOnBird(B, freeRotation, P);
    // Over a crash the view looks at the bird itself: the follow camera turns slowly into its new
    // mode and would leave the tumbling bird at the picture's edge or out of it.
    if (crashBlend_ > 0.0f && (B - P).length() > kSkin)
        rotation = Quaternion::slerp(rotation, Quaternion::lookRotation(B - P, Vector3::up()), crashBlend_);
    cam->setViewPose(P, framed(P, rotation, B, cam->fieldOfView));
}

// Ways round the bird when straight back is blocked, nearest the way back first: turned 45 and 90
// degrees to either side, then raised 45 degrees, and the sides raised too.
std::array<Vector3, 7> CameraCollision::sideWays(const Vector3& back) {
    const Vector3 up = Vector3::up();
    auto turned = [&](float yaw, float rise) {
        Vector3 flat(back.x, 0.0f, back.z);
        if (!(flat.length() > kSkin)) flat = Vector3::forward();
        const Vector3 side = Quaternion::angleAxis(yaw, up) * flat.normalized();
        const float r = rise * engine::MathUtil::kDegToRad;
        return (side * std::cos(r) + up * std::sin(r)).normalized();
    };
    return {turned(45, 15), turned(-45, 15), turned(90, 15), turned(-90, 15),
            turned(0, 60),  turned(60, 45),  turned(-60, 45)};
}

// The follow camera's rotation turned so that the bird stays where the follow camera had it in the
// picture, seen from `P` instead of from where the follow camera stands.
Quaternion CameraCollision::keptOnBird(const Vector3& B, const Quaternion& freeRotation,
                                       const Vector3& P) const {
    const Vector3 wasToBird = B - object()->position();
    const Vector3 nowToBird = B - P;
    if (wasToBird.length() > 1e-4f && nowToBird.length() > 1e-4f)
        return Quaternion::fromToRotation(wasToBird, nowToBird) * freeRotation;
    return freeRotation;
}

Vector3 CameraCollision::lowered(const Vector3& B, const Vector3& F) const {
    const FlightCam* follow = get<FlightCam>();
    if (!follow || follow->inDynamicMode()) return F;
    const Vector3 fromBird = F - B;
    const float distance = fromBird.length();
    const Vector3 flat(fromBird.x, 0.0f, fromBird.z);
    const float highest = highestView * engine::MathUtil::kDegToRad;
    if (!(distance > kSkin) || std::asin(std::clamp(fromBird.y / distance, -1.0f, 1.0f)) <= highest) return F;
    // Straight above the bird the follow camera's heading says which side to come down on.
    Vector3 side = flat.length() > kSkin ? flat.normalized() : -(object()->rotation() * Vector3::forward());
    side.y = 0.0f;
    side = side.normalized();
    return B + side * (distance * std::cos(highest)) + Vector3(0.0f, distance * std::sin(highest), 0.0f);
}

// While the bird has crashed, the place behind and above it the view rises to, blended in and out.
Vector3 CameraCollision::overCrash(const engine::Object& b, const Vector3& F, float dt) {
    const BirdController* ctrl = b.get<BirdController>();
    const bool crashed = ctrl && dynamic_cast<const Crash*>(ctrl->currentState()) != nullptr;
    const float ease = crashEaseSeconds > 0.0f ? 1.0f - std::exp(-dt / crashEaseSeconds) : 1.0f;
    crashBlend_ += ((crashed ? 1.0f : 0.0f) - crashBlend_) * ease;
    if (crashBlend_ < 1e-3f) {
        crashBlend_ = 0.0f;
        return F;
    }
    // Behind the heading the follow camera keeps through the crash (the flight's, before it).
    const FlightCam* follow = get<FlightCam>();
    Vector3 heading = follow ? follow->heading() : Vector3::zero();
    if (!(heading.length() > kSkin)) {
        const Vector3 away = b.position() - F;
        heading = Vector3(away.x, 0.0f, away.z);
    }
    if (!(heading.length() > kSkin)) heading = Vector3::forward();
    heading = heading.normalized();
    const float e = crashElevation * engine::MathUtil::kDegToRad;
    const Vector3 raised = b.position() - heading * (crashDistance * std::cos(e)) +
                           Vector3(0.0f, crashDistance * std::sin(e), 0.0f);
    return Vector3::lerp(F, raised, crashBlend_);
}

Quaternion CameraCollision::framed(const Vector3& from, const Quaternion& rotation, const Vector3& B,
                                   float fieldOfView) const {
    // Heights in the picture as angles above the middle of the view, radians.
    const Quaternion toView = rotation.inverse();
    const Vector3 bird = toView * (B - from);
    const Vector3 room = toView * (B + Vector3(0.0f, headroom, 0.0f) - from);
    if (!(bird.z > kSkin) || !(room.z > kSkin)) return rotation;
    const float halfHeight = std::tan(0.5f * fieldOfView * engine::MathUtil::kDegToRad);
    const float top = std::atan((2.0f * frameTop - 1.0f) * halfHeight);
    const float bottom = std::atan((2.0f * frameBottom - 1.0f) * halfHeight);
    const float birdAt = std::atan2(bird.y, bird.z);
    const float roomAt = std::atan2(room.y, room.z);
    const Vector3 forward = rotation * Vector3::forward();
    const float dip = std::asin(std::clamp(-forward.y, -1.0f, 1.0f));
    // Raising the view by an angle lowers everything in the picture by as much.
    float raise = std::max({0.0f, roomAt - top, dip - steepestDip * engine::MathUtil::kDegToRad});
    // The bird never drops out of the band; below it, the view is lowered instead.
    raise = std::min(raise, birdAt - bottom);
    if (std::fabs(raise) < 1e-5f) return rotation;
    // About the view's own right axis a positive angle lowers the view.
    return Quaternion::angleAxis(-raise * engine::MathUtil::kRadToDeg, rotation * Vector3::right()) *
           rotation;
}

} // namespace game
