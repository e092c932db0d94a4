// The way from launch into a level and between levels, headless on a real settings store: the
// loading scene, the level buttons (locked, new, current, a locked level opened by name, and one
// whose level the lock list does not know), picking a level, the next launch, the review request
// of level 2 (also with a review service that fails or never answers, and a game started under
// its prompt), the pause, and the options panel.
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/reflect/Fields.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/scene/SceneManager.h"
#include "engine/services/LocalReviewProvider.h"
#include "engine/services/Review.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiSystem.h"
#include "game/data/DB.h"
#include "game/gameplay/letterHolderScript.h"
#include "game/gameplay/perchScript.h"
#include "game/gameplay/tutorialScript.h"
#include "game/menus/levelbuttonScript.h"
#include "game/menus/menuScript.h"
#include "game/menus/optionMenuScript.h"
#include "game/menus/pauseScript.h"
#include "tests/game/menus/LevelWorld.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using Assets::Data::DB;
using menutest::LevelWorld;
using Strings = std::vector<std::string>;

// levelPath(2, "New") gives "Menu/LevelSelectPanel/Level2/New"; without a part it is the button
// itself, the object to tap or to ask whether it is pressable.
std::string levelPath(int level, const char* part = nullptr) {
    std::string p = "Menu/LevelSelectPanel/Level" + std::to_string(level);
    return part ? p + "/" + part : p;
}

// What a level button shows: open (label), locked (lock), current marker, new marker, pressable.
struct ButtonLook {
    // The constants below and lookOf() fill these by position, so a change of order has to be made
    // in all of them.
    bool label, lock, current, isNew, pressable;
    // Whole looks are compared, so one check covers the marks that must be up and those that must
    // be absent.
    bool operator==(const ButtonLook&) const = default;
};

// Lets gtest name the marks when two looks differ, instead of printing raw bytes.
std::ostream& operator<<(std::ostream& os, const ButtonLook& b) {
    return os << "{label " << b.label << ", lock " << b.lock << ", current " << b.current << ", new "
              << b.isNew << ", pressable " << b.pressable << "}";
}

// Needs the level panel open: shown() asks for active in the hierarchy, so behind a closed panel
// every mark reads false and the look matches none of the constants.
ButtonLook lookOf(LevelWorld& w, int level) {
    return {w.shown(levelPath(level, "Label")), w.shown(levelPath(level, "Locked")),
            w.shown(levelPath(level, "Current")), w.shown(levelPath(level, "New")),
            w.pressable(levelPath(level))};
}

// The level being played shows its label but cannot be pressed, which sets it apart from an open
// one.
constexpr ButtonLook kCurrent{true, false, true, false, false};
constexpr ButtonLook kLocked{false, true, false, false, false};
constexpr ButtonLook kOpen{true, false, false, false, true};
// A new level is an open one with the marker added; it can be pressed like any other open level.
constexpr ButtonLook kNew{true, false, false, true, true};

TEST(MenuFlow, a_first_start_lands_in_level_one_with_one_current_and_two_and_three_locked) {
    LevelWorld w;
    w.launch();
    EXPECT_EQ(w.currentScene(), "1");
    EXPECT_EQ(DB::currentLevelID, 1);
    EXPECT_TRUE(w.shown("Menu/MainPanel"));
    EXPECT_TRUE(w.shown("Level/MenuCamera"));
    EXPECT_FALSE(w.shown("Level/Hud"));
    EXPECT_EQ(w.text("Menu/MainPanel/LevelName").text, "LEVEL 1");
    EXPECT_EQ(w.text("Menu/MainPanel/HighScore").text, "HIGH SCORE: 0");
    EXPECT_EQ(w.text("Menu/MainPanel/Deliveries").text, "TOTAL DELIVERIES: 0");
    EXPECT_EQ(w.text("Menu/MainPanel/Balloons/Count").text, "0/50");
    EXPECT_EQ(w.levelsPlayed(), Strings{"1"}) << "the launch logs the level once";
    w.menu().OpenLevelSelect();
    w.run(0.1f);
    EXPECT_FALSE(w.shown("Menu/MainPanel"));
    EXPECT_EQ(lookOf(w, 1), kCurrent);
    EXPECT_EQ(lookOf(w, 2), kLocked);
    EXPECT_EQ(lookOf(w, 3), kLocked);
    // No frame is run after this call: the panels have to change places at once.
    w.menu().BackToMain();
    EXPECT_TRUE(w.shown("Menu/MainPanel"));
    EXPECT_FALSE(w.shown("Menu/LevelSelectPanel"));
}

