// The menus used with nothing but the keyboard, and with nothing but a game controller, through
// the real input path: from a first start into a running game, the pause, back to the menu, the
// options and level panels, a game run to its results and the next game from there.
#include "engine/core/Object.h"
#include "engine/services/HouseAdvert.h"
#include "engine/services/LocalAdProvider.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiSystem.h"
#include "game/data/DB.h"
#include "game/gameplay/perchScript.h"
#include "game/gameplay/tutorialScript.h"
#include "game/menus/MenuNavigation.h"
#include "game/menus/menuScript.h"
#include "game/menus/optionMenuScript.h"
#include "game/menus/pauseScript.h"
#include "tests/game/menus/LevelWorld.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

using Assets::Data::DB;
using menutest::LevelWorld;
using menutest::VirtualPad;

// The control a panel's highlight is on, by name; "" when none is shown.
std::string highlighted(LevelWorld& w, const std::string& panel) {
    auto* nav = w.object(panel).get<game::MenuNavigation>();
    return nav && nav->highlightShown() ? nav->selected()->name() : "";
}

// The results and the pause take no press for a moment after they show.
constexpr float kSettle = 0.7f;

// No interstitial over the results: these flows are about the menus' own controls.
LevelWorld::Options noAdverts() {
    LevelWorld::Options o;
    o.adverts.reset();
    return o;
}

TEST(MenuKeys, keyboard_only_from_a_first_start_into_a_game_the_pause_the_panels_and_the_results) {
    LevelWorld w(noAdverts());
    w.launch();
    w.run(kSettle);
    EXPECT_EQ(highlighted(w, "Menu/MainPanel"), "Play") << "the highlight is on play from the start";

    w.key("Return");
    ASSERT_TRUE(w.game().inGame());
    EXPECT_FALSE(w.shown("Menu/MainPanel"));
    EXPECT_FALSE(w.game().started) << "the clock waits for the first flap";
    w.key("Space", 1.0f);
    ASSERT_TRUE(w.game().started);
    EXPECT_LT(w.game().timeLeft(), 89.5f);

    w.key("Escape", kSettle);
    ASSERT_TRUE(w.pause().paused());
    EXPECT_EQ(highlighted(w, "Pause/Panel"), "Resume");
    w.key("Down");
    EXPECT_EQ(highlighted(w, "Pause/Panel"), "ToMenu");
    w.key("Return");
    w.run(0.1f);
    EXPECT_EQ(w.currentScene(), "1");
    EXPECT_FALSE(w.game().inGame());
    ASSERT_TRUE(w.shown("Menu/MainPanel"));

    // Options: the slider moves with Left and Right, Enter flips a toggle, Escape goes back.
    w.run(kSettle);
    w.key("Down");
    EXPECT_EQ(highlighted(w, "Menu/MainPanel"), "Colours");
    w.key("Right");
    EXPECT_EQ(highlighted(w, "Menu/MainPanel"), "Options");
    w.key("Return", 0.2f);
    ASSERT_TRUE(w.shown("Menu/OptionsPanel"));
    EXPECT_EQ(highlighted(w, "Menu/OptionsPanel"), "Music");
    w.key("Right");
    EXPECT_NEAR(DB::music, 0.6f, 1e-4f);
    w.key("Left");
    w.key("Left");
    EXPECT_NEAR(DB::music, 0.4f, 1e-4f);
    w.key("Down");
    EXPECT_EQ(highlighted(w, "Menu/OptionsPanel"), "Sound");
    w.key("Return");
    EXPECT_FALSE(DB::sound);
    w.key("Escape", kSettle);
    ASSERT_TRUE(w.shown("Menu/MainPanel"));
    EXPECT_FALSE(w.shown("Menu/OptionsPanel"));

    // The level panel and back.
    w.key("Left");
    w.key("Left");
    EXPECT_EQ(highlighted(w, "Menu/MainPanel"), "Levels");
    w.key("Return", 0.2f);
    ASSERT_TRUE(w.shown("Menu/LevelSelectPanel"));
    EXPECT_EQ(highlighted(w, "Menu/LevelSelectPanel"), "Back") << "the locked levels cannot be highlighted";
    w.key("Escape", kSettle);
    ASSERT_TRUE(w.shown("Menu/MainPanel"));

    // A game to its end, the results, and the next game from them.
    w.key("Up");
    EXPECT_EQ(highlighted(w, "Menu/MainPanel"), "Play");
    w.key("Return");
    ASSERT_TRUE(w.game().inGame());
    w.key("Space");
    ASSERT_TRUE(w.endTheGame());
    EXPECT_TRUE(w.shown("Menu/MainPanel"));
    w.key("Return");
    EXPECT_FALSE(w.game().inGame()) << "a key still hammered from the game does not skip the results";
    w.run(kSettle);
    EXPECT_EQ(highlighted(w, "Menu/MainPanel"), "Play");
    w.key("Return");
    EXPECT_TRUE(w.game().inGame());
    EXPECT_EQ(w.menu().gamesOver(), 1);
}

