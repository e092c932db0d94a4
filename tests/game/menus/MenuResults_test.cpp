// The results screen at the end of a game, in the game's own level scene on a real settings
// store: the delivery stars and their XP, the race, letter and high-score change codes, the
// interstitial advert's counter, levels and colour sets unlocking, the save (read back by a new
// process), and the reveal's order and timing with its chime.
#include "engine/core/Object.h"
#include "engine/reflect/Fields.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/services/Adverts.h"
#include "engine/services/HouseAdvert.h"
#include "engine/services/LocalAdProvider.h"
#include "engine/ui/Text.h"
#include "game/data/DB.h"
#include "game/data/RecordJson.h"
#include "game/gameplay/ballonPlacerScript.h"
#include "game/gameplay/ballonScript.h"
#include "game/gameplay/perchScript.h"
#include "game/menus/menuScript.h"
#include "tests/game/menus/LevelWorld.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <array>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace {

using Assets::Data::DB;
using menutest::LevelWorld;
using Strings = std::vector<std::string>;

// Stands in for the sound player on the results screen: the game time of every chime, and what
// the marks showed at that moment.
class ChimeLog : public engine::ComponentOf<ChimeLog> {
public:
    // Game time in seconds of the chimes, in the order they rang. The reveal test subtracts its
    // own start time from these.
    std::vector<float> at;
    void describe(engine::Fields& f) override {
        // Registered under the same name the scene's real sound player answers to, so this
        // component can take its place in the menu's `sc`.
        f.method("PlayDing", [this] { at.push_back(static_cast<float>(time().time)); });
    }
};

// A stored level-1 record with these stars, races, letters and high score.
std::string levelRecord(std::array<bool, 3> stars, std::array<bool, 3> races = {}, bool letters = false,
                        int highScore = 0, int deliveries = 0) {
    nlohmann::ordered_json j =
        nlohmann::json::parse(Assets::Data::RecordJson::write(std::make_shared<Assets::Data::LevelModel>()));
    j["LevelId"] = 1;
    j["Delivery1"] = stars[0];
    j["Delivery2"] = stars[1];
    j["Delivery3"] = stars[2];
    j["BlueRace"] = races[0];
    j["YellowRace"] = races[1];
    j["PurpleRace"] = races[2];
    j["Letters"] = letters;
    j["DeliveriesMade"] = deliveries;
    j["HighScore"] = highScore;
    nlohmann::ordered_json balloons = nlohmann::json::array();
    for (int i = 1; i <= 50; ++i)
        balloons.push_back({{"type", 0}, {"id", i}, {"collected", i <= 12}});
    j["Ballons"] = balloons;
    return j.dump();
}

// `path` is relative to the main panel, where the star, race and letter marks hang.
bool shownMark(LevelWorld& w, const char* path) {
    return w.shown("Menu/MainPanel/" + std::string(path));
}

// The chime stand-in is known to the scene data like any component.
const bool kChimeLogRegistered = [] {
    // Runs while the program's static objects are set up, before a test can add the component. The
    // constant exists only to make this call happen.
    engine::TypeRegistry::instance().addComponent<ChimeLog>("ChimeLog");
    return true;
}();

