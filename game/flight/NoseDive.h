#pragma once
// The dive while the player holds rush: the flying step with a steep nose-down attitude, damped
// roll and yaw, no flap force and the dive pose of the wings. Releasing rush returns to flight;
// pressing flap turns the dive into a hover.
#include "game/flight/Flying.h"

namespace game {

class NoseDive : public Flying {
public:
    NoseDive(BirdController& controller, engine::Ref<FlightListener> perch);

    // Scale of the roll target, of the yaw and of the pitch input's authority in the dive.
    static constexpr float rotationDamp = 0.4f;
    // Dive attitude as a multiple of PitchMaxAngle, nose down.
    static constexpr float pitchFactor = 1.7f;

    std::string_view toString() const override { return "Nosediving"; }
    Next getNextState() override;

protected:
    void calculateNewTorques() override;
    void updateAnimatorParameters() override;
    // Folded wings give no stroke.
    engine::Vector3 calculateFlapForce() override { return engine::Vector3::zero(); }
};

} // namespace game
