// The chosen colours as drawn (SDL's offscreen driver on Mesa's software renderer): the bird on
// show in the colour scene takes a picked set at once; after Done the level's bird shows it; and a
// new launch of the game draws the level's bird in the stored set.
#include "engine/render/FrameCapture.h"
#include "engine/ui/UiSystem.h"
#include "game/data/DB.h"
#include "game/menus/birdColorSelectorScript.h"
#include "game/menus/colorsetButtonScript.h"
#include "game/menus/menuScript.h"
#include "tests/game/menus/ColorSceneWorld.h"
#include "tests/support/Picture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

using menutest::ColorSceneWorld;

namespace {

namespace fs = std::filesystem;

constexpr int kWidth = 320;
constexpr int kHeight = 180;
// The goldfinch's set: a bright yellow body that nothing else in these scenes comes near.
constexpr int kGoldfinch = 4;

struct Rgb {
    int r, g, b;
};

// The goldfinch's body yellow, lit or in shade: red well up, green close below it, little blue.
// The first set's orange beak and legs (also where bright light saturates their red) have more
// blue for their green, cream walls far more.
bool goldfinchYellow(Rgb p) {
    return p.r > 90 && p.g * 100 > p.r * 76 && p.g <= p.r + 4 && p.b * 100 < p.g * 25;
}

struct Count {
    int inside = 0; // in the box
    int outside = 0;
};

// Yellow pixels inside and outside a box given as parts of the frame, from the row `top` (a part
// of the frame) down.
template <class At>
Count yellow(int width, int height, At at, float x0, float x1, float y0, float y1, float top = 0) {
    Count c;
    for (int y = static_cast<int>(top * static_cast<float>(height)); y < height; ++y)
        for (int x = 0; x < width; ++x) {
            if (!goldfinchYellow(at(x, y))) continue;
            const float fx = static_cast<float>(x) / static_cast<float>(width);
            const float fy = static_cast<float>(y) / static_cast<float>(height);
            (fx >= x0 && fx <= x1 && fy >= y0 && fy <= y1 ? c.inside : c.outside)++;
        }
    return c;
}

Count yellow(const engine::FrameCapture::Image& image, float x0, float x1, float y0, float y1,
             float top = 0) {
    return yellow(
        image.width, image.height,
        [&](int x, int y) {
            const size_t i =
                (static_cast<size_t>(y) * static_cast<size_t>(image.width) + static_cast<size_t>(x)) * 4;
            return Rgb{image.pixels[i], image.pixels[i + 1], image.pixels[i + 2]};
        },
        x0, x1, y0, y1, top);
}

TEST(ColorRender, the_bird_on_show_and_then_the_levels_bird_are_drawn_in_the_picked_set) {
    ColorSceneWorld w(std::set<int>{1, kGoldfinch});
    w.openDrawn(kWidth, kHeight);
    if (!w.scene->hasWindow()) GTEST_SKIP() << "no GL window could be opened here";
    w.scene->run(0.2f);
    // The bird stands right of the list; the swatches carry the same yellow, so look at the bird.
    const Count before = yellow(w.scene->draw(), 0.5f, 1.0f, 0.0f, 1.0f);
    EXPECT_EQ(before.inside, 0) << "the first set has no yellow body";

    w.tap(*w.buttonFor(kGoldfinch)->object());
    w.scene->run(game::birdColorSelectorScript::kCelebrateSeconds);
    const Count shown = yellow(w.scene->draw(), 0.5f, 1.0f, 0.0f, 1.0f);
    EXPECT_GT(shown.inside, 300) << "the bird on show is yellow now";

    w.tap(w.doneButton());
    ASSERT_EQ(w.currentScene(), "1");
    // The level opens on its menu; a game shows the bird through the follow camera.
    auto* menu = w.scene->world.findObject("Menu")->get<game::menuScript>();
    ASSERT_NE(menu, nullptr);
    menu->Play();
    w.scene->run(1.0f);
    // The follow camera keeps the bird in the middle of the frame. The top strip is left out: it
    // holds the clock and, with the view raised to show the town, the yellow race's rings far off.
    // The messages' gold markers on the overlay are left out too.
    w.scene->world.findObject("GameHud")->find("Markers")->setActive(false);
    const Count level = yellow(w.scene->draw(), 0.3f, 0.7f, 0.25f, 0.85f, 0.15f);
    EXPECT_GT(level.inside, 60) << "the level's bird wears the pick";
    EXPECT_LT(level.outside, level.inside / 10 + 3) << "and only the bird is that yellow";
}

TEST(ColorRender, a_new_launch_draws_the_bird_on_show_in_the_stored_set) {
    ColorSceneWorld w(std::set<int>{1, kGoldfinch});
    w.open();
    w.tap(*w.buttonFor(kGoldfinch)->object());
    ASSERT_EQ(Assets::Data::DB::currentColor->Id, kGoldfinch);
    w.scene.reset();

    // The game itself, in a process of its own, on the same data folder.
    const fs::path dir = w.progress.dir().path();
    const fs::path shot = dir / "cust.png";
    const std::string cmd = "ALSOFT_DRIVERS=null SDL_VIDEODRIVER=offscreen DISPLAY= '" +
                            std::string(ZORVEK_EXE) + "' --scene cust --data-dir '" + dir.string() +
                            "' --size " + std::to_string(kWidth) + "x" + std::to_string(kHeight) +
                            " --frames 60 --screenshot '" + shot.string() + "' > '" +
                            (dir / "out.txt").string() + "' 2>&1";
    ASSERT_EQ(std::system(cmd.c_str()), 0) << "the game failed; its output is in " << (dir / "out.txt");
    const testsupport::Picture pic = testsupport::readPng(shot);
    ASSERT_EQ(pic.width, kWidth);
    const Count level = yellow(
        pic.width, pic.height,
        [&](int x, int y) {
            const testsupport::Pixel p = pic.at(x, y);
            return Rgb{p.r, p.g, p.b};
        },
        0.5f, 1.0f, 0.0f, 1.0f);
    EXPECT_GT(level.inside, 300) << "the bird on show is the goldfinch";
}

} // namespace
