// The autopilot plays whole 90-second games on the sandbox through the menu's key and the shared
// input values: every game over a few seeds delivers, and a seed gives the same game every time.
#include "engine/core/Random.h"
#include "engine/platform/SettingsStore.h"
#include "game/autopilot/Autopilot.h"
#include "game/autopilot/GameWatch.h"
#include "game/data/DB.h"
#include "game/gameplay/perchScript.h"
#include "game/menus/menuScript.h"
#include "tests/game/input_camera/SandboxFlight.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

game::AutopilotReport playOneGame(uint64_t seed) {
    // No progress: the loading scene reads it as a game starts; the balloons an earlier game
    // popped are not gone from this one.
    Assets::Data::DB::useStore(std::make_shared<engine::SettingsStore>());
    Assets::Data::DB::Load();
    engine::Random::global().seed(seed);
    inputtest::SandboxFlight sandbox;
    EXPECT_TRUE(sandbox.loaded()) << sandbox.error();
    game::Autopilot pilot(sandbox.world);
    EXPECT_FALSE(pilot.finished());
    while (!pilot.finished()) {
        pilot.beforeFrame(inputtest::SandboxFlight::kFrameSeconds);
        sandbox.world.frame(inputtest::SandboxFlight::kFrameSeconds);
    }
    game::AutopilotReport r = pilot.report();
    r.level = "sandbox";
    r.seed = seed;
    return r;
}

TEST(Autopilot, delivers_in_every_game_over_a_few_seeds) {
    for (uint64_t seed : {1u, 2u, 3u}) {
        const game::AutopilotReport r = playOneGame(seed);
        SCOPED_TRACE(r.json());
        EXPECT_GE(r.deliveries, 1);
        EXPECT_EQ(r.byStars[0] + r.byStars[1] + r.byStars[2], r.deliveries);
        // The whole clock was played, and the game ended by it rather than by the pilot giving up.
        EXPECT_GE(r.simulatedSeconds, 90.0);
        EXPECT_LT(r.simulatedSeconds, game::Autopilot::kLongestGameSeconds);
        EXPECT_GT(r.score, 0);
    }
}

TEST(Autopilot, the_same_seed_plays_the_same_game) {
    const std::string first = playOneGame(11).json(false);
    const std::string second = playOneGame(11).json(false);
    EXPECT_EQ(first, second);
    EXPECT_EQ(first.find("wall_seconds"), std::string::npos);
}

// Points that come in the frame in which the clock runs out (a delivery or a balloon just before
// the end) are in the watch's line: its score is the one the results screen receives.
TEST(GameWatch, points_in_the_final_frame_are_in_the_score_the_results_receive) {
    Assets::Data::DB::useStore(std::make_shared<engine::SettingsStore>());
    Assets::Data::DB::Load();
    inputtest::SandboxFlight sandbox;
    ASSERT_TRUE(sandbox.loaded()) << sandbox.error();
    game::GameWatch watch(sandbox.world);
    ASSERT_TRUE(watch.watching());
    game::perchScript& game = *watch.game();
    std::vector<game::menuScript*> menus;
    sandbox.world.findAll(menus);
    ASSERT_EQ(menus.size(), 1u);
    const float dt = inputtest::SandboxFlight::kFrameSeconds;
    menus[0]->Play();
    game.GetStarted();
    game.AddXP(40);
    while (game.timeLeft() > 0.5f) {
        watch.beforeFrame(dt);
        sandbox.world.frame(dt);
    }
    ASSERT_TRUE(game.inGame());
    // The last frame: the watch looks before it, the points come and the clock passes zero in it.
    watch.beforeFrame(1.0f);
    game.AddXP(25);
    sandbox.world.frame(1.0f);
    ASSERT_FALSE(game.inGame());
    watch.beforeFrame(dt);
    ASSERT_TRUE(watch.over());
    EXPECT_EQ(watch.report().score, 65);
    for (float t = 0; t < game::perchScript::kHandOffSeconds + 0.5f; t += dt)
        sandbox.world.frame(dt);
    ASSERT_EQ(menus[0]->gamesOver(), 1);
    EXPECT_EQ(menus[0]->lastXP(), watch.report().score);
}

} // namespace
