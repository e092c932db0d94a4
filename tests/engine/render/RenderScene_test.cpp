// Drawing a real frame: a lit box on a ground plane under a sky, read back from the PNG capture.
#include "engine/core/Log.h"
#include "engine/platform/PlatformEvents.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/render/Renderer2D.h"
#include "engine/render/UiRenderPass.h"
#include "tests/engine/render/TestScene.h"
#include "tests/support/LogRecorder.h"
#include "tests/support/ScratchDir.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

using rendertest::Picture;
using rendertest::Pixel;
using rendertest::TestScene;

namespace {

// Draws small scenes through a real window, saves the frame as a PNG and judges the picture by
// sampled pixels. A test arranges the scene, calls drawTo() with a path in its scratch folder, and
// checks colours or the renderer's counts. Colours are tested by loose classes such as reddish or
// skyBlue, so shading and driver rounding do not matter. Pixel rows count from the top, with y = 0
// in the sky. UI passes are registered by pointer and removed again before they go out of scope.
constexpr int kW = TestScene::kWidth;
constexpr int kH = TestScene::kHeight;

// Red has to be more than twice each other channel, so a bright grey such as 200, 200, 200 fails
// while 180, 60, 50 passes.
bool reddish(Pixel p) {
    return p.r > 100 && p.r > 2 * p.g && p.r > 2 * p.b;
}
bool greenish(Pixel p) {
    return p.g > 80 && p.g > p.r + 30 && p.g > p.b + 30;
}
// Green is left out of the test, so pale sky tones pass; white fails because its blue does not
// exceed its red.
bool skyBlue(Pixel p) {
    return p.b > 150 && p.b > p.r + 20;
}
// Ranges from 0 for black to 765 for white.
int brightness(Pixel p) {
    return p.r + p.g + p.b;
}

class RenderScene : public ::testing::Test {
protected:
    void SetUp() override {
        // The scene member has already tried to open its window by now. Skipping in SetUp() keeps
        // the test body from running without one.
        if (scene.window->headless()) GTEST_SKIP() << "no GL window could be opened here";
    }
    // Declared before the scene, so it is destroyed after it and the folder outlasts the window.
    testsupport::ScratchDir dir;
    TestScene scene;
    engine::Renderer& renderer() { return scene.world.system<engine::Renderer>(); }
};

// A UI pass made of a function, for drawing checks.
class LambdaPass : public engine::UiRenderPass {
public:
    // The function may hold references to a test's locals, so the pass must not stay registered
    // longer than they live.
    explicit LambdaPass(std::function<void(engine::Renderer2D&)> fn) : fn_(std::move(fn)) {}
    void draw(engine::Renderer2D& r) override { fn_(r); }

private:
    std::function<void(engine::Renderer2D&)> fn_;
};

} // namespace

TEST_F(RenderScene, draws_sky_on_top_box_in_the_middle_and_ground_below) {
    scene.buildDefault();
    const Picture pic = scene.drawTo(dir / "frame.png");
    // Sizes are asserted first because the samples below are placed by kW and kH.
    ASSERT_EQ(pic.width, kW);
    ASSERT_EQ(pic.height, kH);

    EXPECT_GT(pic.distinctColors(), 10u) << "the frame is blank";
    for (int x : {0, kW / 2, kW - 1})
        EXPECT_TRUE(skyBlue(pic.at(x, 0))) << "sky at the top, x=" << x;
    EXPECT_TRUE(reddish(pic.at(kW / 2, kH / 2))) << "the box in the middle";
    for (int x : {5, kW - 5})
        EXPECT_TRUE(greenish(pic.at(x, kH - 3))) << "ground at the bottom, x=" << x;
    // Left and right of the box is ground or sky, not box.
    EXPECT_FALSE(reddish(pic.at(10, kH / 2)));
    EXPECT_FALSE(reddish(pic.at(kW - 10, kH / 2)));
}

TEST_F(RenderScene, faces_turned_to_the_sun_are_brighter_than_those_turned_away) {
    scene.addGround();
    scene.addSun();
    scene.addCamera();
    // Turned 45 degrees: two side faces show, one towards the sun (from the left), one away.
    scene.addBox(0, 2, 1.4f, 45);
    const Picture pic = scene.drawTo(dir / "sides.png");
    // The box's near edge stands in the middle column, so 12 pixels to either side land on two
    // different faces.
    const Pixel left = pic.at(kW / 2 - 12, kH / 2);
    const Pixel right = pic.at(kW / 2 + 12, kH / 2);
    // The face turned away may be too dark to count as reddish, so one red sample is enough to
    // show that the box was hit.
    ASSERT_TRUE(reddish(left) || reddish(right));
    EXPECT_GT(std::abs(brightness(left) - brightness(right)), 30) << "flat shading: one colour per face";
}

