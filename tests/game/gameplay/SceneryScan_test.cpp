// The scenery scan on real physics: which children of the scenery groups give rooftop spots, how
// often, and in what order; and the list each game scans into.
#include "engine/core/Object.h"
#include "engine/physics/BoxCollider.h"
#include "engine/render/MeshRenderer.h"
#include "tests/game/gameplay/GameFixture.h"
#include "tests/support/VectorAsserts.h"

#include <gtest/gtest.h>

namespace {

using engine::Vector3;
using gameplaytest::GameFixture;

TEST(SceneryScan, finds_the_roof_above_each_matching_child_once_per_fragment_it_contains) {
    GameFixture f;
    f.game.NameContains = {"House", "Tower"};
    f.house("House1", 0, 0, 10);
    f.house("HouseTower", 40, 0, 14);
    f.house("Shed", 80, 0, 6);
    // Matches, but draws nothing: skipped.
    f.house("HouseBare", 120, 0, 8)->get<engine::MeshRenderer>()->destroy();
    // Draws, but nothing solid lies within reach above its centre: no spot.
    f.house("HouseGhost", 160, 0, 8)->get<engine::BoxCollider>()->destroy();
    // A child of a child is not scanned.
    f.house("HouseInner", 200, 0, 8)->setParent(f.w.world.findObject("House1"));
    // A roof more than 20 units above the centre is out of reach.
    f.house("HouseSpire", 240, 0, 45);
    f.start();

    const std::vector<Vector3> want{{0, 10, 0}, {40, 14, 0}, {40, 14, 0}};
    ASSERT_EQ(f.game.possiblePositions.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE(i);
        testsupport::expectNear(f.game.possiblePositions[i], want[i], 1e-3f);
    }
}

TEST(SceneryScan, the_first_surface_the_ray_meets_coming_down_is_the_roof) {
    GameFixture f;
    f.house("House1", 0, 0, 10);
    // A canopy 5 units above the roof, still within reach of the ray's start 20 above the centre.
    f.w.staticBox("Canopy", {0, 15.5f, 0}, {8, 1, 8});
    f.start();
    ASSERT_EQ(f.game.possiblePositions.size(), 1u);
    testsupport::expectNear(f.game.possiblePositions[0], Vector3(0, 16, 0), 1e-3f);
}

TEST(SceneryScan, a_scene_without_spots_places_no_message_and_the_clock_still_runs) {
    GameFixture f;
    f.start();
    EXPECT_TRUE(f.game.possiblePositions.empty());
    f.game.RestartScene();
    f.game.GetStarted();
    f.run(1.0f);
    EXPECT_EQ(f.liveChildren("Message"), 0);
    EXPECT_LT(f.game.timeLeft(), 89.5f);
}

TEST(SceneryScan, every_game_scans_into_an_emptied_list_so_each_spot_stands_once) {
    GameFixture f;
    f.houses(5);
    f.start();
    ASSERT_EQ(f.game.possiblePositions.size(), 5u);
    for (int game = 0; game < 3; ++game) {
        f.game.RestartScene();
        EXPECT_EQ(f.game.possiblePositions.size(), 5u) << "game " << game;
        // One message on each of the five spots, never two on one.
        std::vector<Vector3> placed;
        for (const auto& m : f.game.messages())
            placed.push_back(m->position());
        ASSERT_EQ(placed.size(), 5u);
        for (size_t i = 0; i < placed.size(); ++i)
            for (size_t j = i + 1; j < placed.size(); ++j)
                EXPECT_GT(Vector3::distance(placed[i], placed[j]), 1.0f);
        f.game.GameOver();
        f.run(0.1f);
    }
}

TEST(SceneryScan, spots_listed_in_the_scene_are_kept_beside_the_scanned_ones) {
    GameFixture f;
    f.houses(2);
    f.game.possiblePositions = {{500, 3, 500}};
    f.start();
    ASSERT_EQ(f.game.possiblePositions.size(), 3u);
    testsupport::expectNear(f.game.possiblePositions[0], Vector3(500, 3, 500), 0.0f);
    f.game.RestartScene();
    ASSERT_EQ(f.game.possiblePositions.size(), 3u);
    testsupport::expectNear(f.game.possiblePositions[0], Vector3(500, 3, 500), 0.0f);
}

} // namespace
