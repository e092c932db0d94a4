/*
 * Steers a dive by overriding the torque and animator steps that the inherited flying update calls
 * in turn; lift, drag and the speed clamp remain those of normal flight.
 */
#include "game/flight/NoseDive.h"

#include "game/flight/BirdController.h"
#include "game/flight/Crash.h"
#include "game/flight/FlightProfile.h"
#include "game/flight/FloatValue.h"
#include "game/flight/Standing.h"
#include "game/flight/StationaryFlight.h"

namespace game {

NoseDive::NoseDive(BirdController& controller, engine::Ref<FlightListener> perch)
    : Flying(controller, perch) {}

void NoseDive::calculateNewTorques() {
    const FlightProfile& p = profile();
    const float r = ctrlRef->RollAxisInput->Value;
    const float pitchInput = ctrlRef->PitchAxisInput->Value;
    const Attitude now = attitude();
    rollTorque = (r * rotationDamp * p.RollMaxAngle - now.bank) * p.RollTorque;
    // Positive pitch is nose down: with the default profile the target is 30 * 1.7 = 51 degrees,
    // and full pitch input shifts it by 30 * 0.4 = 12 either way.
    pitchTorque =
        (p.PitchMaxAngle * pitchFactor + p.PitchMaxAngle * (pitchInput * rotationDamp) - now.pitch) *
        p.PitchTorque;
    yawTorque = r * -rotationDamp * p.YawTorque;
}

// Flap and rush reach the animator from the first step, without the half second at zero that
// normal flight imposes.
void NoseDive::updateAnimatorParameters() {
    setAnimatorFloat("FlapSpeed", flapSpeed());
    setAnimatorFloat("Flap", ctrlRef->FlapInput->Value);
    setAnimatorFloat("Rush", ctrlRef->RushInput->Value);
}

NoseDive::Next NoseDive::getNextState() {
    // A crash wins over every input.
    if (isCrash) return become<Crash>(crashData);
    // Flap turns the dive into a hover.
    if (ctrlRef->FlapInput->Value > 0.1f) return become<StationaryFlight>();
    // Letting go of rush glides again.
    if (ctrlRef->RushInput->Value < 0.1f) return become<Flying>();
    // Touching down without a crash lands.
    if (isLand) return become<Standing>();
    return stay();
}

} // namespace game