TEST_F(RenderScene, far_scenery_fades_into_the_sky) {
    scene.buildDefault();
    auto& cam = *scene.world.findObject("Camera")->get<engine::Camera>();
    // Set before drawing; fog that is complete at 3 units leaves nothing of the box's own colour
    // at 6.
    cam.fogStart = 0.5f;
    cam.fogEnd = 3.0f;
    const Picture pic = scene.drawTo(dir / "fog.png");
    // The box is 6 units away: fully fogged, it shows the sky's horizon colour, not red.
    EXPECT_FALSE(reddish(pic.at(kW / 2, kH / 2)));
    const Pixel p = pic.at(kW / 2, kH / 2);
    EXPECT_GT(p.b, p.r);
}

TEST_F(RenderScene, only_renderers_in_view_are_drawn_and_equal_meshes_share_one_draw) {
    scene.buildDefault();
    // The 40 boxes run from x = -4 to x = 3.8 in steps of 0.2, all in front of the camera.
    for (int i = 0; i < 40; ++i)
        scene.addBox(-4.0f + 0.2f * static_cast<float>(i), 4);
    // Behind the camera and far to the side: outside the view.
    scene.addBox(0, -10);
    scene.addBox(200, 2);
    scene.drawTo(dir / "cull.png");
    const auto& s = renderer().stats();
    // The ground, the default box, the 40 in the row and the two out of view: 44 renderers, of
    // which 42 are visible.
    EXPECT_EQ(s.renderers, 1 + 1 + 40 + 2);
    EXPECT_EQ(s.visible, 1 + 1 + 40);
    // 41 boxes and one ground. The sky, sun and clouds add draw calls but no instances.
    EXPECT_EQ(s.instances, 42);
    // The sky, the sun's disc and the clouds, one draw for all boxes, one for the ground.
    EXPECT_EQ(s.drawCalls, 5);
}

TEST_F(RenderScene, a_disabled_renderer_or_inactive_object_is_not_drawn) {
    scene.buildDefault();
    engine::Object* box = scene.world.findObject("Box");
    box->get<engine::MeshRenderer>()->setEnabled(false);
    Picture pic = scene.drawTo(dir / "off.png");
    EXPECT_FALSE(reddish(pic.at(kW / 2, kH / 2)));

    // Switching it back on shows that the box vanished because of the flag and that the change is
    // reversible.
    box->get<engine::MeshRenderer>()->setEnabled(true);
    pic = scene.drawTo(dir / "on.png");
    EXPECT_TRUE(reddish(pic.at(kW / 2, kH / 2)));

    box->setActive(false);
    pic = scene.drawTo(dir / "inactive.png");
    EXPECT_FALSE(reddish(pic.at(kW / 2, kH / 2)));
}

TEST_F(RenderScene, recolouring_a_shared_material_recolours_every_model_using_it) {
    scene.buildDefault();
    auto* r = scene.world.findObject("Box")->get<engine::MeshRenderer>();
    // Both renderers now hold the same material object, so the single setColor() below has to
    // reach both boxes.
    scene.addBox(-1.5f, 2)->get<engine::MeshRenderer>()->setMaterials(r->materials());
    r->materials()[0]->setColor("_ColorMain", {0.1f, 0.1f, 0.9f});
    const Picture pic = scene.drawTo(dir / "blue.png");
    // Every pixel is searched, since a box that kept the old colour could show anywhere; the
    // assertion stops at the first red one.
    for (int x = 0; x < kW; ++x)
        for (int y = 0; y < kH; ++y)
            ASSERT_FALSE(reddish(pic.at(x, y))) << x << "," << y;
}

