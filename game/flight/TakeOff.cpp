#include "game/flight/TakeOff.h"

#include "engine/core/Object.h"
#include "engine/physics/RigidBody.h"
#include "game/flight/BirdController.h"
#include "game/flight/FlightProfile.h"

#include <algorithm>

namespace game {

using engine::Vector3;

TakeOff::TakeOff(BirdController& controller, engine::Ref<FlightListener> perch) : Flying(controller, perch) {
    // The standing bird was pinned to its perch.
    body->setKinematic(false);
    setAnimatorFloat("Land", 1.0f);
}

void TakeOff::update() {
    Flying::update();
    takeOffTime += deltaTime();
}

void TakeOff::calculateNewTorques() {
    // Bank and yaw as in flight; the pitch input is not read: level until the hop, then the climb.
    Flying::calculateNewTorques();
    const FlightProfile& p = profile();
    const float targetPitch = gaveImpulse ? -takeOffPitchMultiplicator * p.PitchMaxAngle : 0.0f;
    pitchTorque = (targetPitch - attitude().pitch) * p.PitchTorque;
}

void TakeOff::updateAnimatorParameters() {
    setAnimatorFloat("Flap", 1.0f);
    setAnimatorFloat("FlapSpeed", takeOffFlapSpeedFactor / profile().FlapDuration);
}

Vector3 TakeOff::calculateFlapForce() {
    const FlightProfile& p = profile();
    const engine::Object& bird = *ctrlRef->object();
    // The stroke's strength from the wing animation.
    const float n = std::max(0.0f, animatorFloat("NormalizedForce"));
    // Up and forward along the bird, scaled for take-off.
    const Vector3 force =
        (bird.up() * n * p.UpwardsForce + bird.forward() * n * p.ForwardForce) * p.TakeOffForceFactor;
    // Never a stroke against the heading.
    return keepStrokeForward(force);
}

void TakeOff::applyTakeOffImpulse() {
    body->addRelativeForce(profile().StartHop, engine::ForceMode::Impulse);
    gaveImpulse = true;
}

TakeOff::Next TakeOff::getNextState() {
    if (takeOffTime > takeOffTimeLimit) {
        setAnimatorFloat("Land", 0.0f);
        setAnimatorFloat("FlapSpeed", flapSpeed());
        return become<Flying>();
    }
    return stay();
}

} // namespace game
