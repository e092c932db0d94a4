#pragma once
// Carries the bird from its perch into flight: for a fixed time it flies with the flying step, but
// with the wings beating at full stroke, a stronger flap force, no input delay, a fixed climb
// attitude instead of the pitch input, and no landing or crash. The take-off animation's hop event
// throws the bird off the perch. Then it hands over to normal flight.
#include "game/flight/Flying.h"

namespace game {

class TakeOff : public Flying {
public:
    TakeOff(BirdController& controller, engine::Ref<FlightListener> perch);

    // Numerator of "FlapSpeed" during take-off.
    static constexpr float takeOffFlapSpeedFactor = 1.0f;
    // Climb attitude after the hop, as a multiple of PitchMaxAngle, nose up.
    static constexpr float takeOffPitchMultiplicator = 1.2f;
    // Seconds until the hand-over to flying.
    static constexpr float takeOffTimeLimit = 1.5f;

    std::string_view toString() const override { return "TakeOff"; }
    Next getNextState() override;
    // The perch contact that continues while the bird lifts off is not classified.
    void OnContactStay(const engine::Collision&) override {}
    void applyTakeOffImpulse() override;

protected:
    void update() override;
    void calculateNewTorques() override;
    void updateAnimatorParameters() override;
    engine::Vector3 calculateFlapForce() override;

private:
    float takeOffTime = 0.0f;
    bool gaveImpulse = false;
};

} // namespace game
