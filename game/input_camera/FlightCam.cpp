#include "game/input_camera/FlightCam.h"

#include "engine/core/Log.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/physics/RigidBody.h"
#include "engine/reflect/Fields.h"
#include "engine/render/Camera.h"
#include "game/flight/BirdController.h"
#include "game/flight/Crash.h"
#include "game/flight/FlightProfile.h"
#include "game/flight/FloatValue.h"

#include <cmath>

namespace game {

using engine::MathUtil;
using engine::Object;
using engine::Quaternion;
using engine::Vector3;

namespace {

constexpr int kSlots = FlightCam::trajectoryControlPointCount;

// The follow mode keeps its heading while the bird's flattened nose is shorter than this: the nose
// more than 60 degrees from the horizon.
constexpr float kSteepestHeldNose = 0.5f;

int wrapSlot(int i) {
    return ((i % kSlots) + kSlots) % kSlots;
}

// An input that is not wired reads as 0.
float valueOf(const std::shared_ptr<FloatValue>& v) {
    return v ? v->Value : 0.0f;
}

} // namespace

void FlightCam::describe(engine::Fields& f) {
    f.field("Follow", Follow);
    f.field("fovMin", fovMin);
    f.field("fovMax", fovMax);
    f.field("followspeed", followspeed);
    f.field("OrbitX", OrbitX);
    f.field("OrbitY", OrbitY);
    f.field("OffsetZ", OffsetZ);
    f.field("OffsetY", OffsetY);
}

void FlightCam::onStart() {
    Object* bird = Follow.get();
    if (!bird) {
        engine::Log::write("FlightCam on '", object()->path(),
                           "': Follow is not set; the camera stays where it is");
        return;
    }
    const Quaternion birdRotation = bird->rotation();
    trajectoryPositions.fill(bird->position());
    trajectoryRotations.fill(birdRotation);
    trajectoryVelocities.fill(Vector3::zero());
    currentTrajectorIndex = 0;

    originalOffset = birdRotation.inverse() * (object()->position() - bird->position());
    originalRotOffset = birdRotation.inverse() * object()->rotation();
    r = originalOffset.length();

    cam = get<engine::Camera>();
    const BirdController* ctrl = bird->get<BirdController>();
    if (ctrl && ctrl->Profile) {
        maxBodySpeed = ctrl->Profile->SpeedLimit;
    } else {
        maxBodySpeed = FlightProfile().SpeedLimit;
        engine::Log::write(
            "FlightCam on '", object()->path(), "': '", bird->path(),
            "' has no BirdController with a profile; the field of view is scaled to a top speed of ",
            maxBodySpeed);
    }
    findBird();

    heading_ = Vector3(bird->forward().x, 0.0f, bird->forward().z).normalized();
    // Until a step finds its own points, the camera keeps looking at the bird from where it stands.
    target_ = object()->position();
    lookAt_ = bird->position();
    following_ = true;
}

void FlightCam::onPhysicsStep() {
    const Object* bird = Follow.get();
    if (!following_ || !bird) return;

    userLineOfVisionAngles.x += valueOf(OrbitX);
    userLineOfVisionAngles.y += valueOf(OrbitY);
    transitionLerp = MathUtil::clamp01(transitionLerp + time().fixedDeltaTime);
    findBird();

    const BirdController* ctrl = followCtrl.get();
    if (!ctrl || ctrl->isSteadyFlight()) {
        stepDynamic(*bird);
    } else {
        stepFollow(*bird);
    }
    place(*bird);
}

// A rebuilt bird keeps being followed: body and controller are looked up again while missing.
void FlightCam::findBird() {
    const Object* bird = Follow.get();
    if (!bird) return;
    if (!followBody) followBody = bird->get<engine::RigidBody>();
    if (!followCtrl) {
        BirdController* ctrl = bird->getInChildren<BirdController>();
        followCtrl = ctrl ? ctrl : bird->getInParent<BirdController>();
    }
}

// A bird without a rigid body counts as standing still.
Vector3 FlightCam::birdVelocity() const {
    const engine::RigidBody* body = followBody.get();
    return body ? body->velocity() : Vector3::zero();
}

float FlightCam::speedRatio(float speed) const {
    return maxBodySpeed > 0.0f ? speed / maxBodySpeed : 1.0f;
}

void FlightCam::record(const Object& bird, const Vector3& velocity) {
    trajectoryPositions[currentTrajectorIndex] = bird.position();
    trajectoryRotations[currentTrajectorIndex] = bird.rotation();
    trajectoryVelocities[currentTrajectorIndex] = velocity;
}

void FlightCam::advance() {
    currentTrajectorIndex = wrapSlot(currentTrajectorIndex + 1);
}

// Steady flight: the camera rides on the trail where it enters the sphere of radius r around the bird.
void FlightCam::stepDynamic(const Object& bird) {
    followHeading(bird);
    const Vector3 v = birdVelocity();
    const bool recording = v.length() > updateAtVelocity;
    if (recording) record(bird, v);

    // The lowest slot whose segment enters the sphere wins; the segment from the newest slot back
    // to the oldest is no part of the path.
    const Vector3 B = bird.position();
    bool found = false;
    Vector3 P0;
    Vector3 u;
    float t = 0.0f;
    for (int j = 0; j < kSlots && !found; ++j) {
        if (j == currentTrajectorIndex) continue;
        const Vector3& p0 = trajectoryPositions[j];
        const Vector3 s = trajectoryPositions[wrapSlot(j + 1)] - p0;
        const float len = s.length();
        if (!(len > MathUtil::kSmallest)) continue;
        const Vector3 dir = s / len;
        const float d = Vector3::dot(p0 - B, dir);
        const Vector3 C = p0 - dir * d;
        const float q = (C - B).length();
        if (!(q < r)) continue;
        const float h = std::sqrt(r * r - q * q);
        if (!(h <= -d)) continue;
        const float entry = -d - h;
        if (!(entry > 0.0f && entry < len)) continue;
        found = true;
        P0 = p0;
        u = dir;
        t = entry;
    }

    if (found) {
        Vector3 T = P0 + u * t + bird.rotation() * Vector3(0.0f, originalOffset.y, 0.0f);

        // The mean recent flight direction, height and speed over the newest 26 slots.
        Vector3 A;
        float Y = 0.0f;
        float S = 0.0f;
        for (int i = 0; i < kWindowCount; ++i) {
            const int k = wrapSlot(currentTrajectorIndex - dampYWindow + i);
            A += (trajectoryPositions[k] - trajectoryPositions[wrapSlot(k - 1)]).normalized();
            Y += trajectoryPositions[k].y;
            S += trajectoryVelocities[k].length();
        }
        if (A.length() > MathUtil::kSmallest) A = A.normalized();
        T.y = MathUtil::lerp(T.y, Y / kWindowCount, 0.1f);

        if (engine::Camera* c = cam.get()) {
            const float a = S / kWindowCount;
            const float F = MathUtil::lerp(fovMin, fovMax, speedRatio(a));
            c->fieldOfView = MathUtil::lerp(c->fieldOfView, F, a * transitionLerp);
        }
        target_ = T;
        lookAt_ = T - A * valueOf(OffsetZ);
    }

    if (recording) advance();
    if (!isDynamicCam) {
        isDynamicCam = true;
        transitionLerp = 0.0f;
    }
}

// The heading the follow mode sits behind. The bird's flattened nose while it points no steeper
// than 60 degrees from the horizon; a crashed bird (its body riding on the tumbling ragdoll) and a
// nose near the vertical keep the last such heading, so the camera stays behind the bird and level
// with it instead of swinging over the top and looking down.
Vector3 FlightCam::followHeading(const Object& bird) {
    Vector3 f = bird.forward();
    f.y = 0.0f;
    const BirdController* ctrl = followCtrl.get();
    const bool crashed = ctrl && dynamic_cast<const Crash*>(ctrl->currentState()) != nullptr;
    if (!crashed && f.length() > kSteepestHeldNose) heading_ = f.normalized();
    return heading_.length() > 0.0f ? heading_ : f.normalized();
}

// Standing, taking off, hovering, crashed or not moving forward: behind the bird's flat heading.
void FlightCam::stepFollow(const Object& bird) {
    const Vector3 f = followHeading(bird);
    lookAt_ = bird.position();
    target_ = bird.position() + f * valueOf(OffsetZ) + Vector3(0.0f, valueOf(OffsetY), 0.0f);

    const Vector3 v = birdVelocity();
    record(bird, v);
    advance();

    if (engine::Camera* c = cam.get()) {
        const float F = MathUtil::lerp(fovMin, fovMax, speedRatio(v.length()));
        c->fieldOfView = MathUtil::lerp(c->fieldOfView, F, time().fixedDeltaTime / followspeed);
    }
    if (isDynamicCam) {
        isDynamicCam = false;
        transitionLerp = 0.0f;
    }
}

// Both modes: on the line from the target through the bird, orbited, eased by the blend weight.
void FlightCam::place(const Object& bird) {
    const Vector3 B = bird.position();
    const float offsetY = valueOf(OffsetY);
    const Vector3 N = (B - target_).normalized();
    // The pitch about the bird's right axis is applied first, then the yaw about world up.
    const Quaternion O = Quaternion::angleAxis(userLineOfVisionAngles.x, Vector3::up()) *
                         Quaternion::angleAxis(userLineOfVisionAngles.y, bird.right());
    const Vector3 D = B + O * (Vector3(0.0f, offsetY, 0.0f) + N * valueOf(OffsetZ));

    Object& self = *object();
    const Vector3 position = Vector3::lerp(self.position(), D, transitionLerp * 0.6f);
    const Vector3 W = (lookAt_ - position).normalized();
    // The start offset between camera and bird acts in the look frame.
    const Quaternion R = Quaternion::lookRotation(W, Vector3::up()) * originalRotOffset;
    self.setPose(position, Quaternion::slerp(self.rotation(), R, transitionLerp * transitionLerp));
}

} // namespace game
