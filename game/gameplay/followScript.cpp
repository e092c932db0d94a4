/*
 * Places an object at its target's position plus an offset each frame, leaving its rotation alone.
 */
#include "game/gameplay/followScript.h"

#include "engine/core/Object.h"
#include "engine/reflect/Fields.h"

namespace game {

void followScript::describe(engine::Fields& f) {
    f.field("target", target);
    f.field("offset", offset);
}

void followScript::onFrame() {
    if (const engine::Object* t = target.get()) object()->setPosition(t->position() + offset);
}

} // namespace game
