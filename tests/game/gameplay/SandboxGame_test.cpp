// The flight sandbox played as a whole timed game, headless: take off, fly to a message, pick it
// up, fly to the landing spot, land on it, see the delivery's points and seconds, let the clock
// run out and see the hand-off. Then the clock's start by each device, the extra-time offer with
// the scene's own panel and house advert, the analytics file after two games, and a data folder
// that cannot be written.
#include "engine/core/Object.h"
#include "engine/input/Input.h"
#include "engine/physics/RigidBody.h"
#include "engine/services/Adverts.h"
#include "engine/services/LocalAdProvider.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "game/data/DB.h"
#include "game/data/DateTimeText.h"
#include "game/gameplay/perchScript.h"
#include "game/menus/menuScript.h"
#include "tests/game/gameplay/SandboxGame.h"
#include "tests/support/LogRecorder.h"
#include "tests/support/ScratchDir.h"
#include "tests/support/TextLines.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <fstream>
#include <string>
#include <vector>

namespace {

using engine::Object;
using gameplaytest::SandboxGame;

// The path starts below GameHud, and each lookup is used unchecked: a wrong path crashes instead
// of failing the test.
engine::Text& textAt(SandboxGame& g, const char* path) {
    return *g.sandbox.world.findObject("GameHud")->find(path)->get<engine::Text>();
}

// Each stage starts from what the one before left behind, so the steps the rest depends on are
// ASSERTs, which end the test at once, while the details are EXPECTs.
TEST(SandboxGame, a_whole_game_take_off_pick_up_deliver_and_run_out) {
    testsupport::LogRecorder log;
    SandboxGame g({});
    ASSERT_TRUE(g.loaded()) << g.sandbox.error();
    Object* menuPanel = g.sandbox.world.findObject("Menu");
    EXPECT_TRUE(menuPanel->activeSelf()) << "the level opens on its menu";
    g.play();
    game::perchScript& game = g.game();
    ASSERT_TRUE(game.inGame());
    EXPECT_FALSE(menuPanel->activeSelf());
    EXPECT_EQ(game.messages().size(), 20u);
    // The full clock: 90 seconds.
    EXPECT_EQ(textAt(g, "TimeBox/Time").text, "01:30");
    EXPECT_FALSE(game.started);

    g.takeOff();
    ASSERT_TRUE(game.started) << "the flap press started the clock";
    ASSERT_TRUE(g.pickUpAMessage(60.0f)) << "bird at " << g.bird().position();
    EXPECT_EQ(game.XP, 5);
    EXPECT_EQ(textAt(g, "Popup").text, "+5");
    ASSERT_NE(game.landingSpot(), nullptr);
    // Gives the arrow a few frames to turn to the new landing spot before it is looked at.
    g.sandbox.run(0.1f);
    EXPECT_EQ(game.ArrowTarget.get(), game.landingSpot());
    EXPECT_TRUE(g.sandbox.world.findObject("Arrow")->activeInHierarchy()) << "the arrow shows the way";

    // Read before the landing, because it picks the expected reward from the two tables: 2 stars
    // mean 25 points, an XP of 5 + 25 = 30 and "+10 Seconds". The two checks that follow also keep
    // the index stars - 1 inside the tables.
    const int stars = game.carriedStars();
    ASSERT_GE(stars, 1);
    ASSERT_LE(stars, 3);
    const int points[] = {15, 25, 35};
    const float seconds[] = {5, 10, 15};
    // The flight gives up a second before the clock would run out, so a slow landing fails here
    // and not later as a finished game.
    ASSERT_TRUE(g.landOnTheLandingSpot(game.timeLeft() - 1.0f)) << "bird at " << g.bird().position();
    EXPECT_EQ(game.deliveries, 1);
    EXPECT_EQ(game.XP, 5 + points[stars - 1]);
    // The cast to int matters: std::to_string on a float would print "10.000000".
    EXPECT_EQ(textAt(g, "TimeBonus").text,
              "+" + std::to_string(static_cast<int>(seconds[stars - 1])) + " Seconds");
    EXPECT_TRUE(textAt(g, "TimeBonus").object()->activeSelf());
    EXPECT_EQ(textAt(g, "Popup").text, "+" + std::to_string(points[stars - 1]));
    EXPECT_TRUE(log.contains("PS Landed Distance "));
    EXPECT_EQ(game.landingSpot(), nullptr);
    EXPECT_EQ(game.messages().size(), 20u) << "a new batch";
    g.sandbox.run(0.1f);
    // The arrow leads on to the nearest message of the new batch.
    const engine::Object* next = game.ArrowTarget.get();
    ASSERT_NE(next, nullptr);
    EXPECT_TRUE(std::any_of(game.messages().begin(), game.messages().end(),
                            [&](const auto& m) { return m.get() == next; }));
    // No message may be closer to the bird than the one the arrow points to. The small margin
    // allows for rounding, and empty entries are skipped.
    for (const auto& m : game.messages()) {
        if (const engine::Object* o = m.get()) {
            EXPECT_LE(engine::Vector3::distance(next->position(), g.bird().position()),
                      engine::Vector3::distance(o->position(), g.bird().position()) + 1e-3f);
        }
    }
    EXPECT_TRUE(g.sandbox.world.findObject("Arrow")->activeInHierarchy());
    EXPECT_EQ(textAt(g, "ScoreBox/Score").text, "SCORE: " + std::to_string(game.XP));

    // The clock runs out: the bird freezes where it is, the level is cleared, and 3 s later the
    // results screen has the game.
    const int xp = game.XP;
    // No controls are written during this wait; it ends when started falls back to false.
    ASSERT_TRUE(g.runUntil([&] { return !game.started; }, 100.0f));
    EXPECT_EQ(textAt(g, "TimeBox/Time").text, "00:00") << "the clock reads 00:00 with TIME'S UP";
    EXPECT_TRUE(textAt(g, "GameOver").object()->activeSelf());
    EXPECT_TRUE(g.bird().get<engine::RigidBody>()->isKinematic());
    // The 3 s before the results screen, and a little over.
    ASSERT_TRUE(g.runOut(3.2f));
    EXPECT_EQ(g.menu().gamesOver(), 1);
    EXPECT_EQ(g.menu().lastXP(), xp);
    EXPECT_EQ(g.menu().lastDeliveries(), 1);
    EXPECT_FALSE(textAt(g, "GameOver").object()->activeSelf());
    EXPECT_TRUE(menuPanel->activeSelf()) << "the menu is back";
    // Nothing of the finished game is left under the game object.
    EXPECT_TRUE(g.game().object()->children().empty());
}

// The first press of a game starts the clock, whichever device makes it.
class ClockStart : public testing::Test {
protected:
    // A fatal failure in here makes GoogleTest skip the test body, so the tests can take a loaded
    // scene for granted.
    void SetUp() override {
        ASSERT_TRUE(g.loaded()) << g.sandbox.error();
        g.sandbox.run(0.2f);
    }
    bool started() { return g.game().started; }
    // GoogleTest builds a new fixture for each test, so each one gets its own game and a clock
    // that has not started.
    SandboxGame g{{}};
};

TEST_F(ClockStart, a_press_on_the_menu_starts_nothing_then_space_starts_the_game) {
    // The same key that starts the clock further down is tried on the menu first, where it must do
    // nothing.
    g.sandbox.press("Space");
    g.sandbox.run(0.2f);
    g.sandbox.release("Space");
    g.sandbox.run(0.2f);
    EXPECT_FALSE(started());
    // The menu's play control; then the keyboard's flap.
    g.play();
    EXPECT_FALSE(started());
    // play() has run more than half a second of frames by now, and none of it has come off the
    // clock.
    EXPECT_FLOAT_EQ(g.game().timeLeft(), 90.0f);
    g.sandbox.press("Space");
    g.sandbox.run(0.1f);
    EXPECT_TRUE(started());
    g.sandbox.release("Space");
    g.sandbox.run(1.0f);
    // About 1.1 s have run since the press, which leaves some 88.9; the limit of 89.5 allows for a
    // start that comes a few frames late.
    EXPECT_LT(g.game().timeLeft(), 89.5f);
}

TEST_F(ClockStart, the_on_screen_flap_and_stall_buttons_start_it) {
    auto& ui = engine::UiSystem::of(g.sandbox.world);
    // Ending the game at the bottom of the loop brings the menu back, which the next button's
    // play() needs.
    for (const char* button : {"Flap", "Stall"}) {
        SCOPED_TRACE(button);
        g.play();
        ASSERT_FALSE(started());
        const auto r = ui.rectOf(*g.sandbox.world.findObject("HUD")->find(button));
        // The middle of the button, worked out from its laid-out rectangle, so the test does not
        // depend on where the button sits.
        const engine::Vector2 c{r.x + r.width / 2, r.y + r.height / 2};
        ui.pointerDown(1, c);
        g.sandbox.run(0.1f);
        EXPECT_TRUE(started());
        ui.pointerUp(1, c);
        ASSERT_TRUE(g.endTheGame());
    }
}

TEST_F(ClockStart, a_controllers_flap_button_and_trigger_start_it) {
    // SDL holds back joystick events while the program has no focused window, and a headless run
    // has none.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    ASSERT_TRUE(engine::Input::startControllers());
    // A pad that exists only in SDL, with the full set of controller axes and buttons and no hats,
    // so the test needs no hardware.
    const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                                SDL_CONTROLLER_BUTTON_MAX, 0);
    ASSERT_GE(index, 0) << SDL_GetError();
    SDL_Joystick* pad = SDL_JoystickOpen(index);
    ASSERT_NE(pad, nullptr) << SDL_GetError();
    // An axis starts at 0, the middle of its range, which for a trigger means half pulled. The
    // lowest value is a trigger let go, so both are put there before frames run.
    SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_TRIGGERLEFT, -32768);
    SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, -32768);
    g.sandbox.run(0.2f);

    // A and B on the menu start nothing.
    SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_A, SDL_PRESSED);
    g.sandbox.run(0.1f);
    SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_A, SDL_RELEASED);
    g.sandbox.run(0.1f);
    EXPECT_FALSE(started());

    // A value of -1 marks the input a case does not use. SDL numbers button A as 0, so the tests
    // below ask for >= 0 and not for non-zero.
    struct Case {
        const char* what;
        int button, axis;
    };
    for (const Case c : {Case{"A", SDL_CONTROLLER_BUTTON_A, -1},
                         Case{"right trigger", -1, SDL_CONTROLLER_AXIS_TRIGGERRIGHT}}) {
        SCOPED_TRACE(c.what);
        // Start on the controller too: the menu's play control.
        SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_START, SDL_PRESSED);
        g.sandbox.run(0.1f);
        SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_START, SDL_RELEASED);
        // Start is let go and frames run before the clock is checked, so the press that began the
        // game is shown not to start the clock as well.
        g.sandbox.run(0.2f);
        ASSERT_TRUE(g.game().inGame());
        ASSERT_FALSE(started());
        if (c.button >= 0) SDL_JoystickSetVirtualButton(pad, c.button, SDL_PRESSED);
        if (c.axis >= 0) SDL_JoystickSetVirtualAxis(pad, c.axis, 32767);
        g.sandbox.run(0.1f);
        EXPECT_TRUE(started());
        if (c.button >= 0) SDL_JoystickSetVirtualButton(pad, c.button, SDL_RELEASED);
        if (c.axis >= 0) SDL_JoystickSetVirtualAxis(pad, c.axis, -32768);
        ASSERT_TRUE(g.endTheGame());
    }
    // The handle is closed before its device is detached, and the subsystem goes last, so that
    // later tests do not find this pad.
    SDL_JoystickClose(pad);
    SDL_JoystickDetachVirtual(index);
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

} // namespace

