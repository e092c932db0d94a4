// Balloons on real physics: popped once by the bird's touch for 25 points, their burst, their
// item in the level's progress, and their absence at the next start once the progress is saved.
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/physics/SphereCollider.h"
#include "engine/ui/Text.h"
#include "game/data/CollectItem.h"
#include "game/data/DB.h"
#include "game/data/LevelModel.h"
#include "game/gameplay/LevelProgress.h"
#include "game/gameplay/ballonPlacerScript.h"
#include "game/gameplay/ballonScript.h"
#include "game/gameplay/burstScript.h"
#include "game/gameplay/perchScript.h"
#include "game/menus/menuScript.h"
#include "tests/game/collectibles/CollectFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Assets::Data::DB;
using collecttest::CollectFixture;
using engine::Object;
using game::perchScript;

// Counts the trigger entries of the object it sits on (the count outlives the object).
class Touches : public engine::ComponentOf<Touches> {
public:
    int* count = nullptr;
    void onTriggerEnter(engine::Collider&) override { ++*count; }
};

int collectedItems() {
    int n = 0;
    for (const auto& item : *DB::currentlevel->Ballons)
        n += item->collected;
    return n;
}

std::vector<engine::Object*> bursts(engine::World& world) {
    std::vector<game::burstScript*> all;
    world.findAll(all);
    std::vector<engine::Object*> out;
    for (auto* b : all)
        out.push_back(b->object());
    return out;
}

TEST(Balloons, the_bird_flying_through_a_balloon_pops_it_once_for_25_points) {
    CollectFixture f;
    f.loadLevel();
    f.g.startGame();
    game::ballonScript* b = f.balloon(1);
    ASSERT_NE(b, nullptr);
    // A probe of the balloon's trigger volume at the same spot counts the bird's touches.
    int touches = 0;
    Object* probe = f.g.w.world.create("Probe");
    probe->setPosition(b->object()->position());
    auto* volume = probe->add<engine::SphereCollider>();
    volume->setRadius(b->object()->get<engine::SphereCollider>()->radius());
    volume->setCenter(b->object()->get<engine::SphereCollider>()->center());
    volume->setIsTrigger(true);
    probe->add<Touches>()->count = &touches;
    ASSERT_TRUE(b->item());
    f.flyThrough(b->object());
    EXPECT_EQ(touches, 1) << "the bird entered the balloon's volume";
    EXPECT_EQ(f.g.game.XP, perchScript::kBalloonPoints);
    EXPECT_EQ(f.sounds->count("PlayPop"), 1u);
    EXPECT_EQ(f.g.popupText->text, "+25");
    EXPECT_EQ(f.balloon(1), nullptr);
    EXPECT_TRUE(DB::currentlevel->Ballons->at(0)->collected);
    EXPECT_EQ(collectedItems(), 1);
    // The burst outlives the balloon, at the top level, shown, and goes when its time is up.
    auto shown = bursts(f.g.w.world);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0]->parent(), nullptr);
    EXPECT_TRUE(shown[0]->activeInHierarchy());
    f.g.run(1.0f);
    EXPECT_TRUE(bursts(f.g.w.world).empty());
}

TEST(Balloons, a_balloon_touched_twice_before_it_is_gone_pops_once) {
    // Two touches in one frame (the engine removes the balloon only at the frame's end): the
    // second finds it popped.
    CollectFixture f;
    f.loadLevel();
    f.g.startGame();
    game::ballonScript* b = f.balloon(2);
    auto* bird = f.g.game.bird->get<engine::SphereCollider>();
    b->onTriggerEnter(*bird);
    b->onTriggerEnter(*bird);
    EXPECT_TRUE(b->popped());
    EXPECT_EQ(f.g.game.XP, perchScript::kBalloonPoints);
    EXPECT_EQ(f.sounds->count("PlayPop"), 1u);
    EXPECT_EQ(bursts(f.g.w.world).size(), 1u);
    f.g.frame(0.0f);
    EXPECT_EQ(f.balloon(2), nullptr);
}

TEST(Balloons, a_popped_balloon_stays_popped_across_a_save_and_the_next_start) {
    CollectFixture f;
    f.loadLevel();
    f.g.startGame();
    f.flyThrough(f.balloon(2)->object());
    // The game is counted: the results screen adds it to the progress and saves.
    f.g.menu->GameOver(f.g.game.XP, f.g.game.deliveries);
    f.g.progress.relaunch();
    f.loadLevel();
    EXPECT_EQ(f.balloon(2), nullptr);
    EXPECT_NE(f.balloon(1), nullptr);
    EXPECT_TRUE(DB::currentlevel->Ballons->at(1)->collected);
    EXPECT_EQ(collectedItems(), 1);
}

TEST(Balloons, a_pop_that_was_never_saved_is_not_kept) {
    CollectFixture f;
    f.loadLevel();
    f.g.startGame();
    f.flyThrough(f.balloon(2)->object());
    f.g.progress.relaunch();
    f.loadLevel();
    EXPECT_NE(f.balloon(2), nullptr);
    EXPECT_EQ(collectedItems(), 0);
}