TEST(MenuFlow,
     enough_xp_opens_level_two_with_its_marker_once_then_picking_it_loads_it_and_the_next_start_lands_there) {
    // No interstitial over the results here: the level buttons are tapped straight away.
    LevelWorld::Options o;
    o.adverts.reset();
    LevelWorld w(o);
    // 4900 and the game's 150 make 5050, just over the 5000 that level 2 asks for and well under
    // the 20000 of level 3, so exactly one lock opens.
    w.progress.store().setInt("XP", 4900);
    w.progress.store().flush();
    w.launch();
    w.menu().Play();
    w.game().AddXP(150);
    ASSERT_TRUE(w.endTheGame());
    ASSERT_EQ(DB::XP, 5050);
    EXPECT_TRUE(w.shown("Menu/MainPanel/Levels/New"));

    w.menu().OpenLevelSelect();
    w.run(0.1f);
    EXPECT_EQ(lookOf(w, 2), kNew);
    // Index 1 is level 2, as the list starts at 0. Showing the panel clears the flag, while the
    // marker already on screen stays.
    EXPECT_FALSE((*DB::levelLocks)[1]->isNewUnlock) << "shown once: the flag is cleared";
    EXPECT_EQ(lookOf(w, 3), kLocked);
    // Shown again in the same scene the marker stays up; the flag stays down.
    w.menu().BackToMain();
    w.menu().OpenLevelSelect();
    w.run(0.1f);
    EXPECT_EQ(lookOf(w, 2), kNew);

    // A tap through the UI, not a direct call, so this also shows that a button with the new
    // marker really takes a press.
    w.tap(w.object(levelPath(2)));
    w.run(0.1f);
    EXPECT_EQ(w.currentScene(), "2");
    EXPECT_EQ(DB::currentLevelID, 2);
    ASSERT_TRUE(DB::currentlevel);
    EXPECT_EQ(DB::currentlevel->LevelId, 2);
    EXPECT_EQ(DB::currentlevel->Ballons->size(), 50u) << "a fresh record for a level never played";
    EXPECT_EQ(w.text("Menu/MainPanel/LevelName").text, "LEVEL 2");
    // This scene has its own menu, so a marker could come up here only from the flag, which the
    // first showing cleared.
    w.menu().OpenLevelSelect();
    w.run(0.1f);
    EXPECT_EQ(lookOf(w, 1), kOpen);
    EXPECT_EQ(lookOf(w, 2), kCurrent) << "the marker does not come up again in another scene";

    // A game in level 2 saves the level number; the next launch goes straight there.
    w.menu().BackToMain();
    w.menu().Play();
    // The end of a game is what stores the level number; a pick alone does not, as the next test
    // shows.
    ASSERT_TRUE(w.endTheGame());
    w.relaunch();
    EXPECT_EQ(w.currentScene(), "2");
    EXPECT_EQ(DB::currentLevelID, 2);
    // Level 1 for the launch and its game, then level 2 for its game and the relaunch. Picking
    // level 2 in the panel adds no entry of its own, or there would be five.
    EXPECT_EQ(w.levelsPlayed(), (Strings{"1", "1", "2", "2"})) << "two launches and two games";
}