namespace {

using gameplaytest::SandboxGame;

// The reward panel of the scene and the house advert, answered with the keyboard.
class SandboxOffer : public testing::Test {
protected:
    // Brings the game to the moment of the offer: an advert loaded, half a second on the clock,
    // the panel open and time standing still.
    void SetUp() override {
        ASSERT_TRUE(g.loaded()) << g.sandbox.error();
        g.sandbox.run(2.0f);
        // The level's start loaded the progress, which dates the last offer to the launch of a
        // first start: the last offer lies long ago here.
        Assets::Data::DB::lastAd = Assets::Data::DateTimeText::kEarliest;
        ASSERT_TRUE(g.game().adloaded);
        g.play();
        // Starts the clock directly instead of by a flap, so all 90 seconds are still there and
        // the one long frame below leaves exactly half a second.
        g.game().GetStarted();
        // Half a second left.
        g.sandbox.world.frame(89.5f);
        ASSERT_TRUE(panel()->activeInHierarchy());
        ASSERT_EQ(scale(), 0.0f);
    }
    // lastAd is static and outlives the fixture, so it is put back for the tests that follow.
    void TearDown() override { Assets::Data::DB::lastAd = Assets::Data::DateTimeText::kEarliest; }
    engine::Object* panel() { return g.sandbox.world.findObject("GameHud")->find("RewardPanel"); }
    float scale() { return g.sandbox.world.time().timeScale; }
    // Frames go on while the time scale is 0, so the panel and the advert still get their keys.
    void key(const char* k) {
        g.sandbox.press(k);
        g.sandbox.run(0.05f);
        g.sandbox.release(k);
        g.sandbox.run(0.05f);
    }
    bool advertShown() { return g.sandbox.world.findObject("HouseAdvert") != nullptr; }
    SandboxGame g{{.adverts = true}};
};

TEST_F(SandboxOffer, enter_watches_the_advert_and_the_game_goes_on_with_twenty_seconds_more) {
    // Taken while time stands still, so it is also what is left when the advert closes.
    const float left = g.game().timeLeft();
    key("Return");
    EXPECT_FALSE(panel()->activeInHierarchy());
    ASSERT_TRUE(advertShown());
    EXPECT_EQ(scale(), 0.0f);
    // The advert is left up for over five seconds before the second Return closes it. None of that
    // comes off the clock, since the scale is still 0.
    g.sandbox.run(5.2f);
    key("Return");
    g.sandbox.run(0.1f);
    EXPECT_FALSE(advertShown());
    EXPECT_EQ(scale(), 1.0f);
    // The clock runs again once the advert closes, so the frames after that have already used a
    // little; the 0.2 covers them.
    EXPECT_NEAR(g.game().timeLeft(), left + 20.0f, 0.2f);
    EXPECT_TRUE(g.game().started);
}

TEST_F(SandboxOffer, escape_says_no_thanks_and_the_game_ends) {
    key("Escape");
    EXPECT_FALSE(panel()->activeInHierarchy());
    EXPECT_FALSE(advertShown());
    EXPECT_EQ(scale(), 1.0f);
    // Long enough for the half second left on the clock and the 3 s before the results, with a
    // second to spare.
    EXPECT_TRUE(g.runOut(4.5f));
}

TEST(SandboxAnalytics, two_games_write_exactly_two_level_played_lines) {
    testsupport::ScratchDir dir;
    const auto file = dir / "analytics.jsonl";
    {
        // The inner block destroys the game, and with it takes the analytics out, before the file
        // is read.
        SandboxGame g({.analyticsFile = file});
        ASSERT_TRUE(g.loaded());
        for (int game = 0; game < 2; ++game) {
            g.play();
            g.takeOff();
            ASSERT_TRUE(g.endTheGame()) << "game " << game;
        }
    }
    const auto lines = testsupport::linesOf(file);
    ASSERT_EQ(lines.size(), 2u);
    for (const std::string& l : lines) {
        // ordered_json keeps the keys as they stand in the line. The plain json type sorts them,
        // which would put "name" first and make the check for "time" meaningless.
        const auto j = nlohmann::ordered_json::parse(l);
        EXPECT_EQ(j.size(), 3u);
        EXPECT_EQ(j.begin().key(), "time");
        EXPECT_EQ(j["name"], "Level_Played");
        // The level is written as the string "1"; a number would not compare equal.
        EXPECT_EQ(j["params"], nlohmann::ordered_json({{"Level", "1"}}));
    }
}

TEST(SandboxAnalytics, a_data_folder_that_cannot_be_written_still_plays_two_games) {
    testsupport::ScratchDir dir;
    // With a plain file named "data" in the way, no folder of that name can be made and nothing
    // can be opened below it.
    std::ofstream(dir / "data") << "a file where the folder should be";
    // Made before the game, so that messages logged while it is being built are caught too.
    testsupport::LogRecorder log;
    SandboxGame g({.analyticsFile = dir / "data" / "analytics.jsonl"});
    ASSERT_TRUE(g.loaded());
    for (int game = 0; game < 2; ++game) {
        g.play();
        g.takeOff();
        EXPECT_TRUE(g.game().started);
        ASSERT_TRUE(g.endTheGame()) << "game " << game;
    }
    EXPECT_EQ(g.menu().gamesOver(), 2);
    // Two games were played, but the failure is reported once and not for each event.
    EXPECT_EQ(log.count("analytics: cannot write"), 1u);
}

} // namespace
