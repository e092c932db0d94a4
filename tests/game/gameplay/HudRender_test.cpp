// The sandbox's game drawn for real (SDL's offscreen driver on Mesa's software renderer) at 16:9
// and 4:3: the clock and the score where the overlay's layout puts them, the reward panel's card
// and buttons inside the screen and apart, and the arrow over the bird where the camera sees it.
#include "engine/core/Object.h"
#include "engine/render/Camera.h"
#include "engine/render/FrameCapture.h"
#include "engine/ui/UiSystem.h"
#include "game/gameplay/messageMarkersScript.h"
#include "game/gameplay/perchScript.h"
#include "tests/game/input_camera/SandboxFlight.h"
#include "tests/support/Picture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using engine::Object;
using inputtest::SandboxFlight;
using Rect = engine::UiSystem::Rect;

using Rgb = testsupport::Pixel;

// Counts the pixels of `r` that satisfy `match`. The rectangle is cut to the image first, so one
// that hangs over an edge is safe to pass and one wholly outside gives 0. Edges are truncated to
// whole pixels and the far edge is exclusive: x = -3.5 with width 10 covers columns 0 to 5.
int count(const engine::FrameCapture::Image& image, const Rect& r, bool (*match)(Rgb)) {
    const testsupport::Picture picture{image.width, image.height, image.pixels};
    int n = 0;
    for (int y = std::max(0, static_cast<int>(r.y));
         y < std::min(image.height, static_cast<int>(r.y + r.height)); ++y)
        for (int x = std::max(0, static_cast<int>(r.x));
             x < std::min(image.width, static_cast<int>(r.x + r.width)); ++x)
            n += match(picture.at(x, y));
    return n;
}

// The overlay's dark panel behind the clock and the score, over whatever the scene shows.
bool panel(Rgb p) {
    // Limits rather than one exact colour, because the scene shows through the panel. Blue must be
    // at least as strong as red, which rules out dark brownish pixels.
    return p.r < 90 && p.g < 100 && p.b < 130 && p.b >= p.r;
}
bool white(Rgb p) {
    return p.r > 225 && p.g > 225 && p.b > 225;
}
// The arrow's magenta: nothing else in the town is so red and blue with so little green.
bool arrowColour(Rgb p) {
    // Compares ratios in whole numbers, so shading hardly matters: blue above 40% of red, green
    // below 60% of blue. For (200, 40, 160) that is 16000 > 8000 and 4000 < 9600, a match; a grey
    // of 150 fails the second test with 15000 against 9000.
    return p.r > 120 && p.b * 100 > p.r * 40 && p.g * 100 < p.b * 60;
}

// Half a pixel of slack on each side absorbs rounding in the layout.
bool inside(const Rect& inner, const Rect& outer) {
    return inner.x >= outer.x - 0.5f && inner.y >= outer.y - 0.5f &&
           inner.x + inner.width <= outer.x + outer.width + 0.5f &&
           inner.y + inner.height <= outer.y + outer.height + 0.5f;
}
// One clear axis is enough, and rectangles that merely share an edge count as apart.
bool apart(const Rect& a, const Rect& b) {
    return a.x + a.width <= b.x || b.x + b.width <= a.x || a.y + a.height <= b.y || b.y + b.height <= a.y;
}

struct Screen {
    int width, height;
};

