#include "game/flight/StationaryFlight.h"

#include "engine/core/Object.h"
#include "engine/physics/RigidBody.h"
#include "game/flight/BirdController.h"
#include "game/flight/Crash.h"
#include "game/flight/FlightProfile.h"
#include "game/flight/FloatValue.h"
#include "game/flight/Standing.h"

namespace game {

using engine::Vector3;

StationaryFlight::StationaryFlight(BirdController& controller, engine::Ref<FlightListener> perch)
    : Flying(controller, perch) {}

void StationaryFlight::update() {
    const FlightProfile& p = profile();
    // Time in the hover.
    nonPhysicsModeTimer += deltaTime();
    // Torques and animator.
    calculateNewTorques();
    updateAnimatorParameters();
    // No yaw about the bird's own up axis.
    body->addRelativeTorque({pitchTorque, 0.0f, rollTorque});
    // Drag from the bird's axes and wing spread.
    const Axes a = axes();
    const float glide = animatorFloat("NormalizedGlideArea");
    const Vector3 v = body->velocity();
    Vector3 dragForce = drag(a, v, glide);
    // After a moment the hover leaves physics: no gravity, less drag, the stick strafes.
    if (nonPhysicsModeTimer > timeUntilNonPhysicsMode) {
        dragForce = dragForce * dragForceFactor;
        body->setUseGravity(false);
        const Vector3 steering = a.fwd * ctrlRef->PitchAxisInput->Value * p.StraveSpeed.y -
                                 a.right * ctrlRef->RollAxisInput->Value * p.StraveSpeed.x -
                                 a.up * p.StraveSpeed.z;
        body->setVelocity(Vector3::lerp(v, steering, lerpStrength));
    } else {
        body->addTorque({0.0f, yawTorque, 0.0f});
    }
    // Drag acts at the bird's centre.
    body->addForceAtPosition(dragForce, ctrlRef->object()->position());
}

void StationaryFlight::calculateNewTorques() {
    const FlightProfile& p = profile();
    const Attitude now = attitude();
    const float targetPitch =
        wantsLeaveState ? ctrlRef->PitchAxisInput->Value * p.PitchMaxAngle : -maxPitchMult * p.PitchMaxAngle;
    pitchTorque = (targetPitch - now.pitch) * p.PitchTorque * pitchTorqueMult;
    // The wings are levelled; the roll input turns the bird instead.
    rollTorque = (0.0f - now.bank) * p.RollTorque;
    yawTorque = -(ctrlRef->RollAxisInput->Value * p.YawTorque);
}

void StationaryFlight::updateAnimatorParameters() {
    setAnimatorFloat("FlapSpeed", flapSpeedFactor / profile().FlapDuration);
    setAnimatorFloat("Flap", 1.0f);
    setAnimatorFloat("Rush", 1.0f);
}

StationaryFlight::Next StationaryFlight::getNextState() {
    // A crash or a landing ends the hover with gravity back on.
    if (isCrash) {
        body->setUseGravity(true);
        return become<Crash>(crashData);
    }
    if (isLand) {
        body->setUseGravity(true);
        return become<Standing>();
    }
    // Flap and rush held: the bird stays in the hover.
    if (ctrlRef->FlapInput->Value > 0.0f && ctrlRef->RushInput->Value > 0.0f) {
        wantsLeaveState = false;
        return stay();
    }
    // Let go: after a short wait the bird flies on.
    wantsLeaveState = true;
    leaveTimer += deltaTime();
    if (leaveTimer > waitUntilLeave) {
        body->setUseGravity(true);
        return become<Flying>();
    }
    return stay();
}

} // namespace game
