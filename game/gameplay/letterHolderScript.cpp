#include "game/gameplay/letterHolderScript.h"

#include "engine/core/Object.h"
#include "engine/reflect/Fields.h"
#include "game/data/LevelModel.h"
#include "game/gameplay/LevelProgress.h"

#include <vector>

namespace game {

void letterHolderScript::describe(engine::Fields& f) {
    f.method("ResLetters", [this] { ResLetters(); });
}

void letterHolderScript::onStart() {
    if (levelProgress().Letters) object()->destroy();
}

void letterHolderScript::ResLetters() {
    if (levelProgress().Letters) return;
    // Letters taken earlier in this visit are gone; only the ones left come back.
    for (engine::Object* child : std::vector<engine::Object*>(object()->children()))
        if (!child->isDestroyed()) child->setActive(true);
}

} // namespace game