// The star thresholds are 3, 5 and 7 deliveries, worth 1000, 3000 and 5000 XP, so all three at
// once give 9000. With the first already earned, 5 deliveries pay only the second star's 3000.
TEST(MenuResults, delivery_stars_come_once_per_level_each_with_its_xp) {
    struct Case {
        const char* what;
        std::array<bool, 3> earned;
        int deliveries;
        Strings changes;
        int bonus;
    };
    const Case cases[] = {
        {"2 deliveries earn nothing", {}, 2, {}, 0},
        {"3 earn the first star", {}, 3, {"d1"}, 1000},
        {"5 earn two", {}, 5, {"d1", "d2"}, 4000},
        {"7 in a first game earn all three", {}, 7, {"d1", "d2", "d3"}, 9000},
        {"a star earned before is not paid again", {true, false, false}, 5, {"d2"}, 3000},
        {"all earned: nothing", {true, true, true}, 9, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LevelWorld w;
        w.progress.store().setInt("XP", 100);
        // The level starts with 4 deliveries on record. In the first case the total becomes 4 + 2
        // = 6 and still no star comes, so stars go by the deliveries of one game and not by the
        // running total. The store is filled before the scene opens because the menu takes its
        // starting record from it.
        w.progress.store().setText("Level1", levelRecord(c.earned, {}, false, 0, 4));
        w.progress.store().flush();
        w.open("1");
        // A score of 0 leaves XP to the star bonus alone, and it does not beat the stored high
        // score of 0, so no "hs" code mixes into the changes.
        w.menu().GameOver(0, c.deliveries);
        EXPECT_EQ(w.menu().changes, c.changes);
        EXPECT_EQ(DB::XP, 100 + c.bonus);
        EXPECT_EQ(DB::currentlevel->DeliveriesMade, 4 + c.deliveries);
        // A star earned before stays earned even when this game falls short of its threshold.
        EXPECT_EQ(DB::currentlevel->Delivery1, c.earned[0] || c.deliveries >= 3);
        EXPECT_EQ(DB::currentlevel->Delivery2, c.earned[1] || c.deliveries >= 5);
        EXPECT_EQ(DB::currentlevel->Delivery3, c.earned[2] || c.deliveries >= 7);
        // A second game in the same scene with as many deliveries earns no star again.
        const int xp = DB::XP;
        // Stars are compared with the record as the first game left it, unlike races and letters,
        // which compare with the scene's start.
        w.menu().GameOver(0, c.deliveries);
        EXPECT_EQ(w.menu().changes, Strings{});
        EXPECT_EQ(DB::XP, xp);
    }
}

TEST(MenuResults, a_new_high_score_only_when_strictly_higher_and_without_the_star_bonus) {
    struct Case {
        int score;
        bool isNew;
    };
    for (const Case c : {Case{119, false}, Case{120, false}, Case{121, true}}) {
        SCOPED_TRACE(c.score);
        LevelWorld w;
        w.progress.store().setText("Level1", levelRecord({}, {}, false, 120));
        w.progress.store().flush();
        w.open("1");
        // Three deliveries earn the first star in all three cases, so "d1" is there whether or not
        // the score is new and "hs" must follow it. With no XP stored, a score of 121 ends at 121
        // + 1000 = 1121: the new high score itself pays nothing extra.
        w.menu().GameOver(c.score, 3);
        EXPECT_EQ(w.menu().changes, (c.isNew ? Strings{"d1", "hs"} : Strings{"d1"}));
        EXPECT_EQ(DB::currentlevel->HighScore, c.isNew ? c.score : 120);
        EXPECT_EQ(DB::XP, c.score + 1000);
    }
}

TEST(MenuResults, race_and_letter_codes_compare_with_the_scenes_start_in_their_order) {
    LevelWorld w;
    // Only the yellow race is stored as won, so "r2" must stay out of the changes although its
    // flag is set at the end of the game.
    w.progress.store().setText("Level1", levelRecord({}, {false, true, false}));
    w.progress.store().flush();
    w.open("1");
    // Won during the game: blue and purple races, the letters; yellow was won before.
    DB::currentlevel->BlueRace = true;
    DB::currentlevel->PurpleRace = true;
    DB::currentlevel->Letters = true;
    w.menu().GameOver(50, 3);
    // The order is stars, races, high score, letters; the reveal plays the changes in this order.
    // The 50 counts as a high score because the stored one is 0.
    EXPECT_EQ(w.menu().changes, (Strings{"d1", "r1", "r3", "hs", "l"}));
    // The snapshot is the scene's start: a later game in the same scene announces them again.
    w.menu().GameOver(10, 0);
    // "d1" is gone because no deliveries were made, and "hs" because 10 does not beat the 50 the
    // first game has just put on record.
    EXPECT_EQ(w.menu().changes, (Strings{"r1", "r3", "l"}));
}

TEST(MenuResults, the_interstitial_advert_follows_its_counter_and_the_reveal_waits_until_it_is_closed) {
    struct Case {
        const char* what;
        int stored;
        std::optional<engine::LocalAdProvider::Behaviour> adverts;
        bool shown;
        int after;
    };
    using B = engine::LocalAdProvider::Behaviour;
    const Case cases[] = {
        {"-2 counts up to -1: no advert yet", -2, B::Fill, false, -1},
        {"-1 reaches 0: shown, reset", -1, B::Fill, true, 0},
        {"0: shown, reset", 0, B::Fill, true, 0},
        {"1 (a first start): shown, reset", 1, B::Fill, true, 0},
        {"none loaded: reset all the same", 0, B::NoFill, false, 0},
        {"no advert service at all", 1, std::nullopt, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LevelWorld::Options o;
        o.adverts = c.adverts;
        LevelWorld w(o);
        w.progress.store().setInt("GoAds", c.stored);
        w.progress.store().flush();
        w.open("1");
        // The house advert loads within a couple of seconds of the scene asking for it.
        w.run(2.0f);
        ASSERT_NE(w.menu().interstitial(), nullptr);
        EXPECT_EQ(w.menu().interstitial()->name(), "EndGameAd");
        w.menu().GameOver(10, 3);
        EXPECT_EQ(engine::Adverts::of(w.world()).showing(), c.shown);
        EXPECT_EQ(DB::GOAds, c.after);
        if (c.shown) {
            // Nothing is revealed under the advert, however long it stays up.
            w.run(6.0f);
            EXPECT_TRUE(w.menu().revealing());
            EXPECT_FALSE(shownMark(w, "StarMarks/Star1/Mark"));
            // Its countdown is over: a tap on the card closes it, and the reveal plays.
            auto* house = dynamic_cast<engine::LocalAdProvider*>(engine::Adverts::of(w.world()).provider());
            ASSERT_NE(house, nullptr);
            ASSERT_NE(house->card(), nullptr);
            EXPECT_TRUE(house->card()->finished());
            house->card()->Tap();
            w.run(0.1f);
            EXPECT_FALSE(engine::Adverts::of(w.world()).showing());
        }
        // Without an advert (or once it is closed) the reveal runs its course.
        EXPECT_TRUE(w.runUntil([&] { return !w.menu().revealing(); }, 4.0f));
        EXPECT_TRUE(shownMark(w, "StarMarks/Star1/Mark"));
    }
}

TEST(MenuResults, levels_and_colour_sets_unlock_exactly_when_xp_passes_strictly_above_their_threshold) {
    struct Case {
        int before, score;
        std::array<bool, 3> levelsOpen;
        std::vector<int> openSets;
    };
    const Case cases[] = {
        {3000, 999, {true, false, false}, {1}},     // 3999: nothing
        {3000, 1000, {true, false, false}, {1}},    // 4000: set 2's threshold, not above it
        {3000, 1001, {true, false, false}, {1, 2}}, // 4001: set 2
        {4000, 1000, {true, false, false}, {1, 2}}, // 5000: level 2's threshold, not above it
        {4000, 1001, {true, true, false}, {1, 2}},  // 5001: level 2
        {19000, 1001, {true, true, true}, {1, 2, 3, 4, 5, 6, 7, 8}}, // 20001: levels 2 and 3 at once
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.before + c.score);
        LevelWorld w;
        w.progress.store().setInt("XP", c.before);
        w.progress.store().flush();
        w.open("1");
        w.menu().GameOver(c.score, 0);
        ASSERT_EQ(DB::XP, c.before + c.score);
        for (int level = 0; level < 3; ++level) {
            const auto& lock = (*DB::levelLocks)[static_cast<size_t>(level)];
            EXPECT_EQ(!lock->Locked, c.levelsOpen[static_cast<size_t>(level)]) << "level " << level + 1;
            EXPECT_EQ(lock->isNewUnlock, level > 0 && c.levelsOpen[static_cast<size_t>(level)])
                << "level " << level + 1;
        }
        std::vector<int> open;
        for (const auto& set : *DB::birdColors)
            if (!set->locked) open.push_back(set->Id);
        EXPECT_EQ(open, c.openSets);
        EXPECT_EQ(w.shown("Menu/MainPanel/Levels/New"), c.levelsOpen[1]);
        EXPECT_EQ(w.shown("Menu/MainPanel/Colours/New"), c.openSets.size() > 1);
    }
}

TEST(MenuResults, everything_is_saved_before_the_reveal_and_a_new_process_reads_it_back) {
    LevelWorld w;
    w.progress.store().setInt("XP", 4500);
    w.progress.store().flush();
    w.open("1");
    DB::currentlevel->BlueRace = true;
    w.menu().GameOver(700, 5);
    ASSERT_TRUE(w.menu().revealing()) << "the reveal has only begun";
    const std::string cmd = std::string(ZORVEK_READBACK_EXE) + " '" + w.progress.dir().path().string() + "'";
    FILE* pipe = popen(cmd.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string out;
    char buf[4096];
    while (size_t n = fread(buf, 1, sizeof buf, pipe))
        out.append(buf, n);
    ASSERT_EQ(pclose(pipe), 0) << out;
    const auto j = nlohmann::json::parse(out);
    EXPECT_EQ(j["XP"], 4500 + 700 + 1000 + 3000);
    EXPECT_EQ(j["GOAds"], 0);
    EXPECT_EQ(j["LevelID"], 1);
    EXPECT_EQ(j["level"]["Delivery1"], true);
    EXPECT_EQ(j["level"]["Delivery2"], true);
    EXPECT_EQ(j["level"]["Delivery3"], false);
    EXPECT_EQ(j["level"]["BlueRace"], true);
    EXPECT_EQ(j["level"]["DeliveriesMade"], 5);
    EXPECT_EQ(j["level"]["HighScore"], 700);
    EXPECT_EQ(j["locks"][1]["Locked"], false);
    EXPECT_EQ(j["locks"][1]["isNewUnlock"], true);
    EXPECT_EQ(j["locks"][2]["Locked"], true);
    EXPECT_EQ(j["colors"][1]["locked"], false) << "set 2 (4000 XP)";
    EXPECT_EQ(j["colors"][3]["locked"], false) << "set 4 (8000 XP)";
    EXPECT_EQ(j["colors"][4]["locked"], true) << "set 5 (10000 XP)";
}

TEST(MenuResults, the_reveal_shows_each_change_with_a_chime_one_a_second_then_the_two_texts) {
    LevelWorld w;
    w.progress.store().setText("Level1", levelRecord({}, {}, false, 40, 2));
    w.progress.store().flush();
    w.open("1");
    auto* chimes = w.object("Menu").add<ChimeLog>();
    // Replaces the sound player the scene has bound, and must come before GameOver so that the
    // first chime is logged.
    w.menu().sc = chimes;
    engine::Text& hs = w.text("Menu/MainPanel/HighScore");
    engine::Text& total = w.text("Menu/MainPanel/Deliveries");
    engine::Text& balloons = w.text("Menu/MainPanel/Balloons/Count");
    ASSERT_EQ(hs.text, "HIGH SCORE: 40");
    ASSERT_EQ(total.text, "TOTAL DELIVERIES: 2");
    ASSERT_EQ(balloons.text, "12/50");
    // Index 20 is the balloon with id 21, outside the twelve stored as collected, so the count
    // becomes 13. The text still reads "12/50" until the reveal's last step.
    DB::currentlevel->Ballons->at(20)->collected = true; // popped in this game

    // Taken right before the hand-off with no frame run in between, so the times below count from
    // GameOver itself.
    const double t0 = w.world().time().time;
    w.menu().GameOver(90, 3);
    ASSERT_EQ(w.menu().changes, (Strings{"d1", "hs"}));
    // What each moment after the hand-off shows: the first change at 0.2 s, the next 1 s later,
    // the deliveries 1 s after the last step, the balloons half a second after that.
    struct Step {
        float at;
        size_t chimes;
        bool star;
        const char* highScore;
        const char* deliveries;
        const char* balloonCount;
    };
    // The rows stand 0.05 s before and after each expected moment: 0.2, 1.2, 3.2 and 3.7 s. The
    // high score's own step lasts from 1.2 to 2.2 s, and the deliveries follow one second after
    // that. Those two texts change without a chime, so the count stays at 2.
    const Step steps[] = {
        {0.15f, 0, false, "HIGH SCORE: 40", "TOTAL DELIVERIES: 2", "12/50"},
        {0.25f, 1, true, "HIGH SCORE: 40", "TOTAL DELIVERIES: 2", "12/50"},
        {1.15f, 1, true, "HIGH SCORE: 40", "TOTAL DELIVERIES: 2", "12/50"},
        {1.25f, 2, true, "HIGH SCORE: 90", "TOTAL DELIVERIES: 2", "12/50"},
        {3.15f, 2, true, "HIGH SCORE: 90", "TOTAL DELIVERIES: 2", "12/50"},
        {3.25f, 2, true, "HIGH SCORE: 90", "TOTAL DELIVERIES: 5", "12/50"},
        {3.65f, 2, true, "HIGH SCORE: 90", "TOTAL DELIVERIES: 5", "12/50"},
        {3.75f, 2, true, "HIGH SCORE: 90", "TOTAL DELIVERIES: 5", "13/50"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.at);
        // Waits for a time measured from `t0` and not from the previous row, so frame rounding
        // does not add up. The rows must therefore be in ascending order.
        w.runUntil([&] { return w.world().time().time - t0 >= s.at; }, 5.0f);
        EXPECT_EQ(chimes->at.size(), s.chimes);
        EXPECT_EQ(shownMark(w, "StarMarks/Star1/Mark"), s.star);
        EXPECT_FALSE(shownMark(w, "StarMarks/Star2/Mark"));
        EXPECT_EQ(hs.text, s.highScore);
        EXPECT_EQ(total.text, s.deliveries);
        EXPECT_EQ(balloons.text, s.balloonCount);
    }
    ASSERT_EQ(chimes->at.size(), 2u);
    // The table only places a chime within a tenth of a second; these two checks narrow that to
    // 0.02 s.
    EXPECT_NEAR(chimes->at[0] - t0, 0.2, 0.02);
    EXPECT_NEAR(chimes->at[1] - chimes->at[0], 1.0, 0.02);
    EXPECT_FALSE(w.menu().revealing());
}

// The reveal test swaps in its own chime component, so a broken binding in the scene would go
// unnoticed there.
TEST(MenuResults, the_level_scene_binds_the_chime_to_its_sound_player) {
    LevelWorld w;
    w.open("1");
    engine::Component* sc = w.menu().sc.get();
    ASSERT_NE(sc, nullptr);
    EXPECT_EQ(sc->typeName(), "soundScript");
    // The call goes by name, so it succeeds only if the real component offers a method called
    // exactly this.
    EXPECT_TRUE(sc->call("PlayDing"));
}

TEST(MenuResults, the_menu_comes_back_over_the_game_and_its_marks_start_hidden_then_show_the_record) {
    LevelWorld w;
    // Stars 1 and 3 without 2, and the purple race without the blue, so a mark that read its
    // neighbour's field would show up as wrong.
    w.progress.store().setText("Level1", levelRecord({true, false, true}, {false, false, true}, true, 0, 0));
    w.progress.store().flush();
    w.open("1");
    EXPECT_TRUE(shownMark(w, "StarMarks/Star1/Mark"));
    EXPECT_FALSE(shownMark(w, "StarMarks/Star2/Mark"));
    EXPECT_TRUE(shownMark(w, "StarMarks/Star3/Mark"));
    EXPECT_FALSE(shownMark(w, "RaceMarks/Race1/Mark"));
    EXPECT_TRUE(shownMark(w, "RaceMarks/Race3/Mark"));
    EXPECT_TRUE(shownMark(w, "LetterMarks/LettersSlot/Mark"));
    EXPECT_EQ(w.text("Menu/MainPanel/Balloons/Count").text, "12/50");

    w.menu().Play();
    w.run(0.1f);
    EXPECT_FALSE(w.shown("Menu/MainPanel"));
    // The menu camera and the HUD swap with the panel: playing hides the camera and shows the HUD,
    // and the end of the game turns both back.
    EXPECT_FALSE(w.shown("Level/MenuCamera"));
    EXPECT_TRUE(w.shown("Level/Hud"));
    // Ends the game through the world's helper, where the other tests here call GameOver on the
    // menu directly.
    ASSERT_TRUE(w.endTheGame());
    EXPECT_TRUE(w.shown("Menu/MainPanel"));
    EXPECT_TRUE(w.shown("Level/MenuCamera"));
    EXPECT_FALSE(w.shown("Level/Hud"));
}

// A record whose 12 popped balloons were recorded in another placement of level 1's balloons (the
// level built anew since) marks none of the balloons that stand now, and the menu counts none.
TEST(MenuResults, balloons_popped_in_another_placement_of_the_level_are_neither_removed_nor_counted) {
    std::string placement;
    {
        LevelWorld w;
        w.open("1");
        std::vector<game::ballonPlacerScript*> placers;
        w.world().findAll(placers);
        ASSERT_EQ(placers.size(), 1u);
        placement = placers.front()->layout();
    }
    struct Case {
        const char* what;
        std::optional<std::string> recordedIn;
        const char* count;
        size_t balloons;
    };
    for (const Case& c :
         {Case{"this placement", placement, "12/50", 38}, Case{"none named", std::nullopt, "12/50", 38},
          Case{"another placement", std::string("50-0123456789abcdef"), "0/50", 50}}) {
        SCOPED_TRACE(c.what);
        LevelWorld w;
        nlohmann::ordered_json record = nlohmann::ordered_json::parse(levelRecord({}));
        if (c.recordedIn) record["BalloonLayout"] = *c.recordedIn;
        w.progress.store().setText("Level1", record.dump());
        w.progress.store().flush();
        w.open("1");
        EXPECT_EQ(w.text("Menu/MainPanel/Balloons/Count").text, c.count);
        std::vector<game::ballonScript*> balloons;
        w.world().findAll(balloons);
        EXPECT_EQ(balloons.size(), c.balloons);
    }
}

} // namespace