TEST(Balloons, a_balloon_numbered_above_50_pops_and_pays_but_records_nothing) {
    CollectFixture f;
    f.loadLevel();
    f.g.startGame();
    game::ballonScript* b = f.balloon(51);
    ASSERT_NE(b, nullptr);
    EXPECT_FALSE(b->item());
    f.flyThrough(b->object());
    EXPECT_EQ(f.balloon(51), nullptr);
    EXPECT_EQ(f.g.game.XP, perchScript::kBalloonPoints);
    EXPECT_EQ(f.sounds->count("PlayPop"), 1u);
    EXPECT_EQ(collectedItems(), 0);
    EXPECT_EQ(DB::currentlevel->Ballons->size(), 50u);
    // The game is counted: the results screen adds it to the progress and saves.
    f.g.menu->GameOver(f.g.game.XP, f.g.game.deliveries);
    f.g.progress.relaunch();
    f.loadLevel();
    EXPECT_NE(f.balloon(51), nullptr) << "nothing recorded: it is back at the next start";
}

TEST(Balloons, a_balloon_whose_level_record_was_replaced_pops_without_touching_the_old_record) {
    CollectFixture f;
    f.loadLevel();
    f.g.startGame();
    game::ballonScript* b = f.balloon(1);
    // The level's record is replaced while the scene still stands (another level is picked).
    std::weak_ptr<Assets::Data::CollectItem> old = b->item();
    DB::currentLevelID = 2;
    DB::LoadLevels();
    EXPECT_TRUE(old.expired());
    f.flyThrough(b->object());
    EXPECT_EQ(f.g.game.XP, perchScript::kBalloonPoints);
    EXPECT_EQ(collectedItems(), 0);
}

// The level built anew: balloons 1 and 2 change places, so each number stands on the other's roof.
void placeBalloonsAnew(CollectFixture& f) {
    Object* one = f.balloon(1)->object();
    Object* two = f.balloon(2)->object();
    const engine::Vector3 spot = one->position();
    one->setPosition(two->position());
    two->setPosition(spot);
}

const std::string& placement(CollectFixture& f) {
    return f.find("Balloons")->get<game::ballonPlacerScript>()->layout();
}

// Pops balloon `id` in a game that is counted and saved, and starts the level again.
void popAndSave(CollectFixture& f, int id) {
    f.g.startGame();
    f.flyThrough(f.balloon(id)->object());
    f.g.menu->GameOver(f.g.game.XP, f.g.game.deliveries);
    f.g.progress.relaunch();
    f.loadLevel();
}

TEST(Balloons, balloons_placed_anew_take_no_pop_of_the_old_placement_and_the_points_stay) {
    CollectFixture f;
    f.loadLevel();
    const std::string before = placement(f);
    popAndSave(f, 2);
    ASSERT_EQ(f.balloon(2), nullptr);
    EXPECT_EQ(DB::currentlevel->BalloonLayout, before) << "the record names the placement of its pop";
    const int xp = DB::XP;
    const int highScore = DB::currentlevel->HighScore;
    ASSERT_GT(xp, 0);

    // Built anew: number 2 stands where 1 stood. No balloon counts popped, nothing is lost yet.
    f.g.progress.relaunch();
    f.beforeStart = placeBalloonsAnew;
    f.loadLevel();
    EXPECT_NE(placement(f), before);
    EXPECT_NE(f.balloon(1), nullptr);
    EXPECT_NE(f.balloon(2), nullptr);
    EXPECT_EQ(game::poppedBalloons(f.g.w.world), 0);
    EXPECT_EQ(DB::XP, xp);
    EXPECT_EQ(DB::currentlevel->HighScore, highScore);

    // The first pop in the new placement clears the old one's items and is recorded in it.
    f.g.startGame();
    f.flyThrough(f.balloon(1)->object());
    EXPECT_EQ(f.g.game.XP, perchScript::kBalloonPoints);
    EXPECT_TRUE(DB::currentlevel->Ballons->at(0)->collected);
    EXPECT_FALSE(DB::currentlevel->Ballons->at(1)->collected);
    EXPECT_EQ(DB::currentlevel->BalloonLayout, placement(f));
    EXPECT_EQ(game::poppedBalloons(f.g.w.world), 1);
    f.g.menu->GameOver(f.g.game.XP, f.g.game.deliveries);
    f.g.progress.relaunch();
    f.loadLevel();
    EXPECT_EQ(f.balloon(1), nullptr);
    EXPECT_NE(f.balloon(2), nullptr);
    EXPECT_EQ(collectedItems(), 1);
    EXPECT_EQ(DB::XP, xp + perchScript::kBalloonPoints) << "the earlier points stay";
}

TEST(Balloons, a_record_saved_before_placements_were_told_apart_keeps_its_pops_by_number) {
    CollectFixture f;
    f.loadLevel();
    popAndSave(f, 2);
    // The record as an earlier version stored it: no placement named beside the items.
    DB::currentlevel->BalloonLayout.reset();
    DB::Save();
    f.g.progress.relaunch();
    f.loadLevel();
    EXPECT_FALSE(DB::currentlevel->BalloonLayout);
    EXPECT_EQ(f.balloon(2), nullptr) << "taken as of the placement that stands";
    EXPECT_EQ(game::poppedBalloons(f.g.w.world), 1);
    f.g.startGame();
    f.flyThrough(f.balloon(1)->object());
    EXPECT_EQ(collectedItems(), 2) << "nothing cleared";
    EXPECT_EQ(DB::currentlevel->BalloonLayout, placement(f));
}

} // namespace