TEST(
    MenuFlow,
    a_level_picked_without_a_save_is_not_where_the_next_launch_starts_and_an_unsaved_new_marker_comes_again) {
    LevelWorld w;
    w.progress.store().setInt("XP", 5200);
    // Level 2 is stored as already open and still new, so the marker is due at the first showing
    // without a game having to end first.
    w.progress.store().setText("LevelLocks",
                               R"([{"LevelId":1,"Locked":false,"isNewUnlock":false,"XPtoUnlock":0},)"
                               R"({"LevelId":2,"Locked":false,"isNewUnlock":true,"XPtoUnlock":5000},)"
                               R"({"LevelId":3,"Locked":true,"isNewUnlock":false,"XPtoUnlock":20000}])");
    w.progress.store().flush();
    w.launch();
    w.menu().OpenLevelSelect();
    w.run(0.1f);
    EXPECT_EQ(lookOf(w, 2), kNew);
    // The button's script is called directly. No game ends between here and the relaunch, so
    // neither the pick nor the cleared flag reaches the store.
    w.levelButton(2).Click();
    w.run(0.1f);
    ASSERT_EQ(w.currentScene(), "2");
    w.relaunch();
    EXPECT_EQ(w.currentScene(), "1") << "the pick was never saved";
    w.menu().OpenLevelSelect();
    w.run(0.1f);
    EXPECT_EQ(lookOf(w, 2), kNew) << "the cleared flag was never saved either";
}

TEST(MenuFlow, a_button_whose_level_has_no_lock_shows_locked_cannot_be_pressed_and_says_so_once) {
    LevelWorld w;
    // The list stops at level 2 while the panel still has a button for level 3.
    w.progress.store().setText("LevelLocks",
                               R"([{"LevelId":1,"Locked":false,"isNewUnlock":false,"XPtoUnlock":0},)"
                               R"({"LevelId":2,"Locked":false,"isNewUnlock":false,"XPtoUnlock":5000}])");
    w.progress.store().flush();
    w.launch();
    w.menu().OpenLevelSelect();
    w.run(0.1f);
    EXPECT_EQ(lookOf(w, 2), kOpen);
    EXPECT_EQ(lookOf(w, 3), kLocked);
    // The panel is opened a second time because a message written at each showing would then be
    // counted twice.
    w.menu().BackToMain();
    w.menu().OpenLevelSelect();
    w.run(0.1f);
    EXPECT_EQ(lookOf(w, 3), kLocked);
    EXPECT_EQ(w.log.count("level 3 has no lock in the lock list"), 1u);
    // tap() runs a frame after the release, and a scene that was asked for loads at the end of a
    // frame, so a load started by this press would show in the next check.
    w.tap(w.object(levelPath(3)));
    EXPECT_EQ(w.currentScene(), "1");
}

TEST(MenuFlow,
     a_locked_level_opened_by_name_is_the_one_marked_playing_and_the_players_level_is_a_press_away) {
    LevelWorld w;
    // On an empty store level 2 is locked, so two numbers part here: currentLevelID stays at the
    // player's 1, while recordLevelID() follows the scene and is 2. The panel marks the second as
    // current.
    w.open("2");
    ASSERT_EQ(DB::currentLevelID, 1) << "a locked level opened by name leaves the player's level";
    ASSERT_EQ(DB::recordLevelID(), 2);
    w.menu().OpenLevelSelect();
    w.run(0.1f);
    EXPECT_EQ(lookOf(w, 2), kCurrent) << "the level PLAY plays";
    EXPECT_EQ(lookOf(w, 1), kOpen);
    EXPECT_EQ(lookOf(w, 3), kLocked);
    w.tap(w.object(levelPath(1)));
    w.run(0.1f);
    ASSERT_EQ(w.currentScene(), "1");
    w.menu().OpenLevelSelect();
    w.run(0.1f);
    EXPECT_EQ(lookOf(w, 1), kCurrent);
    // Having been in level 2 did not unlock it: once the player is back in level 1 it shows its
    // lock again.
    EXPECT_EQ(lookOf(w, 2), kLocked);
}

TEST(MenuFlow, a_saved_level_without_a_scene_starts_level_one_with_one_line) {
    LevelWorld w;
    w.progress.store().setInt("LevelID", 9);
    w.progress.store().flush();
    w.launch();
    EXPECT_EQ(w.currentScene(), "1");
    // The number in DB falls back together with the scene and the record, so that all three agree
    // on level 1.
    EXPECT_EQ(DB::currentLevelID, 1);
    EXPECT_EQ(DB::currentlevel->LevelId, 1);
    EXPECT_EQ(w.log.count("the saved level 9 has no scene; starting level 1 instead"), 1u);
    // The level that could not be loaded leaves no entry; only the one really started is logged.
    EXPECT_EQ(w.levelsPlayed(), Strings{"1"});
}