// Each test gets its own sandbox, opened at the screen size of its parameter. Layout is checked
// through rectOf() and real pixels through draw() and count(); both use pixels from the top left,
// so a layout rectangle can be used directly on a captured frame.
class HudRender : public testing::TestWithParam<Screen> {
protected:
    void SetUp() override {
        // The skip returns from SetUp and keeps the test body from running, so a machine without a
        // display reports skipped tests rather than failures.
        if (!sandbox.hasWindow()) GTEST_SKIP() << "no GL window could be opened here";
        ASSERT_TRUE(sandbox.loaded()) << sandbox.error();
        sandbox.press("Return");
        // Time runs between press and release so that frames see the key held down.
        sandbox.run(0.05f);
        sandbox.release("Return");
        sandbox.run(1.0f);
    }
    // The path starts below "GameHud" and must exist, as the result is dereferenced unchecked.
    Rect rectOf(const std::string& path) {
        const Object* o = sandbox.world.findObject("GameHud")->find(path);
        return engine::UiSystem::of(sandbox.world).rectOf(*o);
    }
    game::perchScript& game() { return *sandbox.world.findObject("Game")->get<game::perchScript>(); }
    // Where the arrow's middle lands on the frame, in pixels from the top left.
    engine::Vector2 arrowOnScreen() {
        const Object* cam = sandbox.world.findObject("Camera");
        const auto v = cam->get<engine::Camera>()->worldToViewportPoint(
            sandbox.world.findObject("Arrow")->position(),
            static_cast<float>(GetParam().width) / static_cast<float>(GetParam().height));
        // Viewport y runs upwards from the bottom while image rows run downwards, hence the flip:
        // v.y = 0.75 on a 360 pixel high screen is row 90.
        return {v.x * static_cast<float>(GetParam().width),
                (1.0f - v.y) * static_cast<float>(GetParam().height)};
    }
    SandboxFlight sandbox{GetParam().width, GetParam().height};
};

TEST_P(HudRender, the_clock_sits_top_centre_and_the_score_top_left_on_their_panels) {
    const Screen s = GetParam();
    const Rect screen{0, 0, static_cast<float>(s.width), static_cast<float>(s.height)};
    const Rect clock = rectOf("TimeBox"), score = rectOf("ScoreBox");
    EXPECT_TRUE(inside(clock, screen));
    EXPECT_TRUE(inside(score, screen));
    EXPECT_NEAR(clock.x + clock.width / 2, s.width / 2.0f, 1.0f) << "centred";
    EXPECT_LT(clock.y, s.height * 0.05f) << "at the top";
    EXPECT_LT(score.x, s.width * 0.05f) << "at the left";
    EXPECT_LT(score.y, s.height * 0.06f);
    EXPECT_TRUE(apart(clock, score));

    const engine::FrameCapture::Image frame = sandbox.draw();
    ASSERT_EQ(frame.width, s.width);
    // Drawn where laid out: mostly dark panel, with the white digits "01:30" and "SCORE: 0" on it.
    for (const Rect& r : {clock, score}) {
        // Shares of the area, so the same limits serve both screen sizes. A box of 100 by 40 needs
        // more than 1800 dark pixels and more than 80 white ones; the dark share stays well below
        // the whole because digits and their soft edges take up some of it.
        const float area = r.width * r.height;
        EXPECT_GT(count(frame, r, panel), area * 0.45f);
        EXPECT_GT(count(frame, r, white), area * 0.02f);
    }
}

TEST_P(HudRender, the_reward_panel_centres_its_card_with_two_buttons_side_by_side) {
    const Screen s = GetParam();
    const Rect screen{0, 0, static_cast<float>(s.width), static_cast<float>(s.height)};
    // Opened directly rather than through an advert, since only its layout matters here.
    sandbox.world.findObject("GameHud")->find("RewardPanel")->setActive(true);
    const Rect card = rectOf("RewardPanel/Card"), watch = rectOf("RewardPanel/Card/Watch"),
               no = rectOf("RewardPanel/Card/NoThanks"), title = rectOf("RewardPanel/Card/Title"),
               body = rectOf("RewardPanel/Card/Body");
    EXPECT_TRUE(inside(card, screen));
    EXPECT_NEAR(card.x + card.width / 2, s.width / 2.0f, 1.0f);
    EXPECT_NEAR(card.y + card.height / 2, s.height / 2.0f, 1.0f);
    for (const Rect& r : {watch, no, title, body})
        EXPECT_TRUE(inside(r, card));
    EXPECT_TRUE(apart(watch, no));
    EXPECT_TRUE(apart(watch, body));
    EXPECT_LT(watch.x, no.x) << "watch on the left";
    EXPECT_NEAR(watch.y, no.y, 0.5f) << "side by side";
    // The panel stands over the touch controls: nothing below it can be pressed.
    const engine::Vector2 flap{static_cast<float>(s.width) - 10.0f, static_cast<float>(s.height) - 10.0f};
    // The probe lies 10 pixels in from the bottom right corner, away from the centred card.
    // Getting the panel itself back shows that it covers the screen out there and takes the press.
    EXPECT_EQ(engine::UiSystem::of(sandbox.world).objectAt(flap),
              sandbox.world.findObject("GameHud")->find("RewardPanel"));
}

