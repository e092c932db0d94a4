#pragma once
// The current level's progress record for the collectibles. A level scene opened on its own (a
// test, zorvek --scene) has not come through the loading scene, so the record is loaded from the
// settings store the first time it is needed.
#include <memory>

namespace Assets::Data {
class CollectItem;
class LevelModel;
} // namespace Assets::Data

namespace game {

// Loads the saved progress unless something loaded it already.
void ensureProgressLoaded();
Assets::Data::LevelModel& levelProgress();
// The first balloon item of the current level with this id; empty when there is none.
std::shared_ptr<Assets::Data::CollectItem> balloonItem(int id);

} // namespace game
