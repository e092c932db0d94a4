/*
 * Aims an object at a target by rebuilding its rotation from both positions each frame.
 */
#include "game/gameplay/arrowScript.h"

#include "engine/core/Object.h"
#include "engine/reflect/Fields.h"

namespace game {

void arrowScript::describe(engine::Fields& f) {
    f.field("target", target);
}

void arrowScript::onFrame() {
    const engine::Object* t = target.get();
    // A target being destroyed can still be reached through its reference, hence the second test.
    if (!t || t->isDestroyed()) return;
    const engine::Vector3 to = t->position() - object()->position();
    object()->setRotation(engine::Quaternion::lookRotation(to, engine::Vector3::up()));
}

} // namespace game
