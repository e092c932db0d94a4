// Each town played headless as the game loads it, every move made through the keys and the shared
// input values a player's hands write: the autopilot presses PLAY and plays until its first
// delivery (a pick-up, then the landing on the spot the game placed on one of the town's roofs);
// then the test's own hands fly from that roof through the nearest balloon, the nearest letter and
// the first ring of the nearest race, aimed at where the town has them.
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/platform/SettingsStore.h"
#include "game/autopilot/Autopilot.h"
#include "game/data/DB.h"
#include "game/gameplay/RooftopScan.h"
#include "game/gameplay/ballonScript.h"
#include "game/gameplay/letterScript.h"
#include "game/gameplay/perchScript.h"
#include "game/gameplay/raceScript.h"
#include "game/gameplay/raceSpotScript.h"
#include "game/menus/menuScript.h"
#include "tests/game/gameplay/SandboxGame.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using engine::Object;
using engine::Vector3;
using gameplaytest::SandboxGame;

constexpr float kFrame = inputtest::SandboxFlight::kFrameSeconds;

// The component of type T nearest to `at`, or none.
template <class T>
T* nearest(engine::World& world, const Vector3& at, const std::function<bool(T&)>& usable = {}) {
    std::vector<T*> all;
    world.findAll(all);
    T* best = nullptr;
    for (T* c : all) {
        if (c->object()->isDestroyed() || !c->object()->activeInHierarchy() || (usable && !usable(*c)))
            continue;
        if (!best || Vector3::distance(c->object()->position(), at) <
                         Vector3::distance(best->object()->position(), at))
            best = c;
    }
    return best;
}

template <class T> size_t countOf(engine::World& world) {
    std::vector<T*> all;
    world.findAll(all);
    return static_cast<size_t>(
        std::count_if(all.begin(), all.end(), [](T* c) { return !c->object()->isDestroyed(); }));
}

// The level as the game loads it, with progress of its own.
class LevelGame : public testing::TestWithParam<std::string> {
protected:
    void SetUp() override {
        Assets::Data::DB::useStore(std::make_shared<engine::SettingsStore>());
        SandboxGame::Options options;
        options.scene = GetParam();
        level = std::make_unique<SandboxGame>(options);
        ASSERT_TRUE(level->loaded()) << level->sandbox.error();
    }
    std::unique_ptr<SandboxGame> level;
};

