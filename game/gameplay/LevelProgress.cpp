/*
 * Gives the collectibles one way to the current level's record, loading it on first use.
 */
#include "game/gameplay/LevelProgress.h"

#include "game/data/CollectItem.h"
#include "game/data/DB.h"
#include "game/data/LevelModel.h"

namespace game {

using Assets::Data::DB;

void ensureProgressLoaded() {
    if (!DB::currentlevel) DB::Load();
}

Assets::Data::LevelModel& levelProgress() {
    ensureProgressLoaded();
    return *DB::currentlevel;
}

std::shared_ptr<Assets::Data::CollectItem> balloonItem(int id) {
    const auto& items = levelProgress().Ballons;
    // The list itself may be absent, which counts the same as finding no match.
    if (!items) return nullptr;
    for (const auto& item : *items)
        if (item && item->id == id) return item;
    return nullptr;
}

} // namespace game
