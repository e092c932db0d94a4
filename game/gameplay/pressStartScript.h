#pragma once
// Starts a game's clock on a keyboard or controller press, as the touch buttons do: the first
// press of a game (a shared button value going from released to held) calls the game
// controller's GetStarted. Presses outside a game start nothing. While a game waits for its first
// press (by key, controller or touch button), a hint can say so.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "game/input_camera/Propagate.h"

#include <vector>

namespace game {

class perchScript;

class pressStartScript : public engine::ComponentOf<pressStartScript> {
public:
    // A value above this counts as held.
    static constexpr float kHeld = 0.5f;

    engine::Ref<perchScript> ps;
    // The shared button values whose presses start the clock (the keyboard's and controller's flap).
    FloatValueList Presses;
    // Shown while a game is on and its clock has not started; hidden otherwise. May be empty.
    engine::Ref<engine::Object> hint;

    void describe(engine::Fields& f) override;
    void onFrame() override;

private:
    std::vector<bool> held_;
};

} // namespace game
