/*
 * Binds the tuning values to their field names and, once they are loaded, checks the wing beat
 * duration. The other values are taken as they come, with no range check here.
 */
#include "game/flight/FlightProfile.h"

#include "engine/core/Log.h"
#include "engine/reflect/Fields.h"

namespace game {

void FlightProfile::describe(engine::Fields& f) {
    f.field("Mass", Mass);
    f.field("FlapDuration", FlapDuration);
    f.field("DragCoefficients", DragCoefficients);
    f.field("LiftCoefficient", LiftCoefficient);
    f.field("ForwardForce", ForwardForce);
    f.field("UpwardsForce", UpwardsForce);
    f.field("RollTorque", RollTorque);
    f.field("PitchTorque", PitchTorque);
    f.field("YawTorque", YawTorque);
    f.field("RollMaxAngle", RollMaxAngle);
    f.field("PitchMaxAngle", PitchMaxAngle);
    f.field("AngularDrag", AngularDrag);
    f.field("LinearDrag", LinearDrag);
    f.field("SpeedLimit", SpeedLimit);
    f.field("ApplyForcesAt", ApplyForcesAt);
    f.field("MaxValidLandingVelocity", MaxValidLandingVelocity);
    f.field("MaxValidSlope", MaxValidSlope);
    f.field("StandingYOffset", StandingYOffset);
    f.field("StartHop", StartHop);
    f.field("TakeOffForceFactor", TakeOffForceFactor);
    f.field("StraveSpeed", StraveSpeed);
    f.field("GroundSpeed", GroundSpeed);
}

// The negated comparison also catches NaN, which a test for <= 0 would let through. A duration of
// 0 or -0.4 becomes the default 0.4, while 0.2 stays.
void FlightProfile::loaded() {
    // "FlapSpeed" is 1 / FlapDuration: a duration of zero or less would make the wing beat infinite
    // or backwards, so such a file keeps the default beat.
    if (!(FlapDuration > 0.0f)) {
        // The message comes before the assignment because it quotes the rejected value. A
        // default-built profile supplies the fallback, so the number is written only in the class.
        engine::Log::write(path(), ": FlapDuration must be positive, not ", FlapDuration, "; using ",
                           FlightProfile{}.FlapDuration);
        FlapDuration = FlightProfile{}.FlapDuration;
    }
}

} // namespace game
