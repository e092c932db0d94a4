#pragma once
// The current level's progress record for the collectibles. A level scene opened on its own (a
// test, zorvek --scene) has not come through the loading scene, so the record is loaded from the
// settings store the first time it is needed.
#include <memory>
#include <string>

namespace Assets::Data {
class CollectItem;
class LevelModel;
} // namespace Assets::Data

namespace engine {
class World;
}

namespace game {

// Loads the saved progress unless something loaded it already.
void ensureProgressLoaded();
Assets::Data::LevelModel& levelProgress();
// The first balloon item of the current level with this id; empty when there is none.
std::shared_ptr<Assets::Data::CollectItem> balloonItem(int id);

// Whether the current level's balloon items were recorded in the placement `layout` of its
// balloons (ballonPlacerScript::layout). A record that names no placement (saved before they were
// told apart, or with nothing popped yet) is taken as of this one, and so is every record for
// balloons with no placer (an empty layout).
bool balloonItemsFit(const std::string& layout);
// Marks a balloon's item popped in the placement `layout`. Items recorded in another placement
// are cleared first, as they were of balloons that stand elsewhere now: points and stars earned
// stay, only the balloons come back. The record then names this placement.
void markBalloonPopped(Assets::Data::CollectItem& item, const std::string& layout);
// The current level's balloons counted popped as the world's scene shows them: none while its
// items are of another placement than the scene's balloons.
int poppedBalloons(engine::World& world);

} // namespace game
