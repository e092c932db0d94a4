// The UI drawn for real: over the 3D scene, through the renderer's 2D list, into the frame that a
// screen capture writes (Mesa's software renderer behind SDL's offscreen driver).
#include "engine/render/Renderer.h"
#include "engine/ui/Image.h"
#include "engine/ui/PausedLabel.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiCanvas.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiSystem.h"
#include "tests/engine/render/TestScene.h"
#include "tests/support/ScratchDir.h"

#include <gtest/gtest.h>

namespace {

engine::Object* place(engine::World& world, engine::Object* parent, const char* name, engine::Vector2 anchor,
                      engine::Vector2 size) {
    engine::Object* o = world.create(name, parent);
    auto* r = o->add<engine::UiRect>();
    r->anchorMin = r->anchorMax = r->pivot = anchor;
    r->size = size;
    return o;
}

TEST(UiDrawnFrame, lies_over_the_scene_where_its_layout_puts_it) {
    rendertest::TestScene scene;
    ASSERT_FALSE(scene.window->headless());
    scene.buildDefault();
    engine::World& world = scene.world;
    engine::Object* canvas = world.create("Canvas");
    auto* c = canvas->add<engine::UiCanvas>();
    c->matchWidthOrHeight = 0.0f; // 160 / 1920: a twelfth
    // A red square in the top left corner, 30 x 30 pixels, and a white text on a black bar along
    // the bottom.
    place(world, canvas, "Badge", {0, 0}, {360, 360})->add<engine::Image>()->color = {1, 0, 0, 1};
    engine::Object* bar = place(world, canvas, "Bar", {0.5f, 1}, {1920, 360});
    bar->add<engine::Image>()->color = {0, 0, 0, 1};
    auto* label = world.create("Label", bar)->add<engine::Text>();
    label->text = "HELLO";
    label->fontSize = 300;
    label->color = engine::Color::white();

    testsupport::ScratchDir dir;
    const auto png = dir.path() / "ui.png";
    world.frame(1.0f / 60.0f); // the UI finds the renderer
    world.system<engine::Renderer>().captureNextFrame(png.string());
    world.frame(1.0f / 60.0f);
    const rendertest::Picture p = rendertest::readPng(png);
    ASSERT_EQ(p.width, rendertest::TestScene::kWidth);

    const rendertest::Pixel badge = p.at(15, 15);
    EXPECT_GT(badge.r, 240);
    EXPECT_LT(badge.g, 15);
    EXPECT_LT(badge.b, 15);
    const rendertest::Pixel outside = p.at(40, 15); // the sky beside it
    EXPECT_GT(outside.b, outside.r);

    int white = 0, black = 0;
    for (int y = 91; y < 120; ++y)
        for (int x = 0; x < 160; ++x) {
            const rendertest::Pixel q = p.at(x, y);
            white += q.r > 200 && q.g > 200 && q.b > 200;
            black += q.r < 20 && q.g < 20 && q.b < 20;
        }
    EXPECT_GT(white, 40);   // the letters
    EXPECT_GT(black, 2000); // the bar around them
    // The box of the 3D scene still shows in the middle.
    const rendertest::Pixel box = p.at(80, 60);
    EXPECT_GT(box.r, box.g + 40);
}

TEST(UiDrawnFrame, a_paused_frame_is_the_last_picture_dimmed_under_the_word_paused) {
    rendertest::TestScene scene;
    ASSERT_FALSE(scene.window->headless());
    scene.buildDefault();
    testsupport::ScratchDir dir;
    const rendertest::Picture running = scene.drawTo(dir.path() / "running.png");

    // What the app does while the window has no focus: the world is drawn again as it stands,
    // with the label over it, and no frame runs.
    auto& renderer = scene.world.system<engine::Renderer>();
    engine::PausedLabel label;
    renderer.addUiPass(&label);
    const auto png = dir.path() / "paused.png";
    renderer.captureNextFrame(png.string());
    const double time = scene.world.time().time;
    renderer.render(scene.world);
    renderer.removeUiPass(&label);
    EXPECT_EQ(scene.world.time().time, time) << "the clock stands still";
    const rendertest::Picture paused = rendertest::readPng(png);
    ASSERT_EQ(paused.width, running.width);

    // The sky and the ground are still there, darker; the word is white in the middle.
    struct Spot {
        const char* what;
        int x, y;
    };
    for (const Spot& at : {Spot{"sky", 80, 5}, Spot{"ground", 10, 115}}) {
        const rendertest::Pixel was = running.at(at.x, at.y), now = paused.at(at.x, at.y);
        EXPECT_LT(now.r + now.g + now.b, was.r + was.g + was.b) << at.what << " dimmed";
        EXPECT_GT(now.r + now.g + now.b, (was.r + was.g + was.b) / 2) << at.what << " not black";
        EXPECT_EQ(now.b > now.r, was.b > was.r) << at.what << " keeps its colour";
    }
    int white = 0;
    for (int y = 45; y < 75; ++y)
        for (int x = 30; x < 130; ++x) {
            const rendertest::Pixel q = paused.at(x, y);
            white += q.r > 220 && q.g > 220 && q.b > 220;
        }
    EXPECT_GT(white, 30) << "the word";
}

} // namespace
