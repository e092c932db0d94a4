// The sun's shadow map and the fog, drawn for real: a tall block on open ground darkens the ground
// on its side away from the sun and nowhere else, at high quality only (low keeps the drop shadows
// alone); and a ground of one huge box, whose corners are all far beyond the fog's end, still shows
// its own colour under the camera.
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"
#include "tests/engine/render/TestScene.h"
#include "tests/support/ScratchDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

using engine::Object;
using engine::Vector3;
using rendertest::Picture;
using rendertest::Pixel;
using rendertest::TestScene;

namespace {

int brightness(Pixel p) {
    return p.r + p.g + p.b;
}

// On desktop GL and on OpenGL ES (the browser's WebGL 2 is ES 3.0).
class SunShadows : public ::testing::TestWithParam<bool> {
protected:
    testsupport::ScratchDir dir;
    TestScene scene{GetParam()};
    engine::Camera* camera = nullptr;
    int shot = 0;

    void SetUp() override {
        if (scene.window->headless()) GTEST_SKIP() << "no GL window could be opened here";
        ASSERT_EQ(scene.window->isGles(), GetParam());
        // Open ground 40 x 40 and a block 2 x 6 x 2 in its middle.
        Object* ground = scene.addGround();
        ground->setLocalScale({4, 1, 4});
        Object* block = scene.world.create("Block");
        block->setLocalPosition({0, 3, 0});
        block->setLocalScale({2, 6, 2});
        auto* r = block->add<engine::MeshRenderer>();
        r->setMesh("Box");
        r->setMaterials({scene.material({0.8f, 0.8f, 0.8f})});
        // The sun shines 45 degrees down towards +z: the block's shadow falls on its +z side.
        Object* sun = scene.world.create("Sun");
        sun->setLocalRotation(engine::Quaternion::euler(45, 0, 0));
        sun->add<engine::Light>();
        // Straight above, looking down.
        Object* cam = scene.world.create("Camera");
        cam->setPose({0, 30, 0}, engine::Quaternion::euler(90, 0, 0));
        camera = cam->add<engine::Camera>();
        camera->fieldOfView = 40;
    }

    Picture draw(engine::ShadowQuality q) {
        scene.world.system<engine::Renderer>().setShadowQuality(q);
        return scene.drawTo(dir.path() / ("shot" + std::to_string(shot++) + ".png"));
    }

    // The picture's pixel over a point of the ground.
    Pixel over(const Picture& p, float x, float z) {
        const Vector3 v = camera->worldToViewportPoint({x, 0, z}, static_cast<float>(p.width) / p.height);
        return p.at(static_cast<int>(v.x * p.width), static_cast<int>((1.0f - v.y) * p.height));
    }
};

TEST_P(SunShadows, a_block_darkens_the_ground_on_its_side_away_from_the_sun) {
    const Picture high = draw(engine::ShadowQuality::High);
    ASSERT_GT(high.width, 0);
    EXPECT_GT(scene.world.system<engine::Renderer>().stats().shadowMapSize, 0);
    const int sunSide = brightness(over(high, 0, -3));
    for (float z : {2.0f, 3.5f, 5.0f})
        EXPECT_LT(brightness(over(high, 0, z)), sunSide - 60)
            << "no shadow on the ground " << z << " behind the block";
    // Beside the shadow, and beyond its end (the block is 6 high, the sun 45 degrees up), the sun
    // reaches the ground.
    for (const auto& [x, z] : {std::pair{-4.0f, 3.0f}, {4.0f, 3.0f}, {0.0f, 8.5f}})
        EXPECT_NEAR(brightness(over(high, x, z)), sunSide, 12)
            << "shadow where none falls, at " << x << ", " << z;

    // Low quality: no shadow map, the ground is lit alike on both sides.
    const Picture low = draw(engine::ShadowQuality::Low);
    EXPECT_EQ(scene.world.system<engine::Renderer>().stats().shadowMapSize, 0);
    EXPECT_NEAR(brightness(over(low, 0, 3.5f)), brightness(over(low, 0, -3)), 6);
}

TEST_P(SunShadows, auto_quality_draws_the_shadow_map_from_the_start) {
    // Auto probes its first frames at the best quality; only frames over budget step it down.
    EXPECT_EQ(scene.world.system<engine::Renderer>().shadowQuality(), engine::ShadowQuality::Auto);
    const Picture pic = scene.drawTo(dir.path() / "auto.png");
    EXPECT_EQ(scene.world.system<engine::Renderer>().stats().shadowMapSize,
              engine::Renderer::kHighShadowMapSize);
    EXPECT_LT(brightness(over(pic, 0, 3.5f)), brightness(over(pic, 0, -3)) - 60);
}

INSTANTIATE_TEST_SUITE_P(Contexts, SunShadows, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& i) {
                             return i.param ? "opengl_es" : "opengl";
                         });

TEST(ShadowQualityNames, parse_what_they_print_and_nothing_else) {
    for (auto q : {engine::ShadowQuality::Auto, engine::ShadowQuality::High, engine::ShadowQuality::Low})
        EXPECT_EQ(engine::parseShadowQuality(engine::shadowQualityName(q)), q);
    for (const char* bad : {"", "High", "medium", "auto "})
        EXPECT_FALSE(engine::parseShadowQuality(bad).has_value()) << bad;
}

// Level authors make a ground of one long box; each of its corners lies far beyond the fog's end.
TEST(PixelFog, a_huge_ground_box_keeps_its_colour_near_the_camera) {
    testsupport::ScratchDir dir;
    TestScene scene;
    if (scene.window->headless()) GTEST_SKIP() << "no GL window could be opened here";
    Object* land = scene.world.create("Land");
    land->setLocalPosition({0, -1, 0});
    land->setLocalScale({8000, 2, 4000});
    auto* r = land->add<engine::MeshRenderer>();
    r->setMesh("Box");
    r->setMaterials({scene.material(TestScene::kGroundColor)});
    scene.addSun();
    Object* cam = scene.world.create("Camera");
    cam->setPose({0, 20, 0}, engine::Quaternion::euler(30, 0, 0));
    auto* c = cam->add<engine::Camera>();
    c->fogStart = 100;
    c->fogEnd = 600;
    const Picture p = scene.drawTo(dir.path() / "land.png");
    ASSERT_GT(p.width, 0);
    // The bottom rows look at ground 25 to 60 units off, short of where the fog starts: green,
    // not the pale horizon colour.
    for (int y = p.height - 10; y < p.height; ++y)
        for (int x = 0; x < p.width; x += 8) {
            const Pixel px = p.at(x, y);
            ASSERT_GT(px.g, px.r + 40) << "fogged ground at " << x << ", " << y;
            ASSERT_GT(px.g, px.b + 40) << "fogged ground at " << x << ", " << y;
        }
}

} // namespace
