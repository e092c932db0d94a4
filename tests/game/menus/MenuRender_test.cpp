// The menu, the results screen, the tutorial and the pause drawn at 1280x720 and 1024x768 on
// Mesa's software renderer: every text of the panel stands where the layout puts it, inside the
// screen and inside its own box (nothing cut off), and the picture shows it there.
#include "engine/core/Object.h"
#include "engine/render/FrameCapture.h"
#include "engine/ui/Font.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextLayout.h"
#include "engine/ui/UiSystem.h"
#include "game/data/DB.h"
#include "game/menus/menuScript.h"
#include "game/menus/pauseScript.h"
#include "tests/game/menus/LevelWorld.h"
#include "tests/support/FileLimits.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include <string>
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
    for (int y = std::max(0, static_cast<int>(r.y)); y < std::min(image.height, static_cast<int>(r.y + r.height)); ++y)
        for (int x = std::max(0, static_cast<int>(r.x)); x < std::min(image.width, static_cast<int>(r.x + r.width)); ++x) {
            // Rows of the capture run from the top, as the UI's do.
            const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(image.width) + static_cast<size_t>(x)) * 4;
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
        engine::TextLayout::layout(*engine::Font::standard(), t->text, box, t->style(ui.scaleOf(*t->object())), quads);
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
    // A game of 7 deliveries with a high score: the results with every star shown.
    w.menu().Play();
    Assets::Data::DB::currentlevel->BlueRace = true;
    Assets::Data::DB::currentlevel->Letters = true;
    w.menu().GameOver(123456, 7);
    w.run(8.0f);
    {
        SCOPED_TRACE("results");
        const auto image = w.scene->draw();
        expectTextsInPlace(w, "Menu/MainPanel", image, s);
        EXPECT_EQ(w.text("Menu/MainPanel/HighScore").text, "HIGH SCORE: 123456");
        EXPECT_EQ(w.text("Menu/MainPanel/Deliveries").text, "TOTAL DELIVERIES: 7");
        engine::UiSystem& ui = engine::UiSystem::of(w.world());
        for (const char* mark : {"StarMarks/Star1/Mark", "StarMarks/Star3/Mark", "RaceMarks/Race1/Mark", "LetterMarks/LettersSlot/Mark"}) {
            SCOPED_TRACE(mark);
            ASSERT_TRUE(w.shown(std::string("Menu/MainPanel/") + mark));
            EXPECT_GT(ui.rectOf(w.object(std::string("Menu/MainPanel/") + mark)).width, 20.0f);
        }
        w.scene->drawTo(::testing::TempDir() + "results-" + std::to_string(s.width) + ".png");
    }
    for (const char* panel : {"Menu/OptionsPanel", "Menu/LevelSelectPanel"}) {
        SCOPED_TRACE(panel);
        if (std::string(panel) == "Menu/OptionsPanel") w.menu().Openoptions();
        else w.menu().OpenLevelSelect();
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
TEST_P(MenuRender, the_notice_that_progress_cannot_be_saved_shows_in_the_menu_and_results_until_a_save_works) {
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
                if (red > 200 && green > 160 && green < 235 && blue > 70 && blue < 170 && red - blue > 80) ++n;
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
        // One line, inside its box.
        std::vector<engine::TextLayout::Quad> quads;
        const Rect text = ui->rectOf(*label.object());
        engine::TextLayout::layout(*engine::Font::standard(), label.text, text,
                                   const_cast<engine::Text&>(label).style(ui->scaleOf(*label.object())), quads);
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

} // namespace
