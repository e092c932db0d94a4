#pragma once
// A bird on the ground or on a perch; the first state after start-up, after every landing and after
// every crash recovery. On the first report of a continuing contact it pins the bird (kinematic),
// eases it onto the touched surface and upright, and reports the landing to the game controller.
// While perched the roll input turns the bird on the spot. A flap press, once the flap value has
// changed since the state began, starts the take-off: a button held through the landing does not
// relaunch the bird.
#include "engine/core/Vector3.h"
#include "game/flight/BirdState.h"

namespace game {

class Standing : public BirdState {
public:
    Standing(BirdController& controller, engine::Ref<FlightListener> perch);

    // Share of the remaining distance to the perch point covered per physics step.
    static constexpr float lerpToTarget = 0.1f;
    // Share of the remaining rotation to the goal attitude covered per physics step.
    static constexpr float slerpToTarget = 0.7f;

    std::string_view toString() const override { return "Standing"; }
    Next getNextState() override;
    // Perches on the first report; later ones change nothing.
    void OnContactStay(const engine::Collision& col) override;

protected:
    void update() override;

private:
    bool flapValChangedSinceStart = false;
    float initialFlapValue = 0.0f;
    // The perch point and the up direction the bird settles to.
    engine::Vector3 target;
    engine::Vector3 targetUp;
    bool tookCollisionInfo = false;
};

} // namespace game
