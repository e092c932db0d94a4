// A game dropped from the pause counts for nothing, on level 1 as the game loads it, real physics
// and the real settings store: what it collected (a balloon, a race, the letters) is neither kept
// by a save made while it runs, nor after BACK TO MENU, nor by the next game's save, nor in a new
// process; the items are back in the level. Quitting from the pause leaves the same.
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/physics/RigidBody.h"
#include "engine/ui/Toggle.h"
#include "game/data/DB.h"
#include "game/data/LevelModel.h"
#include "game/data/RecordJson.h"
#include "game/gameplay/ballonPlacerScript.h"
#include "game/gameplay/ballonScript.h"
#include "game/gameplay/letterScript.h"
#include "game/gameplay/perchScript.h"
#include "game/gameplay/raceScript.h"
#include "game/gameplay/raceSpotScript.h"
#include "game/gameplay/tutorialScript.h"
#include "game/menus/menuScript.h"
#include "game/menus/pauseScript.h"
#include "tests/game/menus/LevelWorld.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <ostream>
#include <string>
#include <vector>

namespace {

using Assets::Data::DB;
using engine::Object;
using engine::Vector3;
using menutest::LevelWorld;

// Far above the town, clear of every balloon, letter and ring.
const Vector3 kParking{0, 300, 0};

template <class T> std::vector<T*> all(LevelWorld& w) {
    std::vector<T*> found;
    w.world().findAll(found);
    return found;
}

// A flap held a moment: the clock starts and the bird flies (a standing bird holds to its perch).
void takeOff(LevelWorld& w) {
    w.scene->press("Space");
    w.run(0.3f);
    w.scene->release("Space");
    ASSERT_TRUE(w.runUntil([&] { return w.scene->state() == "Flying"; }, 3.0f));
    ASSERT_TRUE(w.game().started);
}

// The bird is put where `o` is for two physics steps, then parked out of the way.
void touch(LevelWorld& w, const Object& o) {
    Object* bird = w.scene->bird();
    auto* body = bird->get<engine::RigidBody>();
    bird->setPosition(o.position());
    body->setVelocity(Vector3::zero());
    w.run(0.05f);
    bird->setPosition(kParking);
    body->setVelocity(Vector3::zero());
    w.run(0.02f);
}

game::ballonScript* balloon(LevelWorld& w, int id) {
    for (game::ballonScript* b : all<game::ballonScript>(w))
        if (b->id == id && !b->popped()) return b;
    return nullptr;
}

// The shown ring of a race, by its index.
const Object* ring(LevelWorld& w, const std::string& race, int pos) {
    for (game::raceSpotScript* r : all<game::raceSpotScript>(w))
        if (r->pos == pos && r->object()->parent() && r->object()->parent()->name() == race)
            return r->object();
    return nullptr;
}

void popBalloon(LevelWorld& w, int id) {
    game::ballonScript* b = balloon(w, id);
    ASSERT_NE(b, nullptr) << "balloon " << id;
    touch(w, *b->object());
    ASSERT_EQ(balloon(w, id), nullptr) << "balloon " << id << " popped";
}

void winBlueRace(LevelWorld& w) {
    for (int pos = 0; pos < 6; ++pos) {
        const Object* r = ring(w, "BlueRace", pos);
        ASSERT_NE(r, nullptr) << "ring " << pos;
        touch(w, *r);
    }
    ASSERT_TRUE(DB::currentlevel->BlueRace);
}

void spellTheWord(LevelWorld& w) {
    for (game::letterScript* l : all<game::letterScript>(w))
        touch(w, *l->object());
    ASSERT_TRUE(DB::currentlevel->Letters);
}

// What the store holds: XP and the level-1 record.
struct Stored {
    int xp;
    nlohmann::json level;
};

Stored stored(LevelWorld& w) {
    const auto text = w.progress.store().getText("Level1");
    return {w.progress.store().getInt("XP").value_or(-1),
            text ? nlohmann::json::parse(*text) : nlohmann::json()};
}

// The progress a new process reads from the data folder.
nlohmann::json readBack(LevelWorld& w) {
    const std::string cmd = std::string(ZORVEK_READBACK_EXE) + " '" + w.progress.dir().path().string() + "'";
    FILE* pipe = popen(cmd.c_str(), "r");
    if (!pipe) return {};
    std::string out;
    char buf[4096];
    while (size_t n = fread(buf, 1, sizeof buf, pipe))
        out.append(buf, n);
    if (pclose(pipe) != 0) return {};
    return nlohmann::json::parse(out);
}

// Without adverts: the one after the first game would stand over the pause.
LevelWorld::Options noAdverts() {
    LevelWorld::Options o;
    o.adverts.reset();
    return o;
}

// The first game is counted, so the store holds a record; the second starts and collects.
void playACountedGameThenStartAnother(LevelWorld& w) {
    w.launch();
    w.menu().Play();
    ASSERT_TRUE(w.endTheGame());
    w.menu().Play();
    // The tutorial that opens with the game, paged away.
    for (int page = 0; page < 3; ++page)
        w.key("N");
    takeOff(w);
}

struct DropCase {
    const char* name;
    bool balloon, race, letters;
};

// Named by the case, so the test names stay the same from build to build.
void PrintTo(const DropCase& c, std::ostream* os) {
    *os << c.name;
}

class DroppedGame : public testing::TestWithParam<DropCase> {};

TEST_P(DroppedGame, keeps_nothing_after_back_to_menu_the_next_game_and_a_new_process) {
    const DropCase c = GetParam();
    LevelWorld w(noAdverts());
    playACountedGameThenStartAnother(w);
    const Stored before = stored(w);
    ASSERT_FALSE(before.level.is_null());
    const int balloonsBefore = static_cast<int>(all<game::ballonScript>(w).size());

    if (c.balloon) popBalloon(w, 1);
    if (c.race) winBlueRace(w);
    if (c.letters) spellTheWord(w);
    ASSERT_GT(w.game().XP, 0);
    // A save of another kind while the game runs (the tutorial's, closed with its toggle).
    std::vector<game::tutorialScript*> tutorials;
    w.world().findAll(tutorials, true);
    ASSERT_FALSE(tutorials.empty());
    tutorials.front()->Hide();
    EXPECT_EQ(stored(w).level, before.level) << "a save while the game runs keeps none of it";

    w.key("Escape");
    ASSERT_TRUE(w.pause().paused());
    w.tap(w.object("Pause/Panel/Card/ToMenu"));
    w.run(0.2f);
    ASSERT_FALSE(w.game().inGame());
    EXPECT_EQ(DB::XP, before.xp);
    EXPECT_EQ(nlohmann::json::parse(Assets::Data::RecordJson::write(DB::currentlevel)), before.level);
    // The items are back in the level.
    EXPECT_EQ(static_cast<int>(all<game::ballonScript>(w).size()), balloonsBefore);
    EXPECT_NE(balloon(w, 1), nullptr);
    EXPECT_NE(ring(w, "BlueRace", 0), nullptr);
    EXPECT_EQ(all<game::letterScript>(w).size(), 6u);

    // The next game pops balloon 2 and is counted: the store holds the record from before the
    // dropped game with that balloon, and its 25 points.
    w.menu().Play();
    takeOff(w);
    popBalloon(w, 2);
    ASSERT_TRUE(w.endTheGame());
    nlohmann::json expected = before.level;
    expected["Ballons"][1]["collected"] = true;
    // The record names the placement of the balloons its pop was recorded in.
    const auto placers = all<game::ballonPlacerScript>(w);
    ASSERT_EQ(placers.size(), 1u);
    expected["BalloonLayout"] = placers.front()->layout();
    expected["HighScore"] = std::max(before.level["HighScore"].get<int>(), 25);
    const Stored after = stored(w);
    EXPECT_EQ(after.level, expected);
    EXPECT_EQ(after.xp, before.xp + 25);

    const nlohmann::json fresh = readBack(w);
    ASSERT_FALSE(fresh.is_null());
    EXPECT_EQ(fresh["level"], expected);
    EXPECT_EQ(fresh["XP"], before.xp + 25);
}

INSTANTIATE_TEST_SUITE_P(Collected, DroppedGame,
                         testing::Values(DropCase{"a_balloon", true, false, false},
                                         DropCase{"a_race", false, true, false},
                                         DropCase{"the_letters", false, false, true},
                                         DropCase{"all_three", true, true, true}),
                         [](const testing::TestParamInfo<DropCase>& p) { return std::string(p.param.name); });

TEST(DroppedGame, quitting_from_the_pause_keeps_nothing_of_the_game) {
    LevelWorld w(noAdverts());
    playACountedGameThenStartAnother(w);
    const Stored before = stored(w);
    popBalloon(w, 1);
    winBlueRace(w);
    spellTheWord(w);
    std::vector<game::tutorialScript*> tutorials;
    w.world().findAll(tutorials, true);
    ASSERT_FALSE(tutorials.empty());
    // The tutorial's toggle says "don't show again", and its Hide saves.
    if (engine::Toggle* toggle = tutorials.front()->ds.get()) toggle->setIsOn(true);
    tutorials.front()->Hide();
    w.key("Escape");
    ASSERT_TRUE(w.pause().paused());
    // The app is closed here; the next launch reads the store.
    w.relaunch();
    EXPECT_EQ(DB::XP, before.xp);
    EXPECT_EQ(nlohmann::json::parse(Assets::Data::RecordJson::write(DB::currentlevel)), before.level);
    EXPECT_NE(balloon(w, 1), nullptr);
    EXPECT_NE(ring(w, "BlueRace", 0), nullptr);
    EXPECT_EQ(all<game::letterScript>(w).size(), 6u);
    EXPECT_EQ(DB::TutDone, 1) << "what the tutorial saved is kept: it was not the game's";
}

} // namespace
