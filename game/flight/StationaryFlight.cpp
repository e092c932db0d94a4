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
    // 1.
    nonPhysicsModeTimer += deltaTime();
    // 2.
    calculateNewTorques();
    updateAnimatorParameters();
    // 3. No yaw about the bird's own up axis.
    body->addRelativeTorque({pitchTorque, 0.0f, rollTorque});
    // 4.
    const Axes a = axes();
    const float glide = animatorFloat("NormalizedGlideArea");
    const Vector3 v = body->velocity();
    Vector3 dragForce = drag(a, v, glide);
    // 5.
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
    // 6.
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
    // 1.
    if (isCrash) {
        body->setUseGravity(true);
        return become<Crash>(crashData);
    }
    // 2.
    if (isLand) {
        body->setUseGravity(true);
        return become<Standing>();
    }
    // 3.
    if (ctrlRef->FlapInput->Value > 0.0f && ctrlRef->RushInput->Value > 0.0f) {
        wantsLeaveState = false;
        return stay();
    }
    // 4.
    wantsLeaveState = true;
    leaveTimer += deltaTime();
    if (leaveTimer > waitUntilLeave) {
        body->setUseGravity(true);
        return become<Flying>();
    }
    return stay();
}

} // namespace game