// A review service of the test's own: it counts requests and answers as told.
class ScriptedReview final : public engine::ReviewProvider {
public:
    // Info and Error answer before request() returns; Never drops the callback, so whoever waits
    // for it waits for good.
    enum class Answer { Info, Error, Never };
    // The counters belong to the test and have to outlive the provider. A new provider is made at
    // each start, so counts kept inside it would begin again at 0.
    explicit ScriptedReview(Answer a, int* requests, int* launches)
        : answer_(a), requests_(requests), launches_(launches) {}
    void request(engine::World&, Requested done) override {
        ++*requests_;
        if (answer_ == Answer::Info) done(engine::ReviewInfo{"token"});
        // An empty optional is how a provider says that the request failed.
        if (answer_ == Answer::Error) done(std::nullopt);
    }
    void launch(engine::World&, const engine::ReviewInfo& info, Launched done) override {
        // The token given out by request() has to come back unchanged, which shows that the launch
        // uses the answer it was given.
        EXPECT_EQ(info.token, "token");
        ++*launches_;
        done();
    }

private:
    Answer answer_;
    int* requests_;
    int* launches_;
};

TEST(MenuFlow, level_two_asks_for_a_review_at_every_start_and_the_menu_never_waits_for_it) {
    struct Case {
        const char* what;
        std::optional<ScriptedReview::Answer> answer; // none: no review service
        // Launches for one start in level 2. The test starts that level twice, so the total
        // expected is double this.
        int launches;
    };
    using A = ScriptedReview::Answer;
    for (const Case& c :
         {Case{"the flow is had and launched", A::Info, 1}, Case{"the request fails", A::Error, 0},
          Case{"the request never completes", A::Never, 0}, Case{"no review service", std::nullopt, 0}}) {
        SCOPED_TRACE(c.what);
        // Declared before the world, so they are still there for as long as a provider can write
        // to them.
        int requests = 0, launches = 0;
        LevelWorld::Options o;
        // Turns the local flow off, so that the case without an answer has no provider at all
        // rather than the built-in panel.
        o.review = false;
        if (c.answer)
            o.makeReview = [&] { return std::make_unique<ScriptedReview>(*c.answer, &requests, &launches); };
        LevelWorld w(o);
        // One start in level 1 and two in level 2 make two requests. A request in level 1 would
        // give three, and one made only once would give one.
        for (int level : {1, 2, 2}) {
            w.progress.store().setInt("LevelID", level);
            w.progress.store().flush();
            // Serves for the first start as well: there is no scene yet, so closing it does
            // nothing.
            w.relaunch();
            ASSERT_EQ(w.currentScene(), std::to_string(level));
            w.run(0.2f);
            w.menu().Play();
            // Time for the game to start, even in the case where the answer is still outstanding.
            w.run(0.2f);
            EXPECT_TRUE(w.game().inGame()) << "the menu goes on whatever the review does";
        }
        EXPECT_EQ(requests, c.answer ? 2 : 0);
        EXPECT_EQ(launches, 2 * c.launches);
    }
}

TEST(MenuFlow, the_local_review_panel_comes_up_in_level_two_and_not_in_level_one) {
    LevelWorld w;
    w.launch();
    // Level 1 gets half a second in which a panel could come up, so its absence is not just a
    // matter of looking too early.
    w.run(0.5f);
    EXPECT_FALSE(w.review()->shown());
    w.progress.store().setInt("LevelID", 2);
    w.progress.store().flush();
    w.relaunch();
    ASSERT_EQ(w.currentScene(), "2");
    EXPECT_TRUE(w.runUntil([&] { return w.review()->shown(); }, 1.0f));
    ASSERT_NE(w.review()->panel(), nullptr);
    // Unanswered, it goes with its scene: the next scene (here the colour scene) is not covered,
    // and it does not come again in this run.
    ASSERT_TRUE(w.world().system<engine::SceneManager>().load("cust"));
    // load() is followed by frames because the change of scene is not made inside the call.
    w.run(0.2f);
    ASSERT_EQ(w.currentScene(), "cust");
    EXPECT_EQ(w.review()->panel(), nullptr);
    // The world is searched as well as the provider asked: a null pointer alone would not show
    // that the panel's object has gone.
    EXPECT_EQ(w.world().findObject("ReviewPanel"), nullptr);
}

