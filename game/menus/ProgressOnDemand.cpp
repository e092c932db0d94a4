/*
 * Uses a null colour-set list as the sign that nothing is loaded.
 */
#include "game/menus/ProgressOnDemand.h"

#include "game/data/DB.h"

namespace game {

void loadProgressIfNeeded() {
    using Assets::Data::DB;
    if (!DB::birdColors) DB::Load();
}

} // namespace game
