/*
 * Reports a touched letter to the game controller and removes it; ResetLetters separately
 * reactivates this object's children.
 */
#include "game/gameplay/letterScript.h"

#include "engine/core/Object.h"
#include "engine/reflect/Fields.h"
#include "game/data/LevelModel.h"
#include "game/gameplay/LevelProgress.h"
#include "game/gameplay/perchScript.h"

#include <vector>

namespace game {

void letterScript::describe(engine::Fields& f) {
    f.field("letter", letter);
    f.field("ps", ps);
    f.method("ResetLetters", [this] { ResetLetters(); });
}

void letterScript::onTriggerEnter(engine::Collider&) {
    // Without a controller nothing is reported, but the letter still goes.
    if (perchScript* game = ps.get()) game->CollectLetter(letter);
    object()->destroy();
}

void letterScript::ResetLetters() {
    if (levelProgress().Letters) return;
    for (engine::Object* child : std::vector<engine::Object*>(object()->children()))
        child->setActive(true);
}

} // namespace game