TEST(MenuFlow,
     a_game_started_under_the_review_prompt_closes_it_and_one_started_before_it_comes_keeps_it_away) {
    for (const bool promptUp : {true, false}) {
        SCOPED_TRACE(promptUp ? "PLAY with the prompt up" : "PLAY before the request completes");
        LevelWorld w;
        w.progress.store().setInt("LevelID", 2);
        w.progress.store().flush();
        // open() stops after the scene's first frame. Without the wait below, PLAY therefore comes
        // before the request completes; with it, the panel is already up.
        w.open("2");
        if (promptUp) {
            ASSERT_TRUE(w.runUntil([&] { return w.review()->panel() != nullptr; }, 1.0f));
        }
        w.menu().Play();
        w.run(0.5f);
        ASSERT_TRUE(w.game().inGame());
        EXPECT_EQ(w.review()->panel(), nullptr);
        EXPECT_EQ(w.world().findObject("ReviewPanel"), nullptr) << "nothing of the prompt over the game";
        // shown() still says that the panel came up after it has been closed, so it tells the two
        // cases apart where panel() is null in both.
        EXPECT_EQ(w.review()->shown(), promptUp);
        ASSERT_TRUE(w.endTheGame());
        // A request answered late would have this second to put its panel over the results.
        w.run(1.0f);
        EXPECT_EQ(w.world().findObject("ReviewPanel"), nullptr) << "nor over the results";
    }
}

TEST(MenuFlow, escape_pauses_a_running_game_and_its_clock_then_resumes_or_drops_the_game_for_the_menu) {
    LevelWorld w;
    w.launch();
    w.key("Escape");
    EXPECT_FALSE(w.pause().paused()) << "nothing to pause on the menu";
    w.menu().Play();
    // Starts the clock without a flap; a game that is only readied has no running time to measure.
    w.game().GetStarted();
    w.run(1.0f);
    const float left = w.game().timeLeft();
    w.key("Escape");
    ASSERT_TRUE(w.pause().paused());
    EXPECT_TRUE(w.shown("Pause/Panel"));
    const engine::Vector3 bird = w.scene->bird()->position();
    w.run(2.0f);
    // The reading was taken before the key press, whose one frame costs about 0.017 s of clock.
    // The tolerance of 0.05 s covers that, but not the 2 s run while paused.
    EXPECT_NEAR(w.game().timeLeft(), left, 0.05f) << "the clock stands still";
    EXPECT_LT(engine::Vector3::distance(w.scene->bird()->position(), bird), 1e-4f) << "and so does the bird";
    w.key("Escape");
    EXPECT_FALSE(w.pause().paused());
    EXPECT_FALSE(w.shown("Pause/Panel"));
    w.run(1.0f);
    // A full second has run since the resume; asking for 0.8 s leaves room for single frames at
    // either end.
    EXPECT_LT(w.game().timeLeft(), left - 0.8f) << "the clock runs again";

    w.key("Escape");
    ASSERT_TRUE(w.pause().paused());
    w.tap(w.object("Pause/Panel/Card/ToMenu"));
    w.run(0.1f);
    EXPECT_EQ(w.currentScene(), "1");
    EXPECT_FALSE(w.pause().paused());
    // Leaving through the pause has to put the time scale back, or the menu and the next game
    // would stand still.
    EXPECT_EQ(w.world().time().timeScale, 1.0f);
    EXPECT_TRUE(w.shown("Menu/MainPanel"));
    EXPECT_FALSE(w.game().inGame());
    EXPECT_EQ(w.menu().gamesOver(), 0) << "a dropped game is not counted";
    EXPECT_EQ(DB::XP, 0);
}

