// Ring races on real physics: each of the three flown through its rings in time, run out of time,
// and interrupted by the end of a game; the ticking's rising pitch; the arrow handed between a
// race and the landing spot; and the rings turned towards each other for the level's author.
#include "engine/audio/AudioSource.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "game/data/DB.h"
#include "game/data/LevelModel.h"
#include "game/gameplay/perchScript.h"
#include "game/gameplay/raceScript.h"
#include "game/menus/menuScript.h"
#include "tests/game/collectibles/CollectFixture.h"
#include "tests/support/VectorAsserts.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using Assets::Data::DB;
using Assets::Data::LevelModel;
using collecttest::CollectFixture;
using engine::Object;
using engine::Vector3;

struct RaceCase {
    const char* name;
    bool LevelModel::*flag;
    int points;
};
const RaceCase kRaces[] = {
    {"BlueRace", &LevelModel::BlueRace, 500},
    {"YellowRace", &LevelModel::YellowRace, 1000},
    {"PurpleRace", &LevelModel::PurpleRace, 2000},
};

void flyRing(CollectFixture& f, const std::string& race, int ring) {
    f.flyThrough(race + "/Ring" + std::to_string(ring));
}

TEST(Races, each_race_flown_in_time_pays_once_sets_its_flag_and_is_gone_at_the_next_start) {
    for (const RaceCase& c : kRaces) {
        SCOPED_TRACE(c.name);
        CollectFixture f;
        f.loadLevel();
        f.g.startGame();
        game::raceScript* race = f.race(c.name);
        ASSERT_NE(race, nullptr);
        EXPECT_EQ(f.shownRings(c.name), (std::vector<int>{0}));
        // A hidden ring counts for nothing.
        flyRing(f, c.name, 1);
        EXPECT_FALSE(race->running());
        flyRing(f, c.name, 0);
        EXPECT_TRUE(race->running());
        EXPECT_EQ(f.shownRings(c.name), (std::vector<int>{1}));
        EXPECT_EQ(f.g.game.ArrowTarget.get(), race->racespots[1].get());
        flyRing(f, c.name, 1);
        EXPECT_EQ(f.shownRings(c.name), (std::vector<int>{2}));
        EXPECT_EQ(f.g.game.ArrowTarget.get(), race->racespots[2].get());
        EXPECT_FALSE(DB::currentlevel.get()->*c.flag);
        flyRing(f, c.name, 2);
        EXPECT_TRUE(race->won());
        EXPECT_TRUE(DB::currentlevel.get()->*c.flag);
        EXPECT_EQ(f.g.game.XP, c.points);
        EXPECT_EQ(f.g.game.ArrowTarget.get(), nullptr);
        EXPECT_FALSE(f.g.arrow->activeSelf()) << "no landing spot: the arrow is hidden";
        EXPECT_TRUE(f.shownRings(c.name).empty());
        // Flying the last ring's place again pays nothing: it is hidden.
        flyRing(f, c.name, 2);
        EXPECT_EQ(f.g.game.XP, c.points);
        // Its clock runs on and passes zero; the reset leaves a won race alone.
        f.g.run(race->TimeToFinish + 0.5f);
        EXPECT_FALSE(race->running());
        EXPECT_TRUE(f.shownRings(c.name).empty());
        // The other races were not touched.
        for (const RaceCase& other : kRaces) {
            if (other.name != c.name) {
                EXPECT_FALSE(DB::currentlevel.get()->*other.flag) << other.name;
            }
        }
        // The game is counted: the results screen adds it to the progress and saves.
        f.g.menu->GameOver(f.g.game.XP, f.g.game.deliveries);
        f.g.progress.relaunch();
        f.loadLevel();
        EXPECT_EQ(f.race(c.name), nullptr) << "a won race is gone from the level";
        for (const RaceCase& other : kRaces) {
            if (other.name != c.name) {
                EXPECT_NE(f.race(other.name), nullptr) << other.name;
            }
        }
        // The end of a game skips the removed race.
        f.g.game.GameOver();
    }
}

