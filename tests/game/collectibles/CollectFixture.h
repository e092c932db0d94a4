#pragma once
// The timed game's fixture level with the collectibles of tests/data/collectibles/level.json: the
// six letters Z O R V E K in their holder, balloons numbered 1, 2 and 51 under a placer, and the
// three races "BlueRace", "YellowRace", "PurpleRace" of three rings each, all wired to the game
// controller as a level scene wires them. The bird is the game's own prefab (two colliders).
#include "engine/reflect/Fields.h"
#include "tests/game/gameplay/GameFixture.h"

#include <functional>
#include <string>
#include <vector>

namespace game {
class ballonScript;
class raceScript;
} // namespace game

namespace collecttest {

// Stands in for the sound player: writes down which of its operations were called.
class AllSounds : public engine::ComponentOf<AllSounds> {
public:
    std::vector<std::string> calls;
    size_t count(const std::string& op) const;
    void describe(engine::Fields& f) override;
};

class CollectFixture {
public:
    CollectFixture();

    // Builds the fixture scene's objects and runs a frame, so that they start. A second call is
    // the level's next loading: the objects of the first are destroyed before.
    void loadLevel();
    // Runs on the level's objects after they are built and before they start (a level whose
    // balloons were placed anew, for instance).
    std::function<void(CollectFixture&)> beforeStart;
    // Moves the bird into the middle of `target` for two physics steps, then out of the way.
    void flyThrough(const engine::Object* target);
    void flyThrough(const std::string& path);

    engine::Object* find(const std::string& path) const;
    game::raceScript* race(const std::string& name) const;
    game::ballonScript* balloon(int id) const;
    // The rings of a race that are shown.
    std::vector<int> shownRings(const std::string& race) const;

    gameplaytest::GameFixture g;
    AllSounds* sounds = nullptr;
    // The fixture scene's top-level objects (those that removed themselves resolve empty).
    std::vector<engine::Ref<engine::Object>> level;
};

} // namespace collecttest