TEST(MenuPad, controller_only_from_a_first_start_into_a_game_the_pause_the_panels_and_back) {
    VirtualPad pad;
    ASSERT_TRUE(pad.ok()) << SDL_GetError();
    LevelWorld w(noAdverts());
    w.launch();
    w.run(kSettle);
    EXPECT_EQ(highlighted(w, "Menu/MainPanel"), "Play");
    pad.press(w, SDL_CONTROLLER_BUTTON_A);
    ASSERT_TRUE(w.game().inGame());
    EXPECT_FALSE(w.game().started);
    pad.press(w, SDL_CONTROLLER_BUTTON_A, 1.0f);
    ASSERT_TRUE(w.game().started) << "A is the flap";

    pad.press(w, SDL_CONTROLLER_BUTTON_START, kSettle);
    ASSERT_TRUE(w.pause().paused());
    const float left = w.game().timeLeft();
    pad.press(w, SDL_CONTROLLER_BUTTON_B);
    EXPECT_FALSE(w.pause().paused()) << "B resumes";
    w.run(0.5f);
    EXPECT_LT(w.game().timeLeft(), left - 0.4f);
    pad.press(w, SDL_CONTROLLER_BUTTON_START, kSettle);
    ASSERT_TRUE(w.pause().paused());
    pad.press(w, SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    EXPECT_EQ(highlighted(w, "Pause/Panel"), "ToMenu");
    pad.press(w, SDL_CONTROLLER_BUTTON_A);
    w.run(0.1f);
    EXPECT_FALSE(w.game().inGame());
    ASSERT_TRUE(w.shown("Menu/MainPanel"));

    // Options with the d-pad: the slider, a toggle, B back.
    w.run(kSettle);
    pad.press(w, SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    pad.press(w, SDL_CONTROLLER_BUTTON_DPAD_RIGHT);
    EXPECT_EQ(highlighted(w, "Menu/MainPanel"), "Options");
    pad.press(w, SDL_CONTROLLER_BUTTON_A, 0.2f);
    ASSERT_TRUE(w.shown("Menu/OptionsPanel"));
    pad.press(w, SDL_CONTROLLER_BUTTON_DPAD_LEFT);
    EXPECT_NEAR(DB::music, 0.4f, 1e-4f);
    pad.press(w, SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    pad.press(w, SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    EXPECT_EQ(highlighted(w, "Menu/OptionsPanel"), "StickVertical");
    pad.press(w, SDL_CONTROLLER_BUTTON_A);
    EXPECT_FALSE(DB::ivert);
    pad.press(w, SDL_CONTROLLER_BUTTON_B, kSettle);
    ASSERT_TRUE(w.shown("Menu/MainPanel"));

    // Back up to play and into a game again.
    pad.press(w, SDL_CONTROLLER_BUTTON_DPAD_UP);
    EXPECT_EQ(highlighted(w, "Menu/MainPanel"), "Play");
    pad.press(w, SDL_CONTROLLER_BUTTON_A);
    EXPECT_TRUE(w.game().inGame());
}

} // namespace

namespace {

TEST(MenuKeys, the_enter_that_closes_the_advert_over_the_results_does_not_press_the_button_under_it) {
    menutest::LevelWorld w;
    w.launch();
    w.run(2.0f); // the interstitial has loaded
    w.key("Return");
    ASSERT_TRUE(w.game().inGame());
    ASSERT_TRUE(w.endTheGame());
    ASSERT_TRUE(w.adverts()->card()) << "the interstitial is over the results";
    EXPECT_EQ(w.adverts()->card()->skipNote->text, "Advert \u2022 Esc to skip") << "no reward to lose";
    w.run(4.0f); // its countdown
    {
        // The close button that comes after the countdown covers the countdown's disc whole.
        const engine::Object& card = *w.adverts()->card()->object();
        ASSERT_TRUE(card.find("Close")->activeSelf());
        const engine::UiSystem& ui = engine::UiSystem::of(w.world());
        const auto timer = ui.rectOf(*card.find("Timer")), close = ui.rectOf(*card.find("Close"));
        EXPECT_GE(timer.x, close.x);
        EXPECT_GE(timer.y, close.y);
        EXPECT_LE(timer.x + timer.width, close.x + close.width);
        EXPECT_LE(timer.y + timer.height, close.y + close.height);
    }
    w.key("Return", 0.2f);
    EXPECT_FALSE(w.adverts()->card()) << "Enter closed the advert";
    EXPECT_FALSE(w.game().inGame()) << "and pressed nothing under it";
    w.key("Return");
    EXPECT_TRUE(w.game().inGame()) << "the next Enter plays";
}

} // namespace

namespace {

// The tutorial that opens with a first game is paged and switched off without a pointer: N and
// X on the keyboard, Y and X on a controller (A and Space are the flap, so they cannot page it).
TEST(MenuKeys, the_tutorial_is_paged_and_switched_off_by_keys_and_by_a_controller) {
    VirtualPad pad;
    ASSERT_TRUE(pad.ok()) << SDL_GetError();
    struct Case {
        const char* name;
        std::function<void(LevelWorld&)> next, dontShow;
    };
    const Case cases[] = {
        {"keyboard", [](LevelWorld& w) { w.key("N"); }, [](LevelWorld& w) { w.key("X"); }},
        {"controller", [&](LevelWorld& w) { pad.press(w, SDL_CONTROLLER_BUTTON_Y); },
         [&](LevelWorld& w) { pad.press(w, SDL_CONTROLLER_BUTTON_X); }},
    };
    for (const Case& c : cases) {
        LevelWorld w(noAdverts());
        w.launch();
        w.run(kSettle);
        w.key("Return");
        ASSERT_TRUE(w.game().inGame()) << c.name;
        auto* tutorial = w.object("Tutorial").get<game::tutorialScript>();
        ASSERT_NE(tutorial, nullptr);
        ASSERT_TRUE(w.shown("Tutorial/Panel")) << c.name << ": a first game opens the tutorial";
        c.next(w);
        EXPECT_EQ(tutorial->currentPage(), 2) << c.name;
        c.dontShow(w);
        EXPECT_TRUE(w.object("Tutorial/Panel/DontShow").get<engine::Toggle>()->isOn()) << c.name;
        EXPECT_EQ(DB::TutDone, 1) << c.name << ": the choice is stored";
        c.next(w);
        c.next(w);
        EXPECT_FALSE(w.shown("Tutorial/Panel")) << c.name << ": closed after the third page";
        EXPECT_FALSE(w.game().started) << c.name << ": paging is not a flap";
    }
}

} // namespace