TEST_P(LevelGame, a_game_picks_up_and_delivers_then_pops_a_balloon_takes_a_letter_and_passes_a_race_ring) {
    SandboxGame& g = *level;
    engine::World& world = g.sandbox.world;
    game::perchScript& game = g.game();

    // The autopilot: PLAY, a pick-up, the landing spot on a town roof, the delivery.
    game::Autopilot pilot(world);
    ASSERT_FALSE(pilot.finished());
    bool pickedUp = false, spotOnARoof = false;
    for (float t = 0; t < 80.0f && game.deliveries == 0 && !pilot.finished(); t += kFrame) {
        pilot.beforeFrame(kFrame);
        g.sandbox.run(kFrame);
        if (const Object* spot = game.landingSpot(); spot && !pickedUp) {
            pickedUp = true;
            spotOnARoof = std::any_of(
                game.possiblePositions.begin(), game.possiblePositions.end(), [&](const Vector3& p) {
                    return Vector3::distance(p + game.PlacementOffset, spot->position()) < 0.01f;
                });
        }
    }
    ASSERT_TRUE(game.inGame());
    EXPECT_TRUE(pickedUp);
    EXPECT_TRUE(spotOnARoof) << "the landing spot stands on one of the town's rooftop spots";
    ASSERT_EQ(game.deliveries, 1) << pilot.report().json(false);

    // From here on the test's hands: the nearest balloon.
    const size_t balloons = countOf<game::ballonScript>(world);
    game::ballonScript* balloon = nearest<game::ballonScript>(world, g.bird().position());
    ASSERT_NE(balloon, nullptr);
    int before = game.XP;
    EXPECT_TRUE(g.flyThrough(
        balloon->object()->position(), Vector3::zero(),
        [&] { return countOf<game::ballonScript>(world) < balloons; }, 40.0f))
        << "balloon at " << balloon->object()->position();
    EXPECT_GE(game.XP, before + 25);

    // The nearest letter.
    // (one the bird can climb to on the way: where the autopilot's delivery left it, a letter close
    // by on a far higher roof is too steep for the test's straight flight)
    const Vector3 from = g.bird().position();
    game::letterScript* letter = nearest<game::letterScript>(world, from, [&](game::letterScript& l) {
        const Vector3 to = l.object()->position() - from;
        return to.y < 0.4f * std::sqrt(to.x * to.x + to.z * to.z);
    });
    ASSERT_NE(letter, nullptr);
    EXPECT_TRUE(g.flyThrough(
        letter->object()->position(), Vector3::zero(), [&] { return !game.lettersTaken().empty(); }, 50.0f))
        << "letter at " << letter->object()->position();
    ASSERT_EQ(game.lettersTaken().size(), 1u);

    // The first ring of the nearest race, flown through along its race.
    game::raceSpotScript* ring = nearest<game::raceSpotScript>(
        world, g.bird().position(), [](game::raceSpotScript& r) { return r.pos == 0; });
    ASSERT_NE(ring, nullptr);
    game::raceScript* race = ring->rs.get();
    ASSERT_NE(race, nullptr);
    const Object& hoop = *ring->object();
    EXPECT_TRUE(g.flyThrough(
        hoop.position(), hoop.up(), [&] { return race->running(); }, 60.0f))
        << race->object()->name() << " ring 0 at " << hoop.position();
    EXPECT_FALSE(hoop.activeInHierarchy()) << "the next ring is shown instead";
    EXPECT_TRUE(game.inGame()) << "all of it within one game";
}

// PLAY pressed as the level appears, before its first frame has run: the game still starts on the
// start roof, not at the world's origin.
TEST_P(LevelGame, a_game_asked_for_before_the_first_frame_starts_on_the_start_roof) {
    SandboxGame& g = *level;
    const Vector3 start = g.bird().position();
    ASSERT_GT(start.y, 1.0f) << "the bird starts on a roof";
    g.menu().Play();
    g.sandbox.run(1.0f);
    EXPECT_EQ(g.sandbox.state(), "Standing");
    EXPECT_LT(Vector3::distance(g.bird().position(), start), 0.5f) << g.bird().position();
    EXPECT_EQ(g.game().messages().size(), 20u) << "with the whole batch on the town's roofs";
}

// Game after game from the same start: no message of any batch lies within the bird's reach where
// it stands, and nothing is picked up before the first press.
TEST_P(LevelGame, two_hundred_restarts_never_put_a_message_within_reach_of_the_start) {
    SandboxGame& g = *level;
    game::perchScript& game = g.game();
    const Vector3 start = g.bird().position();
    g.menu().Play();
    for (int restart = 0; restart < 200; ++restart) {
        SCOPED_TRACE(testing::Message() << "restart " << restart);
        if (restart > 0) game.RestartScene();
        ASSERT_FALSE(game.messages().empty());
        for (const auto& m : game.messages()) {
            const Object* message = m.get();
            ASSERT_NE(message, nullptr);
            ASSERT_GT(Vector3::distance(message->position(), start), game::pickupReach(*message, g.bird()))
                << "a message at " << message->position() << " beside the start " << start;
        }
        g.sandbox.run(kFrame);
        ASSERT_EQ(game.XP, 0);
        ASSERT_EQ(game.landingSpot(), nullptr);
        ASSERT_FALSE(game.started);
    }
}

INSTANTIATE_TEST_SUITE_P(Towns, LevelGame, testing::Values("1", "2", "3"),
                         [](const testing::TestParamInfo<std::string>& i) { return "level_" + i.param; });

} // namespace