TEST(Races, a_race_whose_clock_runs_out_starts_over_from_its_first_ring) {
    CollectFixture f;
    f.loadLevel();
    f.g.startGame();
    game::raceScript* race = f.race("BlueRace");
    race->TimeToFinish = 3.0f;
    flyRing(f, "BlueRace", 0);
    flyRing(f, "BlueRace", 1);
    EXPECT_EQ(f.shownRings("BlueRace"), (std::vector<int>{2}));
    f.g.run(3.2f);
    EXPECT_FALSE(race->running());
    EXPECT_FALSE(race->won());
    EXPECT_EQ(f.shownRings("BlueRace"), (std::vector<int>{0}));
    // The arrow still points at the ring that was next, now hidden.
    EXPECT_EQ(f.g.game.ArrowTarget.get(), race->racespots[2].get());
    EXPECT_EQ(f.g.game.XP, 0);
    EXPECT_FALSE(DB::currentlevel->BlueRace);
    // And it can be flown again from the start.
    for (int ring = 0; ring < 3; ++ring)
        flyRing(f, "BlueRace", ring);
    EXPECT_TRUE(race->won());
    EXPECT_EQ(f.g.game.XP, 500);
}

TEST(Races, the_end_of_a_game_silences_a_running_race_and_puts_its_rings_back) {
    CollectFixture f;
    f.loadLevel();
    f.g.startGame();
    game::raceScript* race = f.race("YellowRace");
    race->TimeToFinish = 200.0f;
    flyRing(f, "YellowRace", 0);
    flyRing(f, "YellowRace", 1);
    engine::AudioSource* source = race->asource.get();
    EXPECT_EQ(source->clip(), race->tiktok);
    ASSERT_TRUE(f.g.runUntilHandOff());
    EXPECT_EQ(f.shownRings("YellowRace"), (std::vector<int>{0}));
    EXPECT_FALSE(source->isPlaying());
    EXPECT_FALSE(race->won());
    EXPECT_TRUE(race->running()) << "its clock is not touched by the end of a game";
    // A new game: the race is flown from its first ring.
    f.g.startGame();
    for (int ring = 0; ring < 3; ++ring)
        flyRing(f, "YellowRace", ring);
    EXPECT_TRUE(race->won());
    EXPECT_EQ(f.g.game.XP, 1000);
}

TEST(Races, the_ticking_rises_in_pitch_over_the_last_ten_seconds_of_the_race_clock) {
    struct Case {
        float elapsed;
        float pitch;
    };
    // TimeToFinish 20: nothing changes for ten seconds, then (10 - left) / 10 + 1.
    const Case cases[] = {{5.0f, 1.0f}, {9.9f, 1.0f}, {12.0f, 1.2f}, {15.0f, 1.5f}, {19.0f, 1.9f}};
    for (bool sound : {true, false}) {
        CollectFixture f;
        f.loadLevel();
        DB::sound = sound;
        f.g.startGame();
        game::raceScript* race = f.race("PurpleRace");
        engine::AudioSource* source = race->asource.get();
        flyRing(f, "PurpleRace", 0);
        const float startedAt = race->timeLeft();
        float elapsed = race->TimeToFinish - startedAt;
        for (const Case& c : cases) {
            f.g.run(c.elapsed - elapsed);
            elapsed = race->TimeToFinish - race->timeLeft();
            const float expected = sound ? std::max(1.0f, (10.0f - race->timeLeft()) / 10.0f + 1.0f) : 1.0f;
            EXPECT_NEAR(source->pitch(), expected, 1e-4f) << "sound " << sound << " after " << elapsed;
            EXPECT_NEAR(source->pitch(), sound ? c.pitch : 1.0f, 0.03f)
                << "sound " << sound << " after " << c.elapsed;
        }
        EXPECT_EQ(source->clip() == race->tiktok, sound) << "the ticking is set only with sound on";
        // The pitch stays raised after the time-out, into the next start of the race.
        f.g.run(2.0f);
        EXPECT_FALSE(race->running());
        EXPECT_NEAR(source->pitch(), sound ? 2.0f : 1.0f, 0.03f);
        DB::sound = true;
    }
}

