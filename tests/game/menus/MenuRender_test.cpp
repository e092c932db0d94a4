// The menu, the results screen, the tutorial and the pause drawn at 1280x720 and 1024x768 on
// Mesa's software renderer: every text of the panel stands where the layout puts it, inside the
// screen and inside its own box (nothing cut off), and the picture shows it there.
#include "engine/core/Object.h"
#include "engine/render/FrameCapture.h"
#include "engine/services/Adverts.h"
#include "engine/ui/Font.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputHint.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextLayout.h"
#include "engine/ui/UiSystem.h"
#include "game/data/DB.h"
#include "game/gameplay/landingHintScript.h"
#include "game/gameplay/perchScript.h"
#include "game/menus/menuScript.h"
#include "game/menus/optionMenuScript.h"
#include "game/menus/pauseScript.h"
#include "tests/game/menus/LevelWorld.h"
#include "tests/support/FileLimits.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include <string>
#include <tuple>
#include <vector>

namespace {

using menutest::LevelWorld;
using Rect = engine::UiSystem::Rect;

struct Screen {
    int width, height;
};

// Light pixels (the menu's texts are white or pale on a dark card) inside a rectangle.
int lightPixels(const engine::FrameCapture::Image& image, const Rect& r) {
    int n = 0;
    for (int y = std::max(0, static_cast<int>(r.y));
         y < std::min(image.height, static_cast<int>(r.y + r.height)); ++y)
        for (int x = std::max(0, static_cast<int>(r.x));
             x < std::min(image.width, static_cast<int>(r.x + r.width)); ++x) {
            // Rows of the capture run from the top, as the UI's do.
            const size_t i =
                (static_cast<size_t>(y) * static_cast<size_t>(image.width) + static_cast<size_t>(x)) * 4;
            const int red = image.pixels[i], green = image.pixels[i + 1], blue = image.pixels[i + 2];
            if (red + green + blue > 330 && std::max({red, green, blue}) > 140) ++n;
        }
    return n;
}

// Checks every shown text under `panel`: its box on the screen and its glyphs in its box.
void expectTextsInPlace(LevelWorld& w, const std::string& panel, const engine::FrameCapture::Image& image,
                        const Screen& s, size_t fewestTexts = 6) {
    std::vector<engine::Text*> texts;
    w.object(panel).getAllInChildren(texts);
    ASSERT_GE(texts.size(), fewestTexts);
    engine::UiSystem& ui = engine::UiSystem::of(w.world());
    const Rect card = ui.rectOf(w.object(panel));
    for (engine::Text* t : texts) {
        if (!t->isActiveAndEnabled() || t->text.empty()) continue;
        SCOPED_TRACE(t->object()->name() + " \"" + t->text + "\"");
        const Rect box = ui.rectOf(*t->object());
        EXPECT_GE(box.x, card.x - 1);
        EXPECT_GE(box.y, card.y - 1);
        EXPECT_LE(box.x + box.width, card.x + card.width + 1);
        EXPECT_LE(box.y + box.height, card.y + card.height + 1);
        EXPECT_GE(card.x, 0);
        EXPECT_GE(card.y, 0);
        EXPECT_LE(card.x + card.width, static_cast<float>(s.width));
        EXPECT_LE(card.y + card.height, static_cast<float>(s.height));
        std::vector<engine::TextLayout::Quad> quads;
        engine::TextLayout::layout(*engine::Font::standard(), t->text, box,
                                   t->style(ui.scaleOf(*t->object())), quads);
        ASSERT_FALSE(quads.empty());
        for (const auto& q : quads) {
            // A glyph's quad carries a pixel or two of padding around its ink.
            EXPECT_GE(q.rect.x, box.x - 2);
            EXPECT_LE(q.rect.x + q.rect.width, box.x + box.width + 2);
            EXPECT_GE(q.rect.y, box.y - 2);
            EXPECT_LE(q.rect.y + q.rect.height, box.y + box.height + 2);
        }
        // Drawn there: some light pixels in the box (pale texts on the dark card; the dimmed
        // word of a letters mark not yet won is the one exception).
        if (t->color.a > 0.5f && t->color.r > 0.5f) {
            EXPECT_GT(lightPixels(image, box), 20);
        }
    }
}

// A game of 7 deliveries with a high score, a race and the letters won: the results with every
// star and mark shown, revealed in full.
void showFullestResults(LevelWorld& w) {
    w.menu().Play();
    Assets::Data::DB::currentlevel->BlueRace = true;
    Assets::Data::DB::currentlevel->Letters = true;
    w.menu().GameOver(123456, 7);
    w.run(8.0f);
}

class MenuRender : public testing::TestWithParam<Screen> {
protected:
    // A game drawn offscreen at the test's screen size, without adverts.
    static LevelWorld::Options drawn(const Screen& s) {
        LevelWorld::Options o;
        o.width = s.width;
        o.height = s.height;
        o.adverts.reset();
        return o;
    }
};

// A locked level opened by name: its button reads PLAYING over its label, the player's own level
// stands open beside it, and every text of the panel is in place.
TEST_P(MenuRender, the_level_panel_of_a_locked_level_opened_by_name_has_every_text_in_place) {
    const Screen s = GetParam();
    LevelWorld w(drawn(s));
    w.open("3");
    w.menu().OpenLevelSelect();
    w.run(0.2f);
    ASSERT_TRUE(w.shown("Menu/LevelSelectPanel/Level3/Current"));
    ASSERT_FALSE(w.shown("Menu/LevelSelectPanel/Level3/Locked"));
    ASSERT_TRUE(w.shown("Menu/LevelSelectPanel/Level2/Locked"));
    const auto image = w.scene->draw();
    expectTextsInPlace(w, "Menu/LevelSelectPanel", image, s);
    w.scene->drawTo(::testing::TempDir() + "levels-opened-by-name-" + std::to_string(s.width) + ".png");
}

TEST_P(MenuRender, the_menu_and_the_results_screen_have_every_text_in_place) {
    const Screen s = GetParam();
    LevelWorld w(drawn(s));
    w.launch();
    if (!w.scene->hasWindow()) GTEST_SKIP() << "no GL window could be opened here";
    w.run(0.5f);
    {
        SCOPED_TRACE("menu");
        const auto image = w.scene->draw();
        ASSERT_EQ(image.width, s.width);
        expectTextsInPlace(w, "Menu/MainPanel", image, s);
    }
    showFullestResults(w);
    {
        SCOPED_TRACE("results");
        const auto image = w.scene->draw();
        expectTextsInPlace(w, "Menu/MainPanel", image, s);
        EXPECT_EQ(w.text("Menu/MainPanel/HighScore").text, "HIGH SCORE: 123456");
        EXPECT_EQ(w.text("Menu/MainPanel/Deliveries").text, "TOTAL DELIVERIES: 7");
        engine::UiSystem& ui = engine::UiSystem::of(w.world());
        for (const char* mark : {"StarMarks/Star1/Mark", "StarMarks/Star3/Mark", "RaceMarks/Race1/Mark",
                                 "LetterMarks/LettersSlot/Mark"}) {
            SCOPED_TRACE(mark);
            ASSERT_TRUE(w.shown(std::string("Menu/MainPanel/") + mark));
            EXPECT_GT(ui.rectOf(w.object(std::string("Menu/MainPanel/") + mark)).width, 20.0f);
        }
        w.scene->drawTo(::testing::TempDir() + "results-" + std::to_string(s.width) + ".png");
    }
    for (const char* panel : {"Menu/OptionsPanel", "Menu/LevelSelectPanel"}) {
        SCOPED_TRACE(panel);
        if (std::string(panel) == "Menu/OptionsPanel")
            w.menu().Openoptions();
        else
            w.menu().OpenLevelSelect();
        w.run(0.2f);
        expectTextsInPlace(w, panel, w.scene->draw(), s);
        w.menu().BackToMain();
    }
    // In a game: the tutorial's first page and keys, and the start hint clear of the touch
    // controls; then the pause with its note over it.
    w.menu().Play();
    w.run(0.2f);
    ASSERT_TRUE(w.shown("Tutorial/Panel"));
    ASSERT_TRUE(w.shown("Hud/GameHud/StartHint"));
    {
        SCOPED_TRACE("tutorial and start hint");
        const auto image = w.scene->draw();
        expectTextsInPlace(w, "Tutorial/Panel", image, s, 5);
        expectTextsInPlace(w, "Hud/GameHud/StartHint", image, s, 2);
        engine::UiSystem& ui = engine::UiSystem::of(w.world());
        const Rect hint = ui.rectOf(w.object("Hud/GameHud/StartHint"));
        for (const char* other : {"Tutorial/Panel", "Hud/TouchControls/Stick", "Hud/TouchControls/Stall",
                                  "Hud/TouchControls/Flap"}) {
            SCOPED_TRACE(other);
            const Rect r = ui.rectOf(w.object(other));
            const bool apart = hint.x + hint.width <= r.x || r.x + r.width <= hint.x ||
                               hint.y + hint.height <= r.y || r.y + r.height <= hint.y;
            EXPECT_TRUE(apart);
        }
    }
    w.pause().Pause();
    w.run(0.2f);
    ASSERT_TRUE(w.shown("Pause/Panel"));
    {
        SCOPED_TRACE("pause");
        expectTextsInPlace(w, "Pause/Panel/Card", w.scene->draw(), s, 5);
        EXPECT_EQ(w.text("Pause/Panel/Card/LeaveNote").text, "Back to menu: this game will not count.");
    }
}

// The notice while progress cannot be saved: drawn in its own corner of the menu and the results,
// clear of the panel, never over play, gone after a save that works.
TEST_P(MenuRender,
       the_notice_that_progress_cannot_be_saved_shows_in_the_menu_and_results_until_a_save_works) {
    namespace fs = std::filesystem;
    const Screen s = GetParam();
    LevelWorld w(drawn(s));
    w.launch();
    if (!w.scene->hasWindow()) GTEST_SKIP() << "no GL window could be opened here";
    Assets::Data::DB::Save();
    const fs::path folder = w.progress.dir().path();
    const fs::path file = w.progress.file();
    const std::string expected = "Progress can't be saved: the save file is read-only";
    engine::UiSystem* ui = nullptr;
    // Pixels of the notice's own colour in its box.
    auto noticePixels = [&](const engine::FrameCapture::Image& image) {
        const Rect r = ui->rectOf(w.object("Menu/SaveNotice"));
        int n = 0;
        for (int y = std::max(0, int(r.y)); y < std::min(image.height, int(r.y + r.height)); ++y)
            for (int x = std::max(0, int(r.x)); x < std::min(image.width, int(r.x + r.width)); ++x) {
                const size_t i = (size_t(y) * size_t(image.width) + size_t(x)) * 4;
                const int red = image.pixels[i], green = image.pixels[i + 1], blue = image.pixels[i + 2];
                if (red > 200 && green > 160 && green < 235 && blue > 70 && blue < 170 && red - blue > 80)
                    ++n;
            }
        return n;
    };
    int shownPixels = 0;
    auto expectNotice = [&](const char* where) {
        SCOPED_TRACE(where);
        const auto image = w.scene->draw();
        const engine::Text& label = w.text("Menu/SaveNotice/Label");
        ASSERT_TRUE(label.isActiveAndEnabled());
        EXPECT_EQ(label.text, expected);
        const Rect box = ui->rectOf(w.object("Menu/SaveNotice"));
        const Rect panel = ui->rectOf(w.object("Menu/MainPanel"));
        EXPECT_GE(box.x, 0);
        EXPECT_GE(box.y, 0);
        EXPECT_LE(box.x + box.width, static_cast<float>(s.width));
        EXPECT_LE(box.y + box.height, static_cast<float>(s.height));
        const bool apart = box.x + box.width <= panel.x || panel.x + panel.width <= box.x ||
                           box.y + box.height <= panel.y || panel.y + panel.height <= box.y;
        EXPECT_TRUE(apart) << "over the main panel";
        // Inside its box.
        std::vector<engine::TextLayout::Quad> quads;
        const Rect text = ui->rectOf(*label.object());
        engine::TextLayout::layout(*engine::Font::standard(), label.text, text,
                                   const_cast<engine::Text&>(label).style(ui->scaleOf(*label.object())),
                                   quads);
        ASSERT_FALSE(quads.empty());
        for (const auto& q : quads) {
            EXPECT_GE(q.rect.x, text.x - 2);
            EXPECT_LE(q.rect.x + q.rect.width, text.x + text.width + 2);
            EXPECT_GE(q.rect.y, box.y - 2);
            EXPECT_LE(q.rect.y + q.rect.height, box.y + box.height + 2);
        }
        shownPixels = noticePixels(image);
        EXPECT_GT(shownPixels, 100);
    };
    {
        // The folder and the file as a player's read-only disk has them; as root the rights
        // are set aside for this thread, which runs the game.
        testsupport::ObeyFilePermissions obey;
        if (!obey.unavailable().empty()) GTEST_SKIP() << obey.unavailable();
        fs::permissions(file, fs::perms::owner_read);
        fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
        w.relaunch();
        ui = &engine::UiSystem::of(w.world());
        w.run(0.5f);
        expectNotice("menu");
        w.scene->drawTo(::testing::TempDir() + "save-notice-" + std::to_string(s.width) + ".png");
        // Not over play.
        w.menu().Play();
        w.run(0.5f);
        EXPECT_FALSE(w.text("Menu/SaveNotice/Label").isActiveAndEnabled());
        EXPECT_FALSE(w.object("Menu/SaveNotice").get<engine::Image>()->isActiveAndEnabled());
        // The results, which try to save and cannot.
        w.menu().GameOver(4321, 2);
        w.run(8.0f);
        expectNotice("results");
    }
    // The player gives the rights back: the next save works and the notice goes.
    fs::permissions(folder, fs::perms::owner_all);
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
    Assets::Data::DB::Save();
    EXPECT_TRUE(Assets::Data::DB::SaveNoticeText().empty());
    w.run(0.2f);
    EXPECT_FALSE(w.text("Menu/SaveNotice/Label").isActiveAndEnabled());
    EXPECT_LT(noticePixels(w.scene->draw()), shownPixels / 10);
}

INSTANTIATE_TEST_SUITE_P(Screens, MenuRender, testing::Values(Screen{1280, 720}, Screen{1024, 768}),
                         [](const testing::TestParamInfo<Screen>& i) {
                             return std::to_string(i.param.width) + "x" + std::to_string(i.param.height);
                         });

// Phones in portrait and landscape, a small phone, a 4:3 tablet and a phone's full resolution
// (2532 x 1170 is 844 x 390 at three drawable pixels to the CSS pixel).
struct Phone {
    int width, height;
    float pixelRatio;
};

class PhoneLayout : public testing::TestWithParam<Phone> {};

bool apart(const Rect& a, const Rect& b) {
    return a.x + a.width <= b.x || b.x + b.width <= a.x || a.y + a.height <= b.y || b.y + b.height <= a.y;
}

void expectOnScreen(const Rect& r, const Screen& s) {
    EXPECT_GE(r.x, 0);
    EXPECT_GE(r.y, 0);
    EXPECT_LE(r.x + r.width, static_cast<float>(s.width) + 0.5f);
    EXPECT_LE(r.y + r.height, static_cast<float>(s.height) + 0.5f);
}

// No two of the named objects overlap, and each lies on the screen whole.
void expectApartOnScreen(LevelWorld& w, const std::vector<std::string>& paths, const Screen& s) {
    engine::UiSystem& ui = engine::UiSystem::of(w.world());
    for (size_t i = 0; i < paths.size(); ++i) {
        SCOPED_TRACE(paths[i]);
        const Rect a = ui.rectOf(w.object(paths[i]));
        expectOnScreen(a, s);
        for (size_t j = i + 1; j < paths.size(); ++j) {
            SCOPED_TRACE(paths[j]);
            EXPECT_TRUE(apart(a, ui.rectOf(w.object(paths[j]))));
        }
    }
}

// A finger's target: at least 44 CSS pixels each way.
void expectTouchTarget(LevelWorld& w, const std::string& path, float pixelRatio) {
    SCOPED_TRACE(path);
    const Rect r = engine::UiSystem::of(w.world()).rectOf(w.object(path));
    EXPECT_GE(r.width, 44.0f * pixelRatio);
    EXPECT_GE(r.height, 44.0f * pixelRatio);
}

// Every text shown under `panel` is drawn at 12 CSS pixels or more.
void expectReadable(LevelWorld& w, const std::string& panel, float pixelRatio) {
    std::vector<engine::Text*> texts;
    w.object(panel).getAllInChildren(texts);
    engine::UiSystem& ui = engine::UiSystem::of(w.world());
    for (engine::Text* t : texts) {
        if (!t->isActiveAndEnabled() || t->text.empty()) continue;
        SCOPED_TRACE(t->object()->name() + " \"" + t->text + "\"");
        EXPECT_GE(t->style(ui.scaleOf(*t->object())).pixelSize, 12.0f * pixelRatio - 0.01f);
    }
}

// Shows the "NEW" badges under `panel` whatever the progress, as a newly opened level or colour
// shows them.
void showBadges(LevelWorld& w, const std::string& panel, const std::vector<std::string>& buttons) {
    for (const std::string& b : buttons)
        w.object(panel + "/" + b + "/New").setActive(true);
}

TEST_P(PhoneLayout, the_hud_hint_tutorial_advert_and_menu_card_stay_whole_and_apart) {
    const Phone phone = GetParam();
    const Screen s{phone.width, phone.height};
    LevelWorld::Options o;
    o.width = s.width;
    o.height = s.height;
    LevelWorld w(o);
    w.progress.store().setInt("GoAds", 0);
    w.progress.store().flush();
    w.launch();
    if (!w.scene->hasWindow()) GTEST_SKIP() << "no GL window could be opened here";
    w.run(2.0f); // the house advert loads meanwhile
    engine::UiSystem& ui = engine::UiSystem::of(w.world());
    const std::string size = std::to_string(s.width) + "x" + std::to_string(s.height);
    {
        SCOPED_TRACE("menu");
        const auto image = w.scene->draw();
        expectTextsInPlace(w, "Menu/MainPanel", image, s);
        expectOnScreen(ui.rectOf(w.object("Menu/MainPanel")), s);
        expectTouchTarget(w, "Menu/MainPanel/Play", phone.pixelRatio);
        expectTouchTarget(w, "Menu/MainPanel/Options", phone.pixelRatio);
        w.scene->drawTo(::testing::TempDir() + "phone-menu-" + size + ".png");
        showBadges(w, "Menu/MainPanel", {"Levels", "Colours"});
        expectTextsInPlace(w, "Menu/MainPanel", w.scene->draw(), s);
        expectReadable(w, "Menu/MainPanel", phone.pixelRatio);
    }
    {
        SCOPED_TRACE("levels");
        w.menu().OpenLevelSelect();
        w.run(0.2f);
        showBadges(w, "Menu/LevelSelectPanel", {"Level1", "Level2", "Level3"});
        expectTextsInPlace(w, "Menu/LevelSelectPanel", w.scene->draw(), s);
        expectOnScreen(ui.rectOf(w.object("Menu/LevelSelectPanel")), s);
        expectReadable(w, "Menu/LevelSelectPanel", phone.pixelRatio);
        for (const char* target : {"Level1", "Level2", "Level3", "Back"})
            expectTouchTarget(w, std::string("Menu/LevelSelectPanel/") + target, phone.pixelRatio);
        expectApartOnScreen(w,
                            {"Menu/LevelSelectPanel/Title", "Menu/LevelSelectPanel/Level1",
                             "Menu/LevelSelectPanel/Level2", "Menu/LevelSelectPanel/Level3",
                             "Menu/LevelSelectPanel/Xp", "Menu/LevelSelectPanel/Hint",
                             "Menu/LevelSelectPanel/Back"},
                            s);
        w.scene->drawTo(::testing::TempDir() + "phone-levels-" + size + ".png");
        w.menu().BackToMain();
        w.run(0.2f);
    }
    {
        SCOPED_TRACE("options");
        w.menu().Openoptions();
        w.run(0.2f);
        expectTextsInPlace(w, "Menu/OptionsPanel", w.scene->draw(), s, 5);
        expectOnScreen(ui.rectOf(w.object("Menu/OptionsPanel")), s);
        expectReadable(w, "Menu/OptionsPanel", phone.pixelRatio);
        w.scene->drawTo(::testing::TempDir() + "phone-options-" + size + ".png");
        for (const char* target : {"Music", "Sound", "StickVertical", "StickHorizontal", "Back"})
            expectTouchTarget(w, std::string("Menu/OptionsPanel/") + target, phone.pixelRatio);
        // The page's drawing quality is the page's: the desktop window hides it. Its button goes
        // round auto, sharp, fast.
        EXPECT_FALSE(w.shown("Menu/OptionsPanel/Quality"));
        for (const char* next : {"QUALITY: SHARP", "QUALITY: FAST", "QUALITY: AUTO"}) {
            w.options().NextQuality();
            EXPECT_EQ(w.text("Menu/OptionsPanel/Quality/Label").text, next);
        }
        w.menu().BackToMain();
        w.run(0.2f);
    }
    // A game about to start with a four-digit score: the HUD, the start hint, the tutorial and the
    // touch controls with their pause button.
    w.menu().Play();
    w.run(0.2f);
    ASSERT_TRUE(w.shown("Tutorial/Panel"));
    ASSERT_TRUE(w.shown("Hud/GameHud/StartHint"));
    ASSERT_TRUE(w.shown("Hud/TouchControls/PauseButton"));
    w.text("Hud/GameHud/ScoreBox/Score").text = "SCORE: 8888";
    {
        SCOPED_TRACE("game");
        const auto image = w.scene->draw();
        expectTextsInPlace(w, "Tutorial/Panel", image, s, 5);
        expectTextsInPlace(w, "Hud/GameHud/StartHint", image, s, 2);
        expectTextsInPlace(w, "Hud/GameHud/ScoreBox", image, s, 1);
        expectTextsInPlace(w, "Hud/GameHud/TimeBox", image, s, 1);
        expectApartOnScreen(w,
                            {"Hud/GameHud/ScoreBox", "Hud/GameHud/TimeBox", "Hud/GameHud/StartHint",
                             "Tutorial/Panel", "Hud/TouchControls/Stick", "Hud/TouchControls/Stall",
                             "Hud/TouchControls/Flap", "Hud/TouchControls/PauseButton"},
                            s);
        for (const char* target :
             {"Hud/TouchControls/PauseButton", "Hud/TouchControls/Flap", "Hud/TouchControls/Stall",
              "Tutorial/Panel/Next", "Tutorial/Panel/DontShow"})
            expectTouchTarget(w, target, phone.pixelRatio);
        w.scene->drawTo(::testing::TempDir() + "phone-game-" + size + ".png");
    }
    {
        // The first delivery's hints as they show in flight (the tutorial and the start hint gone
        // by then), in the longest title and body of any of them.
        SCOPED_TRACE("landing hint");
        std::vector<game::landingHintScript*> lessons;
        w.world().findAll(lessons);
        ASSERT_EQ(lessons.size(), 1u);
        lessons.front()->setEnabled(false); // it would hide the panel, the bird being far from a spot
        engine::Object& hint = w.object("Hud/GameHud/LandingHint");
        hint.setActive(true);
        std::string longest, longestTitle;
        for (const auto h : game::landingHintScript::all()) {
            const auto words = lessons.front()->words(h);
            for (const std::string* body : {&words.keys, &words.touch, &words.pad})
                if (body->size() > longest.size()) longest = *body;
            if (words.title.size() > longestTitle.size()) longestTitle = words.title;
        }
        w.object("Hud/GameHud/LandingHint/Title").get<engine::Text>()->text = longestTitle;
        w.object("Hud/GameHud/LandingHint/Keys").get<engine::InputHint>()->say(longest, longest, longest);
        expectTextsInPlace(w, "Hud/GameHud/LandingHint", w.scene->draw(), s, 2);
        expectReadable(w, "Hud/GameHud/LandingHint", phone.pixelRatio);
        expectApartOnScreen(w,
                            {"Hud/GameHud/LandingHint", "Hud/GameHud/ScoreBox", "Hud/GameHud/TimeBox",
                             "Hud/TouchControls/Stick", "Hud/TouchControls/Stall", "Hud/TouchControls/Flap",
                             "Hud/TouchControls/PauseButton"},
                            s);
        hint.setActive(false);
        lessons.front()->setEnabled(true);
    }
    // The pause button pauses a game in play; the panel's buttons fit as well. Hints are in touch
    // words until a key is pressed.
    EXPECT_EQ(w.text("Hud/GameHud/StartHint/Keys").text, "Tap FLAP to start the clock");
    EXPECT_EQ(w.text("Tutorial/Panel/Keys").text, "");
    w.tap(w.object("Tutorial/Panel/DontShow"));
    w.key("Space", 0.5f);
    ASSERT_TRUE(w.game().inGame());
    w.tap(w.object("Hud/TouchControls/PauseButton"));
    w.run(0.1f);
    ASSERT_TRUE(w.shown("Pause/Panel"));
    {
        SCOPED_TRACE("pause");
        expectTextsInPlace(w, "Pause/Panel/Card", w.scene->draw(), s, 4);
        expectOnScreen(ui.rectOf(w.object("Pause/Panel/Card")), s);
        expectTouchTarget(w, "Pause/Panel/Card/Resume", phone.pixelRatio);
        expectTouchTarget(w, "Pause/Panel/Card/ToMenu", phone.pixelRatio);
    }
    EXPECT_EQ(w.text("Pause/Panel/Card/Keys").text, "Esc: resume");
    w.tap(w.object("Pause/Panel/Card/Resume"));
    w.run(0.1f);
    EXPECT_FALSE(w.shown("Pause/Panel"));
    // The window hidden (a page put in the background), then shown again: the game waits paused.
    // So it does when the screen turns between landscape and portrait.
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = SDL_GetWindowID(w.scene->window->sdlWindow());
    for (const auto& [event, width, height] : {std::tuple{SDL_WINDOWEVENT_HIDDEN, 0, 0},
                                               std::tuple{SDL_WINDOWEVENT_SIZE_CHANGED, s.height, s.width}}) {
        SCOPED_TRACE(event == SDL_WINDOWEVENT_HIDDEN ? "hidden" : "turned");
        e.window.event = static_cast<Uint8>(event);
        e.window.data1 = width;
        e.window.data2 = height;
        SDL_PushEvent(&e);
        if (event == SDL_WINDOWEVENT_HIDDEN) {
            e.window.event = SDL_WINDOWEVENT_SHOWN;
            SDL_PushEvent(&e);
        }
        w.run(0.1f);
        EXPECT_TRUE(w.shown("Pause/Panel"));
        w.pause().Resume();
        w.run(0.1f);
    }
    // Turned back as it was.
    e.window.data1 = s.width;
    e.window.data2 = s.height;
    SDL_PushEvent(&e);
    w.run(0.1f);
    w.pause().Resume();
    w.run(0.1f);
    // The game's end brings the house advert: its card and its close button on the screen.
    w.menu().GameOver(8888, 3);
    w.run(0.5f);
    ASSERT_TRUE(engine::Adverts::of(w.world()).showing());
    {
        SCOPED_TRACE("advert");
        const auto image = w.scene->draw();
        expectTextsInPlace(w, "HouseAdvert/Card", image, s, 2);
        expectTextsInPlace(w, "HouseAdvert", image, s, 2);
        expectReadable(w, "HouseAdvert", phone.pixelRatio);
        expectApartOnScreen(w, {"HouseAdvert/Card", "HouseAdvert/Timer", "HouseAdvert/Sponsor"}, s);
        expectApartOnScreen(w, {"HouseAdvert/Card", "HouseAdvert/Close"}, s);
        expectTouchTarget(w, "HouseAdvert/Close", phone.pixelRatio);
        expectTouchTarget(w, "HouseAdvert/Timer", phone.pixelRatio);
        w.scene->drawTo(::testing::TempDir() + "phone-advert-" + size + ".png");
    }
    // Its note in the words of the input in use (a key was pressed in the game, then a finger
    // touches the screen), and a finger skips it as Escape does: a tap on the timer while it
    // counts down.
    const engine::Text& note = w.text("HouseAdvert/Sponsor");
    EXPECT_EQ(note.text, "Advert \u2022 Esc to skip");
    SDL_Event finger{};
    finger.tfinger.x = finger.tfinger.y = 0.5f;
    for (const Uint32 type : {SDL_FINGERDOWN, SDL_FINGERUP}) {
        finger.type = type;
        SDL_PushEvent(&finger);
        w.run(0.05f);
    }
    EXPECT_EQ(note.text, "Advert \u2022 Tap the timer to skip");
    ASSERT_TRUE(engine::Adverts::of(w.world()).showing()) << "a tap on the card waits for the countdown";
    w.tap(w.object("HouseAdvert/Timer"));
    w.run(0.1f);
    EXPECT_FALSE(engine::Adverts::of(w.world()).showing()) << "a tap on the timer skips";
}

// The results of a game and the notice that progress cannot be saved (a read-only save file):
// the results card whole, readable and with nothing over another, the notice clear of the card,
// in the menu and on the results.
TEST_P(PhoneLayout, the_results_and_the_save_notice_stay_whole_readable_and_apart) {
    namespace fs = std::filesystem;
    const Phone phone = GetParam();
    const Screen s{phone.width, phone.height};
    LevelWorld::Options o;
    o.width = s.width;
    o.height = s.height;
    o.adverts.reset();
    LevelWorld w(o);
    w.launch();
    if (!w.scene->hasWindow()) GTEST_SKIP() << "no GL window could be opened here";
    Assets::Data::DB::Save();
    const fs::path folder = w.progress.dir().path();
    const fs::path file = w.progress.file();
    const std::string size = std::to_string(s.width) + "x" + std::to_string(s.height);
    auto expectNoticeClear = [&](const char* where) {
        SCOPED_TRACE(where);
        engine::UiSystem& ui = engine::UiSystem::of(w.world());
        ASSERT_TRUE(w.text("Menu/SaveNotice/Label").isActiveAndEnabled());
        const auto image = w.scene->draw();
        expectTextsInPlace(w, "Menu/SaveNotice", image, s, 1);
        expectReadable(w, "Menu/SaveNotice", phone.pixelRatio);
        expectApartOnScreen(w, {"Menu/SaveNotice", "Menu/MainPanel"}, s);
        EXPECT_TRUE(apart(ui.rectOf(w.object("Menu/SaveNotice")), ui.rectOf(w.object("Menu/MainPanel"))));
    };
    {
        testsupport::ObeyFilePermissions obey;
        if (!obey.unavailable().empty()) GTEST_SKIP() << obey.unavailable();
        fs::permissions(file, fs::perms::owner_read);
        fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec);
        w.relaunch();
        w.run(0.5f);
        expectNoticeClear("menu");
        showFullestResults(w);
        {
            SCOPED_TRACE("results");
            ASSERT_EQ(w.text("Menu/MainPanel/HighScore").text, "HIGH SCORE: 123456");
            const auto image = w.scene->draw();
            expectTextsInPlace(w, "Menu/MainPanel", image, s);
            expectReadable(w, "Menu/MainPanel", phone.pixelRatio);
            std::vector<std::string> parts;
            for (const char* part : {"Title", "LevelName", "HighScore", "Deliveries", "Balloons", "StarMarks",
                                     "RaceMarks", "LetterMarks", "Play", "Levels", "Colours", "Options"})
                parts.push_back(std::string("Menu/MainPanel/") + part);
            expectApartOnScreen(w, parts, s);
            for (const char* target : {"Play", "Levels", "Colours", "Options"})
                expectTouchTarget(w, std::string("Menu/MainPanel/") + target, phone.pixelRatio);
            engine::UiSystem& ui = engine::UiSystem::of(w.world());
            const Rect card = ui.rectOf(w.object("Menu/MainPanel"));
            for (const char* mark :
                 {"StarMarks/Star3/Mark", "RaceMarks/Race1/Mark", "LetterMarks/LettersSlot/Mark"}) {
                SCOPED_TRACE(mark);
                ASSERT_TRUE(w.shown(std::string("Menu/MainPanel/") + mark));
                const Rect r = ui.rectOf(w.object(std::string("Menu/MainPanel/") + mark));
                EXPECT_GE(r.x, card.x);
                EXPECT_LE(r.x + r.width, card.x + card.width);
                EXPECT_GE(r.y, card.y);
                EXPECT_LE(r.y + r.height, card.y + card.height);
            }
            w.scene->drawTo(::testing::TempDir() + "phone-results-" + size + ".png");
        }
        expectNoticeClear("results");
    }
    fs::permissions(folder, fs::perms::owner_all);
    fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
}

INSTANTIATE_TEST_SUITE_P(Screens, PhoneLayout,
                         testing::Values(Phone{390, 844, 1}, Phone{844, 390, 1}, Phone{360, 640, 1},
                                         Phone{1024, 768, 1}, Phone{2532, 1170, 3}),
                         [](const testing::TestParamInfo<Phone>& i) {
                             return std::to_string(i.param.width) + "x" + std::to_string(i.param.height);
                         });

} // namespace
