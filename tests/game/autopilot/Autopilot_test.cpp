// The autopilot plays whole 90-second games on the sandbox through the menu's key and the shared
// input values: every game over a few seeds delivers, and a seed gives the same game every time.
#include "engine/core/Random.h"
#include "engine/platform/SettingsStore.h"
#include "game/autopilot/Autopilot.h"
#include "game/data/DB.h"
#include "tests/game/input_camera/SandboxFlight.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

game::AutopilotReport playOneGame(uint64_t seed) {
    Assets::Data::DB::useStore(std::make_shared<engine::SettingsStore>());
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

} // namespace