TEST(Races, the_arrow_goes_from_the_landing_spot_to_the_race_and_back) {
    CollectFixture f;
    f.loadLevel();
    f.g.startGame();
    // A message picked up: the arrow points at its landing spot.
    f.g.game.PickedUp({0, 10, 0}, 1);
    Object* landing = f.g.game.landingSpot();
    ASSERT_NE(landing, nullptr);
    EXPECT_EQ(f.g.game.ArrowTarget.get(), landing);
    game::raceScript* race = f.race("BlueRace");
    flyRing(f, "BlueRace", 0);
    EXPECT_EQ(f.g.game.ArrowTarget.get(), race->racespots[1].get());
    f.g.frame(0.02f);
    EXPECT_TRUE(f.g.arrow->activeSelf());
    flyRing(f, "BlueRace", 1);
    flyRing(f, "BlueRace", 2);
    EXPECT_EQ(f.g.game.ArrowTarget.get(), landing) << "won: the arrow is handed back";
    f.g.frame(0.02f);
    EXPECT_TRUE(f.g.arrow->activeSelf());
}

// The rings of a race as `count` objects on a bent path.
std::vector<Object*> ringsOnAPath(engine::World& world, game::raceScript& race, int count) {
    std::vector<Object*> rings;
    for (int i = 0; i < count; ++i) {
        const float a = 0.5f * static_cast<float>(i);
        Object* r = world.create("Ring" + std::to_string(i), race.object());
        r->setPosition(
            {30.0f * std::sin(a), 5.0f + 3.0f * static_cast<float>(i % 3), 30.0f * std::cos(a) + 10.0f * i});
        r->setRotation(engine::Quaternion::euler(10.0f * i, 20, 30));
        race.racespots.emplace_back(r);
        rings.push_back(r);
    }
    return rings;
}

Vector3 toward(const Object* from, const Object* to) {
    return (to->position() - from->position()).normalized();
}

TEST(Races, LookATIT_turns_each_ring_so_its_up_axis_points_at_the_next_and_the_sixth_at_the_fifth) {
    engine::World world;
    auto* race = world.create("BlueRace")->add<game::raceScript>();
    std::vector<Object*> rings = ringsOnAPath(world, *race, 6);
    race->LookATIT();
    for (int i = 0; i < 5; ++i) {
        testsupport::expectNear(rings[i]->up(), toward(rings[i], rings[i + 1]), 1e-4f);
        // Forward lies in the vertical plane of the path: the world's up was the look's up.
        EXPECT_NEAR(rings[i]->right().y, 0.0f, 1e-4f) << i;
    }
    testsupport::expectNear(rings[5]->up(), toward(rings[5], rings[4]), 1e-4f);
}

TEST(Races, LookATIT_orients_races_of_any_length_and_never_fails) {
    for (int count : {0, 1, 2, 3, 5, 8}) {
        SCOPED_TRACE(count);
        engine::World world;
        auto* race = world.create("YellowRace")->add<game::raceScript>();
        std::vector<Object*> rings = ringsOnAPath(world, *race, count);
        std::vector<engine::Quaternion> before;
        for (Object* r : rings)
            before.push_back(r->rotation());
        race->LookATIT();
        for (int i = 0; i + 1 < count; ++i) {
            if (!(count > 6 && i == 5)) {
                testsupport::expectNear(rings[i]->up(), toward(rings[i], rings[i + 1]), 1e-4f);
            }
        }
        if (count >= 6) {
            testsupport::expectNear(rings[5]->up(), toward(rings[5], rings[4]), 1e-4f);
            // Beyond six rings the last keeps its rotation.
            if (count > 6) {
                EXPECT_NEAR(engine::Quaternion::angle(rings[count - 1]->rotation(), before[count - 1]), 0.0f,
                            1e-3f);
            }
        } else if (count >= 2) {
            // A shorter race: its last ring faces the one before it, as the sixth does.
            testsupport::expectNear(rings[count - 1]->up(), toward(rings[count - 1], rings[count - 2]),
                                    1e-4f);
        } else if (count == 1) {
            EXPECT_NEAR(engine::Quaternion::angle(rings[0]->rotation(), before[0]), 0.0f, 1e-3f);
        }
    }
}

} // namespace
