/*
 * Reads and marks the current level's balloon items, which hang on the one record behind
 * DB::currentlevel; each access loads that record first if nothing has yet. balloonItem finds an
 * item by id and markBalloonPopped marks it together with the placement it was popped in.
 * poppedBalloons compares that placement with the scene's, so pops recorded for balloons standing
 * elsewhere count as none.
 */
#include "game/gameplay/LevelProgress.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "game/data/CollectItem.h"
#include "game/data/DB.h"
#include "game/data/LevelModel.h"
#include "game/gameplay/ballonPlacerScript.h"

#include <algorithm>
#include <vector>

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
    if (!items) return nullptr;
    for (const auto& item : *items)
        if (item && item->id == id) return item;
    return nullptr;
}

bool balloonItemsFit(const std::string& layout) {
    const auto& recorded = levelProgress().BalloonLayout;
    return layout.empty() || !recorded || *recorded == layout;
}

void markBalloonPopped(Assets::Data::CollectItem& item, const std::string& layout) {
    Assets::Data::LevelModel& level = levelProgress();
    // Membership goes by address, not id: an item from outside this level's list is still marked
    // below, but leaves the level's other items and its placement alone.
    const bool ofThisLevel =
        level.Ballons && std::any_of(level.Ballons->begin(), level.Ballons->end(),
                                     [&item](const auto& i) { return i.get() == &item; });
    if (ofThisLevel && !layout.empty()) {
        // Tested before BalloonLayout is overwritten below; afterwards every layout would fit and
        // the old pops would stay.
        if (!balloonItemsFit(layout)) {
            int cleared = 0;
            for (const auto& i : *level.Ballons)
                if (i && i->collected) {
                    i->collected = false;
                    ++cleared;
                }
            engine::Log::write("Balloons: level ", DB::recordLevelID(),
                               " has its balloons placed anew since its ", cleared,
                               " popped ones were recorded; those are cleared (their points stay)");
        }
        level.BalloonLayout = layout;
    }
    // Comes after the clearing loop, which may have just reset this same item.
    item.collected = true;
}

int poppedBalloons(engine::World& world) {
    const Assets::Data::LevelModel& level = levelProgress();
    if (!level.Ballons) return 0;
    std::vector<ballonPlacerScript*> placers;
    world.findAll(placers, true);
    // The first placer speaks for the whole scene. A mismatch only yields 0 here; the items are
    // not cleared until the next pop.
    if (!placers.empty() && !balloonItemsFit(placers.front()->layout())) return 0;
    return static_cast<int>(std::count_if(level.Ballons->begin(), level.Ballons->end(),
                                          [](const auto& item) { return item && item->collected; }));
}

} // namespace game