TEST_F(RenderScene, the_enabled_camera_with_the_highest_depth_draws) {
    scene.buildDefault();
    // A second camera looking up at the sky only, drawn in preference while enabled.
    engine::Object* up = scene.world.create("SkyCam");
    up->setLocalPosition({0, 1.5f, -4});
    // A negative turn about x tilts the view upwards, so neither the box nor the ground is in the
    // middle of the picture.
    up->setLocalRotation(engine::Quaternion::euler(-80, 0, 0));
    auto* skyCam = up->add<engine::Camera>();
    skyCam->depth = 1;
    Picture pic = scene.drawTo(dir / "sky.png");
    EXPECT_TRUE(skyBlue(pic.at(kW / 2, kH / 2)));
    EXPECT_EQ(renderer().activeCamera(), skyCam);

    // Without the preferred camera the scene's own one takes over again, and the box is back in
    // the middle.
    skyCam->setEnabled(false);
    pic = scene.drawTo(dir / "main.png");
    EXPECT_TRUE(reddish(pic.at(kW / 2, kH / 2)));
}

TEST_F(RenderScene, ui_shapes_are_drawn_over_the_scene_with_clips_and_textures) {
    scene.buildDefault();
    engine::Renderer2D& r2d = renderer().renderer2D();
    // Alpha8 holds one byte per texel, so these four fill the 2 x 2 texture with full coverage and
    // the image shows its tint unbroken.
    const uint8_t coverage[4] = {255, 255, 255, 255};
    const auto glyphs = r2d.createTexture(2, 2, engine::Renderer2D::TextureFormat::Alpha8, coverage);
    LambdaPass pass([&](engine::Renderer2D& r) {
        // Magenta square, top left; a rounded panel whose corner stays clear; a yellow circle;
        // a cyan "glyph" from the coverage atlas; a white bar clipped to its left half.
        r.rect({0, 0, 20, 20}, {1, 0, 1});
        r.rect({30, 0, 40, 30}, {1, 1, 1}, 12);
        r.circle({100, 15}, 10, {1, 1, 0});
        r.image({130, 0, 20, 20}, glyphs, {0, 0, 1, 1}, {0, 1, 1});
        r.pushClip({0, 100, 40, 20});
        r.rect({0, 100, 80, 20}, {1, 1, 1});
        r.popClip();
    });
    renderer().addUiPass(&pass);
    const Picture pic = scene.drawTo(dir / "ui.png");
    // The renderer holds the address of a local, so it is removed as soon as the picture is taken.
    renderer().removeUiPass(&pass);

    const Pixel magenta = pic.at(10, 10);
    EXPECT_GT(magenta.r, 240);
    EXPECT_LT(magenta.g, 15);
    EXPECT_GT(magenta.b, 240);
    EXPECT_GT(brightness(pic.at(50, 15)), 740) << "inside the panel";
    // The corner's arc has its centre at (42, 12) and a radius of 12. The point (31, 1) is 11 away
    // on both axes, about 15.6 in all, so it lies outside the panel.
    EXPECT_TRUE(skyBlue(pic.at(31, 1))) << "the rounded corner leaves the sky";
    const Pixel yellow = pic.at(100, 15);
    EXPECT_GT(yellow.r, 240);
    EXPECT_GT(yellow.g, 240);
    EXPECT_LT(yellow.b, 15);
    // This point is 9 away from the centre on both axes, about 12.7, beyond the radius of 10 but
    // within the square around the circle.
    EXPECT_TRUE(skyBlue(pic.at(91, 6))) << "outside the circle, inside its square";
    const Pixel cyan = pic.at(140, 10);
    EXPECT_LT(cyan.r, 15);
    EXPECT_GT(cyan.g, 240);
    EXPECT_GT(cyan.b, 240);
    EXPECT_GT(brightness(pic.at(20, 110)), 740) << "inside the clip";
    // The bar reaches x = 80 but the clip ends at 40, so x = 60 must show the scene behind it.
    EXPECT_LT(brightness(pic.at(60, 110)), 740) << "cut by the clip";
}

TEST_F(RenderScene, a_changed_texture_is_uploaded_again) {
    scene.buildDefault();
    engine::Renderer2D& r2d = renderer().renderer2D();
    const uint8_t red[4] = {255, 0, 0, 255};
    const uint8_t green[4] = {0, 255, 0, 255};
    const auto icon = r2d.createTexture(1, 1, engine::Renderer2D::TextureFormat::Rgba8, red);
    LambdaPass pass([&](engine::Renderer2D& r) { r.image({0, 0, 16, 16}, icon); });
    renderer().addUiPass(&pass);
    Pixel p = scene.drawTo(dir / "red.png").at(8, 8);
    EXPECT_GT(p.r, 240);
    EXPECT_LT(p.g, 15);
    // The texture has already been drawn once as red. The handle and the pass stay the same, so
    // only a new upload can turn the square green.
    r2d.updateTexture(icon, green);
    p = scene.drawTo(dir / "green.png").at(8, 8);
    EXPECT_LT(p.r, 15);
    EXPECT_GT(p.g, 240);
    renderer().removeUiPass(&pass);
}

