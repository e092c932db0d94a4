#pragma once
// Hovering, while the player holds flap and rush together. The bird rears up nose-high with its
// wings beating and is braked by drag; after a moment it leaves ordinary physics: gravity off, most
// drag gone, and its velocity eased towards a slow steering velocity from the stick. Releasing flap
// or rush for long enough in total returns it to flight; a landing or crash ends the hover at once.
// Every way out switches gravity back on.
#include "game/flight/Flying.h"

namespace game {

class StationaryFlight : public Flying {
public:
    StationaryFlight(BirdController& controller, engine::Ref<FlightListener> perch);

    // Hover attitude as a multiple of PitchMaxAngle, nose up.
    static constexpr float maxPitchMult = 2.0f;
    // Gain on the pitch torque.
    static constexpr float pitchTorqueMult = 2.0f;
    // Seconds of leave request, in total, after which the hover ends.
    static constexpr float waitUntilLeave = 0.5f;
    // Numerator of "FlapSpeed" while hovering.
    static constexpr float flapSpeedFactor = 1.0f;
    // Seconds after entry until the bird leaves ordinary physics.
    static constexpr float timeUntilNonPhysicsMode = 0.3f;
    // Share of the gap to the steering velocity closed per physics step out of ordinary physics.
    static constexpr float lerpStrength = 0.03f;
    // Scale of the drag force out of ordinary physics.
    static constexpr float dragForceFactor = 0.1f;

    std::string_view toString() const override { return "StationaryFlight"; }
    Next getNextState() override;

protected:
    void update() override;
    void calculateNewTorques() override;
    void updateAnimatorParameters() override;
    // The hover step uses no flap force.
    engine::Vector3 calculateFlapForce() override { return engine::Vector3::zero(); }

private:
    float nonPhysicsModeTimer = 0.0f;
    // The player has released flap or rush (set or cleared by each transition test that gets past
    // the crash and landing checks).
    bool wantsLeaveState = false;
    // Seconds of leave request in this state; never set back.
    float leaveTimer = 0.0f;
};

} // namespace game
