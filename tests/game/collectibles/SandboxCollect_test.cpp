// The flight sandbox as the game loads it, played with keys only: Enter on the menu, the tutorial
// paged away with N, then a steady rhythm of flaps down the main street. That line of flight takes
// the first two letters, flies the blue race through its four rings in time and pops the balloon
// over the kiosk beyond the town.
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "game/data/DB.h"
#include "game/data/LevelModel.h"
#include "game/gameplay/ballonScript.h"
#include "game/gameplay/perchScript.h"
#include "game/gameplay/raceScript.h"
#include "game/gameplay/tutorialScript.h"
#include "tests/game/input_camera/SandboxFlight.h"
#include "tests/support/ScratchProgress.h"

#include <gtest/gtest.h>

namespace {

using Assets::Data::DB;

template <class T> T* first(engine::World& world) {
    std::vector<T*> all;
    world.findAll(all, true);
    return all.empty() ? nullptr : all.front();
}

TEST(SandboxCollect, a_flap_rhythm_down_the_street_takes_two_letters_wins_the_race_and_pops_a_balloon) {
    testsupport::ScratchProgress progress;
    inputtest::SandboxFlight s;
    ASSERT_TRUE(s.loaded()) << s.error();
    s.run(1.0f);
    auto tap = [&](const char* key) {
        s.press(key);
        s.run(0.05f);
        s.release(key);
        s.run(0.5f);
    };
    tap("Return");
    game::tutorialScript* tutorial = first<game::tutorialScript>(s.world);
    ASSERT_NE(tutorial, nullptr);
    EXPECT_TRUE(tutorial->tutorialPanel->activeSelf()) << "the tutorial opens with the first game";
    for (int page = 0; page < 3; ++page)
        tap("N");
    EXPECT_FALSE(tutorial->tutorialPanel->activeSelf());

    game::perchScript* game = first<game::perchScript>(s.world);
    game::raceScript* race = first<game::raceScript>(s.world);
    ASSERT_NE(race, nullptr);
    game::ballonScript* kiosk = nullptr;
    std::vector<game::ballonScript*> balloons;
    s.world.findAll(balloons);
    for (auto* b : balloons)
        if (b->object()->position().z > 100) kiosk = b;
    ASSERT_NE(kiosk, nullptr) << "a balloon over the kiosk";
    const int kioskId = kiosk->id;

    for (int i = 0; i < 16; ++i) {
        s.press("Space");
        s.run(0.6f);
        s.release("Space");
        s.run(0.25f);
    }
    s.run(5.0f);
    EXPECT_EQ(game->lettersTaken(), (std::vector<std::string>{"Z", "O"}));
    EXPECT_TRUE(race->won());
    EXPECT_TRUE(DB::currentlevel->BlueRace);
    EXPECT_TRUE(DB::currentlevel->Ballons->at(static_cast<size_t>(kioskId - 1))->collected);
    EXPECT_EQ(game->XP, 500 + 25);
}

} // namespace
