#pragma once
// The touch controls: the on-screen joystick and the flap and stall buttons. The joystick's values
// are written once a frame, the horizontal one negated unless the player's option says otherwise
// (pushing right then banks right) and the vertical one negated only by its option. Both buttons
// share one flap value, which reaches its shared value at the next frame; the stall button also
// writes the stall value at once, so holding it asks for flap and rush together: a hover. The
// first press of either button starts the game's clock.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "game/input_camera/Propagate.h"

#include <memory>

namespace engine {
class Joystick;
}

namespace game {

class FlightListener;

class mobileInputMapping : public engine::ComponentOf<mobileInputMapping> {
public:
    engine::Ref<engine::Joystick> joystick;
    FloatValueList PropagateInputAxis1;
    FloatValueList PropagateInputAxis2;
    // Only its first value receives the flap value.
    FloatValueList PropagateInputButton0;
    std::shared_ptr<FloatValue> stallValue;
    // The game controller whose clock the first press starts; without one, presses only fly.
    engine::Ref<FlightListener> ps;

    void describe(engine::Fields& f) override;
    void onFrame() override;

    // Bound in the scene to the on-screen buttons' pointer-down and pointer-up events.
    void onFlapDown();
    void onFlapUp();
    void onStallDown();
    void onStallUp();

    // 1 while a flap or stall press is in effect, else 0.
    float flapValue() const { return flap; }

private:
    void startGame();

    float flap = 0.0f;
};

} // namespace game
