#include "game/gameplay/raceSpotScript.h"

#include "engine/core/Object.h"
#include "engine/reflect/Fields.h"
#include "game/gameplay/raceScript.h"

namespace game {

void raceSpotScript::describe(engine::Fields& f) {
    f.field("pos", pos);
    f.field("rs", rs);
}

void raceSpotScript::onTriggerEnter(engine::Collider&) {
    // The ring hides as it is reached: a second collider of the bird in the same step, or a touch
    // reported for a ring that is no longer the next one, counts for nothing.
    if (!object()->activeInHierarchy()) return;
    if (raceScript* race = rs.get()) race->PoleReached(pos);
}

} // namespace game
