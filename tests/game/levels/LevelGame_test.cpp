// Each town played headless as the game loads it: the menu's play control starts a game with a
// whole batch of messages on the town's roofs, the bird takes off from the start roof and passes
// through the nearest message, and the game places the landing spot on one of the town's roofs.
#include "engine/core/Object.h"
#include "engine/physics/RigidBody.h"
#include "game/gameplay/perchScript.h"
#include "game/gameplay/raceScript.h"
#include "game/menus/menuScript.h"
#include "tests/game/gameplay/SandboxGame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

using engine::Object;
using engine::Vector3;
using gameplaytest::SandboxGame;

// Puts the bird into `target` for two physics steps, as a fast pass through it would.
void passThrough(SandboxGame& g, const Object& target) {
    Object& bird = g.bird();
    auto* body = bird.get<engine::RigidBody>();
    const Vector3 back = bird.position();
    bird.setPosition(target.position());
    body->setVelocity(Vector3::zero());
    g.sandbox.run(0.05f);
    bird.setPosition(back);
    body->setVelocity(Vector3::zero());
    g.sandbox.run(0.05f);
}

class LevelGame : public testing::TestWithParam<std::string> {};

TEST_P(LevelGame, a_game_starts_with_a_full_batch_and_a_picked_up_message_gets_a_landing_spot_on_a_roof) {
    SandboxGame::Options options;
    options.scene = GetParam();
    SandboxGame g(options);
    ASSERT_TRUE(g.loaded()) << g.sandbox.error();
    // The menu's play control, as its button calls it.
    g.menu().Play();
    g.sandbox.run(0.5f);
    game::perchScript& game = g.game();
    ASSERT_TRUE(game.inGame());
    EXPECT_EQ(game.messages().size(), 20u) << "the town has spots for a whole batch";

    g.takeOff();
    ASSERT_TRUE(game.started);
    // Through the message nearest to the start.
    const Object* nearest = nullptr;
    for (const auto& m : game.messages())
        if (const Object* o = m.get(); o && (!nearest || Vector3::distance(o->position(), g.bird().position()) <
                                                             Vector3::distance(nearest->position(), g.bird().position())))
            nearest = o;
    ASSERT_NE(nearest, nullptr);
    passThrough(g, *nearest);
    EXPECT_EQ(game.XP, 5);
    ASSERT_NE(game.landingSpot(), nullptr);
    const int stars = game.carriedStars();
    const Vector3 spot = game.landingSpot()->position();
    // The landing spot stands on one of the town's rooftop spots.
    EXPECT_TRUE(std::any_of(game.possiblePositions.begin(), game.possiblePositions.end(),
                            [&](const Vector3& p) { return Vector3::distance(p + game.PlacementOffset, spot) < 0.01f; }));
    ASSERT_GE(stars, 1);
    ASSERT_LE(stars, 3);
}

INSTANTIATE_TEST_SUITE_P(Towns, LevelGame, testing::Values("1", "2", "3"),
                         [](const testing::TestParamInfo<std::string>& i) { return "level_" + i.param; });

} // namespace
