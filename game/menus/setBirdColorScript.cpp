/*
 * Calls for the progress before reading the worn colour set; with none worn, the materials are
 * left unpainted.
 */
#include "game/menus/setBirdColorScript.h"

#include "game/data/DB.h"
#include "game/menus/ProgressOnDemand.h"

namespace game {

void setBirdColorScript::onStart() {
    loadProgressIfNeeded();
    if (const auto& worn = Assets::Data::DB::currentColor) materials.paint(*worn);
}

void setBirdColorScript::describe(engine::Fields& f) {
    materials.describe(f);
}

} // namespace game
