#pragma once
// The controller of one timed game in a level. The bird's standing state reports every landing to
// it, through the flight model's listener interface.
#include "engine/core/Component.h"
#include "engine/core/Vector3.h"
#include "game/flight/FlightListener.h"

namespace game {

class perchScript : public engine::ComponentOf<perchScript, FlightListener> {
public:
    // True while the game clock runs: set by the first press of the on-screen flap or stall button
    // of a game (or by GetStarted).
    bool started = false;

    // Starts the game clock.
    void GetStarted() override;
    // The bird came to rest at `p`.
    void Landed(const engine::Vector3& p) override;

    void describe(engine::Fields& f) override;
};

} // namespace game