TEST_F(RenderScene, capture_happens_once) {
    scene.buildDefault();
    const auto path = dir / "ss0.png";
    const Picture pic = scene.drawTo(path);
    EXPECT_EQ(pic.width, kW);
    EXPECT_FALSE(renderer().capturePending());
    EXPECT_EQ(renderer().captureError(), "");
    // The file is deleted so that its return after another frame would reveal a second capture.
    std::filesystem::remove(path);
    scene.world.frame(1.0f / 60);
    EXPECT_FALSE(std::filesystem::exists(path)) << "a capture is for one frame only";
}

TEST_F(RenderScene, capture_into_a_missing_folder_fails_and_makes_no_folder) {
    scene.buildDefault();
    testsupport::LogRecorder log;
    const auto path = dir / "shots" / "ss0.png";
    // The capture is requested directly, not through drawTo(), because no picture will exist to be
    // read back.
    renderer().captureNextFrame(path.string());
    scene.world.frame(1.0f / 60);
    EXPECT_FALSE(std::filesystem::exists(dir / "shots"));
    EXPECT_NE(renderer().captureError().find("does not exist"), std::string::npos)
        << renderer().captureError();
    // The recorder was created before the frame, so a message repeated during it would be counted
    // too.
    EXPECT_EQ(log.count(renderer().captureError()), 1u) << "said once, in the log";
}

TEST(RenderGles, the_shaders_draw_the_same_scene_on_opengl_es) {
    testsupport::ScratchDir dir;
    TestScene es(true);
    if (es.window->headless()) GTEST_SKIP() << "no GL window could be opened here";
    // Makes sure the context really is OpenGL ES; otherwise the colours below would say nothing
    // about those shaders.
    ASSERT_TRUE(es.window->isGles());
    es.buildDefault();
    const Picture pic = es.drawTo(dir / "es.png");
    EXPECT_TRUE(skyBlue(pic.at(kW / 2, 0)));
    EXPECT_TRUE(reddish(pic.at(kW / 2, kH / 2)));
    EXPECT_TRUE(greenish(pic.at(5, kH - 3)));
}

TEST(RenderHeadless, without_a_window_nothing_is_drawn_and_a_capture_is_dropped) {
    testsupport::ScratchDir dir;
    engine::World world;
    engine::Window::Settings s;
    s.headless = true;
    engine::Window window(s);
    EXPECT_TRUE(window.headless());
    auto& r = world.system<engine::Renderer>();
    r.setWindow(&window);
    // With a camera present, the missing window is what keeps the frame from being drawn.
    world.create("Camera")->add<engine::Camera>();
    r.captureNextFrame((dir / "none.png").string());
    world.frame(1.0f / 60);
    EXPECT_FALSE(std::filesystem::exists(dir / "none.png"));
    // The request is given up in this frame and does not wait for a later one.
    EXPECT_FALSE(r.capturePending());
}

// The real X11 window path; run under xvfb-run by the render_x11_window test.
TEST(RenderX11, draws_the_scene_through_an_x11_window) {
    if (!std::getenv("ZORVEK_X11_TEST")) GTEST_SKIP() << "runs under xvfb-run as the render_x11_window test";
    testsupport::ScratchDir dir;
    TestScene scene;
    // Once the variable is set, a missing window is a failure and no longer a reason to skip.
    ASSERT_FALSE(scene.window->headless());
    // The same picture could come from another video driver, so the one in use is checked by name.
    EXPECT_STREQ(SDL_GetCurrentVideoDriver(), "x11");
    scene.buildDefault();
    const Picture pic = scene.drawTo(dir / "x11.png");
    EXPECT_GT(pic.distinctColors(), 10u);
    EXPECT_TRUE(skyBlue(pic.at(kW / 2, 0)));
    EXPECT_TRUE(reddish(pic.at(kW / 2, kH / 2)));
    EXPECT_TRUE(greenish(pic.at(5, kH - 3)));
}