// The end reads as one moment: through the last second the clock shows 00:01 and the game can
// still be paused (and dropped); 00:00 comes with TIME'S UP, and from then on there is no game to
// pause or drop, only the results 3 s later.
TEST(MenuFlow, the_clock_reads_00_00_with_times_up_and_the_pause_is_offered_only_before) {
    LevelWorld w;
    w.launch();
    w.menu().Play();
    w.game().GetStarted();
    // Run frame by frame, since one long frame could jump over the last second this test looks at.
    // The limit of 100 s is above the 90 s of a game.
    ASSERT_TRUE(w.runUntil([&] { return w.game().timeLeft() < 0.5f; }, 100.0f));
    // Less than half a second is left, yet the text reads one: the seconds are rounded up, so that
    // 00:00 is kept for the end itself.
    EXPECT_EQ(w.text("Level/Hud/GameHud/TimeBox/Time").text, "00:01");
    EXPECT_FALSE(w.shown("Level/Hud/GameHud/GameOver"));
    // With nothing run after the release, the two presses do not use up the half second that is
    // left.
    w.key("Escape", 0.0f);
    ASSERT_TRUE(w.pause().paused()) << "a game still in play pauses";
    w.key("Escape", 0.0f);
    ASSERT_FALSE(w.pause().paused());
    // Waits for the end of play, which comes before the game is counted; the last check of the
    // test waits for the count.
    ASSERT_TRUE(w.runUntil([&] { return !w.game().inGame(); }, 2.0f));
    EXPECT_EQ(w.text("Level/Hud/GameHud/TimeBox/Time").text, "00:00");
    EXPECT_TRUE(w.shown("Level/Hud/GameHud/GameOver"));
    w.key("Escape");
    EXPECT_FALSE(w.pause().paused()) << "no pause over TIME'S UP";
    EXPECT_FALSE(w.shown("Pause/Panel"));
    EXPECT_TRUE(w.runUntil([&] { return w.menu().gamesOver() == 1; }, 3.5f)) << "the game is counted";
}

TEST(MenuFlow, the_escape_that_answers_the_extra_time_offer_does_not_pause) {
    LevelWorld w;
    w.launch();
    w.menu().Play();
    w.game().GetStarted();
    w.run(2.0f); // the rewarded advert has loaded
    DB::lastAd = {};
    // One long frame brings the clock to half a second before the end, where the offer comes up
    // while the game is still on.
    w.world().frame(w.game().timeLeft() - 0.5f);
    w.run(0.05f);
    ASSERT_TRUE(w.shown("Level/Hud/GameHud/RewardPanel")) << "the offer is up";
    // The same key pauses a running game. The offer has to use the press up, or a single press
    // would both close the panel and pause.
    w.key("Escape");
    EXPECT_FALSE(w.shown("Level/Hud/GameHud/RewardPanel"));
    EXPECT_FALSE(w.pause().paused());
    EXPECT_EQ(w.world().time().timeScale, 1.0f);
}

