#pragma once
// What the bird's flight and its controls tell the game played around them: the flight model
// reports every landing, and the first press of an on-screen flight button starts the game's
// clock. The game controller implements it, so neither the flight model nor the controls include
// the game.
#include "engine/core/Component.h"
#include "engine/core/Vector3.h"

namespace game {

class FlightListener : public engine::Component {
public:
    // The bird came to rest at `p`.
    virtual void Landed(const engine::Vector3& p) = 0;
    // Starts the game clock (once; later calls change nothing).
    virtual void GetStarted() = 0;
};

} // namespace game
