#include "game/flight/Flying.h"

#include "engine/core/MathUtil.h"
#include "engine/core/Object.h"
#include "engine/physics/RigidBody.h"
#include "game/flight/BirdController.h"
#include "game/flight/Crash.h"
#include "game/flight/FlightProfile.h"
#include "game/flight/FloatValue.h"
#include "game/flight/NoseDive.h"
#include "game/flight/Standing.h"
#include "game/flight/StationaryFlight.h"

#include <algorithm>

namespace game {

using engine::MathUtil;
using engine::Vector3;

namespace {
// The lift's share of the profile's coefficient. Negative: a path running below the wings (its
// dot with the wings' up negative) is what lifts the bird along cross(path, right).
constexpr float kLiftScale = -0.6f;
} // namespace

Flying::Flying(BirdController& controller, engine::Ref<FlightListener> perch)
    : CrashAwareBirdState(controller, perch) {}

void Flying::update() {
    const FlightProfile& p = profile();
    const engine::Object& bird = *ctrlRef->object();
    // Timers: how long rush has been held, and time since the state began.
    noseDiveTimer += deltaTime();
    newInputTimer += deltaTime();
    // Torques that steer towards the attitude the stick asks for.
    calculateNewTorques();
    // The animator follows the inputs.
    updateAnimatorParameters();
    // Pitch, most of the yaw and roll about the bird's own axes.
    body->addRelativeTorque({pitchTorque, (1.0f - shareApplyYawToWorldUp) * yawTorque, rollTorque});
    // The rest of the yaw about world up, so a banked bird still turns about the vertical.
    body->addTorque({0.0f, shareApplyYawToWorldUp * yawTorque, 0.0f});
    // The bird's axes in world space.
    const Axes a = axes();
    // How far the wings are spread for gliding.
    const float glide = animatorFloat("NormalizedGlideArea");
    // The wing stroke's force.
    const Vector3 flap = calculateFlapForce();
    // Drag along each of the bird's axes.
    const Vector3 v = body->velocity();
    const Vector3 dragForce = drag(a, v, glide);
    // Travelling forward: position + v lies on the nose's side of the plane through the bird.
    const Vector3 position = bird.position();
    const bool forward = Vector3::dot(a.fwd, v) > 0.0f;
    // Lift grows with the square of the speed, the angle of the path below the wings and the
    // wing spread; flying backwards gives none.
    Vector3 lift;
    if (v.length() > MathUtil::kSmallest) {
        const Vector3 dir = v.normalized();
        const float k = p.LiftCoefficient * kLiftScale * v.sqrLength() * BirdController::angleOfAttack *
                        Vector3::dot(dir, a.up) * MathUtil::clamp01(Vector3::dot(dir, a.fwd));
        lift = Vector3::cross(dir, a.right) * k * glide;
    }
    // Drag acts at the bird's centre.
    body->addForceAtPosition(dragForce, position);
    // Flap force and lift act at the offset, mirrored along the nose when flying backwards.
    const float s = forward ? 1.0f : -1.0f;
    body->addForceAtPosition(flap + lift,
                             position + a.up * p.ApplyForcesAt.y + a.fwd * (s * p.ApplyForcesAt.z));
    // The forces above act afterwards, in the coming simulation step.
    body->setVelocity(Vector3::clampLength(body->velocity(), p.SpeedLimit));
}

Flying::Axes Flying::axes() const {
    const engine::Quaternion rotation = ctrlRef->object()->rotation();
    return {(rotation * Vector3::up()).normalized(), (rotation * Vector3::right()).normalized(),
            (rotation * Vector3::forward()).normalized()};
}

Vector3 Flying::drag(const Axes& a, const Vector3& v, float glide) const {
    const Vector3& c = profile().DragCoefficients;
    const Vector3 upDrag =
        Vector3::dot(v, a.fwd) > 0.0f ? -(glide * c.y) * Vector3::project(v, a.up) : Vector3::zero();
    const Vector3 forwardDrag = -c.z * Vector3::project(v, a.fwd);
    const Vector3 sideDrag = -c.x * Vector3::project(v, a.right);
    return upDrag + forwardDrag + sideDrag;
}

Flying::Attitude Flying::attitude() const {
    const engine::Object& bird = *ctrlRef->object();
    const Vector3 fwd = bird.forward();
    const Vector3 flatFwd = Vector3::projectOnPlane(fwd, Vector3::up()).normalized();
    const Vector3 flatRight = Vector3::projectOnPlane(bird.right(), Vector3::up()).normalized();
    return {Vector3::signedAngle(flatFwd, fwd, flatRight),
            Vector3::signedAngle(Vector3::up(), bird.up(), flatFwd)};
}

void Flying::calculateNewTorques() {
    const FlightProfile& p = profile();
    // The stick.
    const float r = ctrlRef->RollAxisInput->Value;
    const float pitchInput = ctrlRef->PitchAxisInput->Value;
    // The bird's pitch and bank against the horizon.
    const Attitude now = attitude();
    // Each torque pulls towards the angle the stick asks for; yaw follows the roll input.
    rollTorque = (r * p.RollMaxAngle - now.bank) * p.RollTorque;
    pitchTorque = (pitchInput * p.PitchMaxAngle - now.pitch) * p.PitchTorque;
    yawTorque = -(r * p.YawTorque);
}

void Flying::updateAnimatorParameters() {
    // Wing beat speed from the profile.
    setAnimatorFloat("FlapSpeed", flapSpeed());
    // Just after entering the state, no flap or rush yet.
    if (newInputTimer < timeUntilNewInputAccepted) {
        setAnimatorFloat("Flap", 0.0f);
        setAnimatorFloat("Rush", 0.0f);
        return;
    }
    setAnimatorFloat("Flap", ctrlRef->FlapInput->Value);
    // Rush counts only once the dive timer has run.
    if (noseDiveTimer > timeUntilNoseDiveDetected) setAnimatorFloat("Rush", ctrlRef->RushInput->Value);
}

Vector3 Flying::calculateFlapForce() {
    const FlightProfile& p = profile();
    // No stroke just after entering the state.
    if (newInputTimer < timeUntilNewInputAccepted) return Vector3::zero();
    // The stroke's strength from the wing animation.
    const float n = std::max(0.0f, animatorFloat("NormalizedForce"));
    // Up and forward along the bird, never a stroke against its heading.
    const engine::Object& bird = *ctrlRef->object();
    return keepStrokeForward(bird.up() * n * p.UpwardsForce + bird.forward() * n * p.ForwardForce);
}

Vector3 Flying::keepStrokeForward(const Vector3& force) const {
    const engine::Object& bird = *ctrlRef->object();
    Vector3 heading = bird.forward();
    heading.y = 0.0f;
    heading = heading.normalized();
    if (Vector3::dot(heading, force.normalized()) >= 0.0f) return force;
    // With level wings `a` is world up: only the lifting part of the stroke remains.
    const Vector3 a = Vector3::cross(heading, bird.right());
    return a * Vector3::dot(force, a);
}

Flying::Next Flying::getNextState() {
    const float rush = ctrlRef->RushInput->Value;
    const float flap = ctrlRef->FlapInput->Value;
    // A crash wins, then a landing.
    if (isCrash) return become<Crash>(crashData);
    if (isLand) return become<Standing>();
    // Inputs count only after a moment in the state.
    if (newInputTimer < timeUntilNewInputAccepted) return stay();
    // Rush with flap hovers; rush alone, held long enough, dives.
    if (rush > 0.1f) {
        if (flap > 0.1f) return become<StationaryFlight>();
        if (noseDiveTimer > timeUntilNoseDiveDetected) return become<NoseDive>();
        return stay();
    }
    // No rush: the dive timer starts again.
    noseDiveTimer = 0.0f;
    return stay();
}

} // namespace game