TEST(MenuFlow, options_are_set_from_the_store_without_a_handler_and_changes_go_back_at_once) {
    LevelWorld w;
    w.launch();
    // All four are set away from their start values, which are 0.5, true, true and false. A
    // handler that ran while the panel was being filled would write over them and be noticed.
    DB::music = 0.3f;
    DB::sound = false;
    DB::ivert = false;
    DB::ihorz = true;
    w.menu().Openoptions();
    w.run(0.1f);
    EXPECT_FALSE(w.shown("Menu/MainPanel"));
    auto& o = w.options();
    EXPECT_FLOAT_EQ(o.m->value(), 0.3f);
    EXPECT_FALSE(o.e->isOn());
    EXPECT_FALSE(o.iv->isOn());
    EXPECT_TRUE(o.ih->isOn());
    // Had any handler run while the controls were set, the scene's states would be in the store.
    EXPECT_FLOAT_EQ(DB::music, 0.3f);
    EXPECT_FALSE(DB::sound);
    EXPECT_FALSE(DB::ivert);
    EXPECT_TRUE(DB::ihorz);

    // The sound handler copies the other toggles too, so these must already show the DB values; a
    // toggle left at its scene state would change a setting nobody touched.
    w.tap(w.object("Menu/OptionsPanel/Sound"));
    EXPECT_TRUE(DB::sound);
    EXPECT_FALSE(DB::ivert) << "every toggle is copied, each as it shows";
    EXPECT_TRUE(DB::ihorz);
    w.tap(w.object("Menu/OptionsPanel/StickVertical"));
    EXPECT_TRUE(DB::ivert);
    w.tap(w.object("Menu/OptionsPanel/StickHorizontal"));
    EXPECT_FALSE(DB::ihorz);
    w.tap(w.object("Menu/OptionsPanel/Back"));
    EXPECT_TRUE(w.shown("Menu/MainPanel"));
    EXPECT_FALSE(w.shown("Menu/OptionsPanel"));

    // Nothing is stored: a relaunch starts from the defaults again.
    w.menu().GameOver(0, 0);
    // The music, still 0.3 before the relaunch, is the value that tells here: the taps had already
    // brought the three toggles to their start values.
    w.relaunch();
    EXPECT_TRUE(DB::sound);
    EXPECT_FLOAT_EQ(DB::music, 0.5f);
    EXPECT_TRUE(DB::ivert);
    EXPECT_FALSE(DB::ihorz);
    w.menu().Openoptions();
    w.run(0.1f);
    EXPECT_FLOAT_EQ(w.options().m->value(), 0.5f);
    EXPECT_TRUE(w.options().e->isOn());
}

// Stands in for the music player while the level has none: what StartMusic heard.
class MusicLog : public engine::ComponentOf<MusicLog> {
public:
    std::vector<float> volumes;
    void describe(engine::Fields& f) override {
        // DB::music is read at the moment of the call, so the list also shows the order: the
        // volume has to be set before the music is restarted.
        f.method("StartMusic", [this] { volumes.push_back(DB::music); });
    }
};
// Initialising this constant registers the type before a test runs; the value itself is not used.
const bool kMusicLogRegistered = [] {
    engine::TypeRegistry::instance().addComponent<MusicLog>("MusicLog");
    return true;
}();

TEST(MenuFlow, the_music_slider_sets_the_volume_and_restarts_the_music_at_once) {
    LevelWorld w;
    w.launch();
    w.menu().Openoptions();
    w.run(0.1f);
    auto* music = w.object("Level").add<MusicLog>();
    // The options panel calls its music player through this reference, so the log hears what the
    // player would.
    w.options().ms = music;
    engine::Slider& slider = *w.options().m;
    // Pressed at a quarter of the slider and at its left end, as a finger would.
    engine::UiSystem& ui = engine::UiSystem::of(w.world());
    const engine::UiSystem::Rect r = ui.rectOf(*slider.object());
    // Each position differs from the value before it, 0.5 at the start and then 0, so each press
    // changes the slider and two entries are expected.
    for (float at : {0.0f, 0.25f}) {
        // With the slider at x 100 and 200 wide, 0.25 puts the press at 150, half way up its
        // height.
        const engine::Vector2 p{r.x + r.width * at, r.y + r.height / 2};
        ui.pointerDown(0, p);
        w.run(0.05f);
        ui.pointerUp(0, p);
        w.run(0.05f);
    }
    ASSERT_EQ(music->volumes.size(), 2u);
    EXPECT_FLOAT_EQ(music->volumes[0], 0.0f) << "0 stops the music";
    // The press is placed by the outer rectangle, which need not match the travel of the handle
    // exactly, hence the slack.
    EXPECT_NEAR(music->volumes[1], 0.25f, 0.1f);
    EXPECT_FLOAT_EQ(DB::music, slider.value());
}

} // namespace

