// The autopilot plays whole 90-second games on the sandbox through the menu's key and the shared
// input values: every game over a few seeds delivers, and a seed gives the same game every time.
#include "engine/core/Object.h"
#include "engine/core/Random.h"
#include "engine/platform/SettingsStore.h"
#include "game/autopilot/Autopilot.h"
#include "game/autopilot/GameWatch.h"
#include "game/data/DB.h"
#include "game/flight/BirdController.h"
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

// The watch and the pilot hold handles to the game controller and the bird: when either goes in
// the middle of a game (its object destroyed, or the component alone), they stop watching and
// flying, and the figures keep what the frames before brought. Under ASan a raw pointer kept here
// reads freed memory.
TEST(GameWatch, stops_watching_when_the_bird_or_the_game_controller_is_destroyed_mid_game) {
    enum class Gone { BirdObject, BirdComponent, GameObject, GameComponent };
    for (Gone gone : {Gone::BirdObject, Gone::BirdComponent, Gone::GameObject, Gone::GameComponent}) {
        for (bool withPilot : {false, true}) {
            SCOPED_TRACE(::testing::Message()
                         << "case " << static_cast<int>(gone) << (withPilot ? ", pilot" : ", watch"));
            Assets::Data::DB::useStore(std::make_shared<engine::SettingsStore>());
            Assets::Data::DB::Load();
            engine::Random::global().seed(3);
            inputtest::SandboxFlight sandbox;
            ASSERT_TRUE(sandbox.loaded()) << sandbox.error();
            game::GameWatch watch(sandbox.world);
            std::unique_ptr<game::Autopilot> pilot;
            if (withPilot) pilot = std::make_unique<game::Autopilot>(sandbox.world);
            ASSERT_TRUE(watch.watching());
            game::perchScript* game = watch.game();
            game::BirdController* bird = watch.bird();
            const float dt = inputtest::SandboxFlight::kFrameSeconds;
            if (!withPilot) {
                std::vector<game::menuScript*> menus;
                sandbox.world.findAll(menus);
                ASSERT_EQ(menus.size(), 1u);
                menus[0]->Play();
                game->GetStarted();
            }
            auto step = [&] {
                watch.beforeFrame(dt);
                if (pilot) pilot->beforeFrame(dt);
                sandbox.world.frame(dt);
            };
            // Into the game, a few seconds of play.
            for (int i = 0; i < 600 && !game->inGame(); ++i)
                step();
            ASSERT_TRUE(game->inGame());
            for (int i = 0; i < 120; ++i)
                step();
            game->AddXP(30);
            step();
            const int score = watch.report().score;
            ASSERT_GE(score, 30);
            switch (gone) {
            case Gone::BirdObject:
                bird->object()->destroy();
                break;
            case Gone::BirdComponent:
                bird->destroy();
                break;
            case Gone::GameObject:
                game->object()->destroy();
                break;
            case Gone::GameComponent:
                game->destroy();
                break;
            }
            // Deleted at the end of this frame; the handles are empty from then on.
            sandbox.world.frame(dt);
            EXPECT_FALSE(watch.watching());
            EXPECT_EQ(watch.game() == nullptr || watch.bird() == nullptr, true);
            for (int i = 0; i < 30; ++i)
                step();
            EXPECT_TRUE(watch.over());
            EXPECT_EQ(watch.report().score, score) << "the figures stay as the last watched frame left them";
            if (pilot) {
                EXPECT_TRUE(pilot->finished());
                EXPECT_EQ(pilot->report().score, score);
            }
        }
    }
}

} // namespace
