#include "game/gameplay/ballonScript.h"

#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/reflect/Fields.h"
#include "game/data/CollectItem.h"
#include "game/gameplay/LevelProgress.h"
#include "game/gameplay/ballonPlacerScript.h"
#include "game/gameplay/perchScript.h"

namespace game {

void ballonScript::describe(engine::Fields& f) {
    f.field("id", id);
    f.field("pop", pop);
    f.field("ps", ps);
}

// The placement this balloon stands in: its placer's, or none for a balloon with no placer.
const std::string& ballonScript::layout() const {
    static const std::string none;
    const engine::Object* parent = object()->parent();
    ballonPlacerScript* placer = parent ? parent->get<ballonPlacerScript>() : nullptr;
    return placer ? placer->layout() : none;
}

void ballonScript::onStart() {
    auto item = balloonItem(id);
    ci = item;
    // An item popped in another placement of the level's balloons was another balloon.
    if (item && item->collected && balloonItemsFit(layout())) object()->destroy();
}

void ballonScript::onTriggerEnter(engine::Collider&) {
    // The balloon is gone at the end of the frame; until then further touches find it popped.
    if (popped_) return;
    popped_ = true;
    // The burst outlives the balloon: a copy of its own, at the effect's pose, with no parent.
    if (const engine::Object* effect = pop.get()) {
        engine::Object* burst = world().instantiate(*effect, effect->position(), effect->rotation());
        burst->setActive(true);
    }
    // A balloon numbered beyond the level's items (above 50) still pops and pays; it records
    // nothing, so it comes back at the next start.
    if (auto item = ci.lock()) markBalloonPopped(*item, layout());
    if (perchScript* game = ps.get()) game->BallonCollected();
    object()->destroy();
}

} // namespace game