namespace {

TEST(MenuFlow, play_shows_the_letters_again_and_opens_the_tutorial_until_it_is_switched_off) {
    struct Case {
        int tutDone;
        bool tutorial;
    };
    // 0 is a player who has not switched the tutorial off, 1 one who has. Each case gets its own
    // world and store, so nothing of the first reaches the second.
    for (const Case c : {Case{0, true}, Case{1, false}}) {
        SCOPED_TRACE(c.tutDone);
        menutest::LevelWorld w;
        w.progress.store().setInt("TutDone", c.tutDone);
        w.progress.store().flush();
        w.launch();
        // Asserted before PLAY, so a missing link is reported as such and not as a letter that
        // stays away.
        ASSERT_NE(w.menu().lhs.get(), nullptr) << "the level's letters are the menu's";
        ASSERT_NE(w.menu().ts.get(), nullptr) << "and so is the tutorial";
        engine::Object& letter = w.object("Letters/LetterZ");
        letter.setActive(false); // taken in an earlier game of this visit
        w.menu().Play();
        w.run(0.1f);
        EXPECT_TRUE(letter.activeSelf());
        EXPECT_EQ(w.shown("Level/Tutorial/Panel"), c.tutorial);
        // A game that ends with the tutorial still open takes it away: the results stand alone.
        ASSERT_TRUE(w.endTheGame());
        EXPECT_FALSE(w.shown("Level/Tutorial/Panel"));
        EXPECT_TRUE(w.shown("Menu/MainPanel"));
    }
}

} // namespace

namespace {

// A game readied by PLAY waits for the first flap; until it comes the overlay says so (a mouse
// player otherwise waits at 01:30 not knowing why), and it goes once the clock runs.
TEST(MenuFlow, a_game_waiting_for_its_first_flap_says_so_until_the_clock_starts) {
    menutest::LevelWorld w;
    w.launch();
    w.run(0.5f);
    // object() looks up the first part of a path in the world by name, so the path can begin at
    // Hud, which hangs under Level.
    const std::string hint = "Hud/GameHud/StartHint";
    EXPECT_FALSE(w.shown(hint)) << "not on the menu";
    // Two games, because the hint has to come back for the second one although the first had set
    // the clock going.
    for (int game = 1; game <= 2; ++game) {
        SCOPED_TRACE(game);
        w.menu().Play();
        w.run(0.2f);
        EXPECT_FALSE(w.game().started);
        EXPECT_TRUE(w.shown(hint));
        // A real key press starts the clock here; calling GetStarted() would go round the input
        // the hint is asking for.
        w.key("Space");
        ASSERT_TRUE(w.game().started);
        EXPECT_FALSE(w.shown(hint));
        ASSERT_TRUE(w.endTheGame());
        EXPECT_FALSE(w.shown(hint)) << "not on the results";
        w.run(1.0f);
    }
}

} // namespace

namespace {

// The level panel tells the player their XP and what the next locked level asks for.
TEST(MenuFlow, the_level_panel_shows_the_xp_and_the_next_unlock) {
    struct Case {
        int xp;
        // Points of the one game played on top of the stored XP; 0 ends a game that gained
        // nothing.
        int game;
        const char* line;
    };
    // With 0 XP level 2 is next. 4990 and 20 make 5010, over 5000, so the line moves on to level
    // 3. 19990 and 20 make 20010, over 20000, and no lock is left to name.
    const Case cases[] = {
        {0, 0, "YOUR XP: 0  \u2022  LEVEL 2 OPENS ABOVE 5000 XP"},
        {4990, 20, "YOUR XP: 5010  \u2022  LEVEL 3 OPENS ABOVE 20000 XP"},
        {19990, 20, "YOUR XP: 20010  \u2022  EVERY LEVEL IS OPEN"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.xp);
        menutest::LevelWorld w;
        w.progress.store().setInt("XP", c.xp);
        w.progress.store().flush();
        w.launch();
        // A game's points count (and unlock) before the panel is opened.
        w.menu().Play();
        // The points are handed to the menu directly, with no clock to play out; the run after it
        // lets the end of the game finish before the panel opens.
        w.menu().GameOver(c.game, 0);
        w.run(4.0f);
        w.menu().OpenLevelSelect();
        w.run(0.1f);
        EXPECT_EQ(w.text("Menu/LevelSelectPanel/Xp").text, c.line);
    }
}

} // namespace
