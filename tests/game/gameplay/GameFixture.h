#pragma once
// A small level on the real physics engine: a few houses in a "Town" group (boxes that draw and
// collide), the game's message and landing-spot prefabs as hidden templates, the game's bird, the
// overlay texts, a results screen, a reward panel bound to the game controller, and the house
// adverts of the local provider. Nothing has run yet: tests set what they need, then start().
#include "engine/core/Vector3.h"
#include "engine/reflect/Fields.h"
#include "engine/services/LocalAdProvider.h"
#include "tests/support/BirdTestWorld.h"
#include "tests/support/ScratchProgress.h"

#include <string>
#include <vector>

namespace engine {
class AdvertEvents;
class Text;
} // namespace engine

namespace game {
class menuScript;
}

namespace gameplaytest {

// Stands in for the sound player: writes down which of its operations were called.
class SoundCalls : public engine::ComponentOf<SoundCalls> {
public:
    std::vector<std::string> calls;
    size_t count(const std::string& op) const;
    void describe(engine::Fields& f) override;
};

class GameFixture {
public:
    // The houses' tops lie at y = 10 (see house()).
    static constexpr float kRoof = 10.0f;

    GameFixture();
    ~GameFixture();

    // A house of the town: a box of this footprint standing on the ground, its roof at `roofY`.
    engine::Object* house(const std::string& name, float x, float z, float roofY = kRoof, float width = 6.0f);
    // A row of `count` houses named House0.., 30 units apart along x.
    void houses(int count);
    // Runs the first frame (every start) and lets the bird perch.
    void start();
    // No advert ever loads: the game never offers extra time.
    void noAdverts();
    // A started game: RestartScene and the first press.
    void startGame();
    // Runs frames of `seconds` each until the game is handed to the results screen, at most `limit`.
    bool runUntilHandOff(float limit = 200.0f);
    // Runs frames of game time (one physics step each); `frame` runs one frame of any length.
    void run(float seconds) { w.simulate(seconds); }
    void frame(float seconds) { w.world.frame(seconds); }

    // The names of the objects below the game controller's object that are not on their way out.
    int liveChildren(const std::string& name) const;
    // The star ratings of the messages of the current batch.
    std::vector<int> batchStars() const;
    const std::string& text(const engine::Text* t) const;
    bool shown(const engine::Text* t) const;

    testsupport::ScratchProgress progress;
    testsupport::BirdTestWorld w;
    game::perchScript& game;
    engine::Object* town = nullptr;
    engine::Object* templates = nullptr;
    engine::Object* messageTemplate = nullptr;
    engine::Object* landingTemplate = nullptr;
    engine::Text* simTime = nullptr;
    engine::Text* scoreText = nullptr;
    engine::Text* gameOverText = nullptr;
    engine::Text* popupText = nullptr;
    engine::Text* timeText = nullptr;
    engine::Object* rewardPanel = nullptr;
    engine::Object* arrow = nullptr;
    engine::Object* camera = nullptr;
    engine::Object* menuPanel = nullptr;
    game::menuScript* menu = nullptr;
    SoundCalls* sound = nullptr;
    engine::AdvertEvents* adEvents = nullptr;
    engine::LocalAdProvider* ads = nullptr;
};

} // namespace gameplaytest
