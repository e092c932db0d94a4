/*
 * Turns polled button values into press edges each frame, then sets the hint from the game's state
 * after the press.
 */
#include "game/gameplay/pressStartScript.h"

#include "engine/core/Object.h"
#include "engine/reflect/Fields.h"
#include "game/gameplay/perchScript.h"

namespace game {

void pressStartScript::describe(engine::Fields& f) {
    f.field("ps", ps);
    f.field("Presses", Presses);
    f.field("hint", hint);
}

void pressStartScript::onFrame() {
    held_.resize(Presses.size(), false);
    bool pressed = false;
    for (size_t i = 0; i < Presses.size(); ++i) {
        const bool now = Presses[i] && Presses[i]->Value > kHeld;
        if (now && !held_[i]) pressed = true;
        // Updated outside a game too, so a button already held when a game begins must be released
        // first: values 0.2, 0.8, 0.8 give one press, at the second.
        held_[i] = now;
    }
    perchScript* game = ps.get();
    if (pressed && game && game->inGame()) game->GetStarted();
    if (engine::Object* h = hint.get()) {
        const bool waiting = game && game->inGame() && !game->started;
        if (h->activeSelf() != waiting) h->setActive(waiting);
    }
}

} // namespace game