TEST_P(HudRender, the_menu_card_leaves_the_overlay_the_touch_controls_and_the_bird_in_view) {
    const Screen s = GetParam();
    const Rect screen{0, 0, static_cast<float>(s.width), static_cast<float>(s.height)};
    auto& ui = engine::UiSystem::of(sandbox.world);
    Object* menu = sandbox.world.findObject("Menu");
    menu->setActive(true);
    const Rect card = ui.rectOf(*menu->find("Card")), play = ui.rectOf(*menu->find("Card/Play"));
    const Object* hud = sandbox.world.findObject("HUD");
    EXPECT_TRUE(inside(card, screen));
    EXPECT_TRUE(inside(play, card));
    // The overlay and the touch controls belong to different roots, "GameHud" and "HUD", so the
    // latter are looked up directly instead of through rectOf().
    for (const Rect& other : {rectOf("TimeBox"), rectOf("ScoreBox"), ui.rectOf(*hud->find("Stick")),
                              ui.rectOf(*hud->find("Flap")), ui.rectOf(*hud->find("Stall"))})
        EXPECT_TRUE(apart(card, other));
    EXPECT_LT(card.x + card.width, s.width * 0.4f) << "the bird in the middle stays in view";
}

TEST_P(HudRender, the_arrow_shows_over_the_bird_once_it_has_a_target) {
    // The arrow only as the game controller turns it: not led to the nearest message.
    std::vector<game::messageMarkersScript*> markers;
    sandbox.world.findAll(markers);
    // Left on, these scripts could turn the arrow towards a message and spoil both the empty frame
    // and the aimed one.
    for (auto* m : markers)
        m->arrowToNearest = false;
    game().SetArrowTarget(nullptr);
    sandbox.world.findObject("Arrow")->setActive(false);
    sandbox.run(0.05f);
    // Measured while the arrow is hidden, and the same box serves both frames. Its half side is 8%
    // of the screen height, 28.8 pixels at 360.
    const engine::Vector2 p = arrowOnScreen();
    const float r = static_cast<float>(GetParam().height) * 0.08f;
    const Rect around{p.x - r, p.y - r, 2 * r, 2 * r};
    EXPECT_NEAR(p.x, GetParam().width / 2.0f, GetParam().width * 0.1f) << "the bird is in the middle";
    // A zero here shows that nothing in the scene behind passes for the arrow's colour, so the
    // pixels counted in the box later come from the arrow.
    EXPECT_EQ(count(sandbox.draw(), around, arrowColour), 0) << "no target: no arrow";

    // The arrow was switched off above and isn't switched on by hand: setting a target and running
    // on has to bring it back.
    game().SetArrowTarget(sandbox.world.findObject("Tower03"));
    sandbox.run(0.05f);
    const engine::FrameCapture::Image frame = sandbox.draw();
    const int there = count(frame, around, arrowColour);
    EXPECT_GT(there, 40) << "the arrow is drawn over the bird";
    const Rect all{0, 0, static_cast<float>(GetParam().width), static_cast<float>(GetParam().height)};
    // Allows a few stray pixels outside the box, growing with the arrow's size. With 50 inside,
    // whole-number division gives 50 / 10 + 3 = 8, so at most 7 may lie elsewhere.
    EXPECT_LT(count(frame, all, arrowColour) - there, there / 10 + 3) << "and nowhere else";
}

INSTANTIATE_TEST_SUITE_P(Screens, HudRender, testing::Values(Screen{640, 360}, Screen{640, 480}),
                         [](const auto& p) {
                             // Names each run after its size, such as 640x360. Names must be
                             // unique within the suite, so a second entry of the same size would
                             // clash.
                             return std::to_string(p.param.width) + "x" + std::to_string(p.param.height);
                         });

} // namespace
