/*
 * Button events and frames meet in `flap`: the four button handlers store 1 or 0 there, and
 * onFrame hands it on along with the stick's two readings. The shared flap value is rewritten
 * every frame, pressed or not, so a value put there by other code does not last. Both press
 * handlers also go through startGame.
 */
#include "game/input_camera/mobileInputMapping.h"

#include "engine/reflect/Fields.h"
#include "engine/ui/Joystick.h"
#include "game/data/DB.h"
#include "game/flight/FlightListener.h"

namespace game {

using Assets::Data::DB;

void mobileInputMapping::describe(engine::Fields& f) {
    f.field("joystick", joystick);
    f.field("PropagateInputAxis1", PropagateInputAxis1);
    f.field("PropagateInputAxis2", PropagateInputAxis2);
    f.field("PropagateInputButton0", PropagateInputButton0);
    f.field("stallValue", stallValue);
    f.field("ps", ps);
    f.method("onFlapDown", [this] { onFlapDown(); });
    f.method("onFlapUp", [this] { onFlapUp(); });
    f.method("onStallDown", [this] { onStallDown(); });
    f.method("onStallUp", [this] { onStallUp(); });
}

void mobileInputMapping::onFrame() {
    // Without a stick on screen there is nothing to pass on; the buttons still work.
    if (const engine::Joystick* stick = joystick.get()) {
        if (!PropagateInputAxis1.empty()) {
            const float h = stick->horizontal();
            // The option is read every frame, so a change shows at the next one; with it off, a
            // stick at 0.6 writes -0.6.
            propagate(PropagateInputAxis1, DB::ihorz ? h : -h);
        }
        if (!PropagateInputAxis2.empty()) {
            const float v = stick->vertical();
            propagate(PropagateInputAxis2, DB::ivert ? v : -v);
        }
    }
    if (!PropagateInputButton0.empty() && PropagateInputButton0.front())
        PropagateInputButton0.front()->Value = flap;
}

void mobileInputMapping::onFlapDown() {
    flap = 1.0f;
    startGame();
}

void mobileInputMapping::onFlapUp() {
    // Either release clears the one shared value; no count of held buttons is kept.
    flap = 0.0f;
}

void mobileInputMapping::onStallDown() {
    flap = 1.0f;
    if (stallValue) stallValue->Value = 1.0f;
    startGame();
}

void mobileInputMapping::onStallUp() {
    flap = 0.0f;
    if (stallValue) stallValue->Value = 0.0f;
}

// The clock starts with the first press of a game; a scene without a game controller just flies.
void mobileInputMapping::startGame() {
    // Runs on every press and keeps no record of earlier ones, so later presses call GetStarted
    // again.
    if (FlightListener* game = ps.get()) game->GetStarted();
}

} // namespace game
