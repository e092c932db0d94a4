#include "game/input_camera/CameraCollision.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Time.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/reflect/Fields.h"
#include "engine/render/Camera.h"
#include "game/input_camera/FlightCam.h"

#include <algorithm>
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
}

void CameraCollision::onStart() {
    camera_ = get<engine::Camera>();
    if (!camera_)
        engine::Log::write("CameraCollision on '", object()->path(), "': no Camera on this object; it does nothing");
}

void CameraCollision::onDisable() {
    if (engine::Camera* c = camera_.get()) c->clearViewPose();
    shownDistance_ = -1.0f;
    lift_ = 0.0f;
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
    const Vector3 F = object()->position();
    const Quaternion freeRotation = object()->rotation();
    const float dt = time().deltaTime;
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

    // Out of walls: sweep from the bird to that place over the scenery.
    const Vector3 toCamera = D - B;
    freeDistance_ = toCamera.length();
    if (!(freeDistance_ > minDistance)) {
        // The follow camera itself sits this close: nothing can stand in between.
        shownDistance_ = freeDistance_;
        cam->setViewPose(D, freeRotation);
        return;
    }
    const Vector3 dir = toCamera / freeDistance_;
    float clear = freeDistance_;
    if (auto hit = physics.sphereCast(B, radius, dir, freeDistance_, PhysicsWorld::CastFilter::StaticOnly))
        clear = std::max(minDistance, hit->distance - kSkin);

    // In at once, back out smoothly.
    if (shownDistance_ < 0.0f || clear <= shownDistance_)
        shownDistance_ = clear;
    else
        shownDistance_ = easeTowards(shownDistance_, clear, ease, kSlowestEaseOut * dt);

    const Vector3 P = B + dir * shownDistance_;
    // Turned so that the bird stays where the follow camera had it in the picture.
    const Vector3 wasToBird = B - F;
    const Vector3 nowToBird = B - P;
    Quaternion R = freeRotation;
    if (wasToBird.length() > 1e-4f && nowToBird.length() > 1e-4f)
        R = Quaternion::fromToRotation(wasToBird, nowToBird) * freeRotation;
    cam->setViewPose(P, R);
}

} // namespace game
