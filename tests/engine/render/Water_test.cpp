// The water's shader, drawn for real on desktop GL and on OpenGL ES (the browser's WebGL 2): a
// sheet of water moves with game time and is lit facet by facet; a swell of height 0, or vertices
// whose colour alpha is 0, stand still (the clouds behind drift on); a material naming an unknown shader is
// drawn lit.
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"
#include "tests/engine/render/TestScene.h"
#include "tests/support/ScratchDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

using engine::Object;
using engine::Vector3;
using rendertest::Picture;
using rendertest::Pixel;
using rendertest::TestScene;

namespace {

// The clouds drift over the sky behind the water: a few pixels of the picture change however still
// the water stands.
constexpr int kStill = TestScene::kWidth * TestScene::kHeight / 500;

// A sheet of water 40 x 40 in cells of 2, its vertex colour alpha `swell`.
std::shared_ptr<engine::Mesh> sheet(float swell) {
    std::vector<Vector3> positions;
    std::vector<engine::Color> colours;
    std::vector<int> triangles;
    constexpr int kCells = 20;
    for (int z = 0; z <= kCells; ++z)
        for (int x = 0; x <= kCells; ++x) {
            positions.push_back({-20.0f + 2.0f * x, 0.0f, -20.0f + 2.0f * z});
            colours.push_back({0.25f, 0.5f, 0.7f, swell});
        }
    for (int z = 0; z < kCells; ++z)
        for (int x = 0; x < kCells; ++x) {
            const int a = z * (kCells + 1) + x, b = a + 1, c = a + kCells + 1, d = c + 1;
            // Clockwise seen from above.
            triangles.insert(triangles.end(), {a, c, d, a, d, b});
        }
    return std::make_shared<engine::Mesh>(positions, std::vector<std::vector<int>>{triangles}, colours);
}

class Water : public ::testing::TestWithParam<bool> {
protected:
    testsupport::ScratchDir dir;
    TestScene scene{GetParam()};
    std::shared_ptr<engine::Material> material = std::make_shared<engine::Material>();
    engine::MeshRenderer* renderer = nullptr;
    int shot = 0;

    void SetUp() override {
        if (scene.window->headless()) GTEST_SKIP() << "no GL window could be opened here";
        ASSERT_EQ(scene.window->isGles(), GetParam());
        material->setColor(engine::Material::kMainColor, engine::Color::white());
        Object* water = scene.world.create("Water");
        renderer = water->add<engine::MeshRenderer>();
        renderer->setMaterials({material});
        Object* sun = scene.world.create("Sun");
        sun->setLocalRotation(engine::Quaternion::euler(40, 30, 0));
        sun->add<engine::Light>();
        Object* cam = scene.world.create("Camera");
        cam->setPose({0, 6, -14}, engine::Quaternion::euler(25, 0, 0));
        cam->add<engine::Camera>();
    }
    void use(float waveHeight, float swell, const char* shader = "water") {
        material->setWaveHeight(waveHeight);
        material->setShader(shader);
        renderer->setMesh(sheet(swell));
    }
    Picture draw() { return scene.drawTo(dir.path() / ("shot" + std::to_string(shot++) + ".png")); }
    // Pixels that changed after a second and a half of game time.
    int changedLater() {
        const Picture before = draw();
        for (int i = 0; i < 90; ++i)
            scene.world.frame(1.0f / 60.0f);
        const Picture after = draw();
        int changed = 0;
        for (int y = 0; y < before.height; ++y)
            for (int x = 0; x < before.width; ++x) {
                const Pixel a = before.at(x, y), b = after.at(x, y);
                changed += std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 6;
            }
        return changed;
    }
};

TEST_P(Water, a_swell_moves_the_water_and_its_facets_take_their_own_light) {
    use(0.6f, 1.0f);
    const Picture p = draw();
    ASSERT_GT(p.width, 0);
    EXPECT_GT(p.distinctColors(), 40u) << "the facets are lit each their own way";
    EXPECT_GT(changedLater(), TestScene::kWidth * TestScene::kHeight / 10) << "the water moves";
}

TEST_P(Water, without_a_swell_or_with_still_vertices_it_stands_still) {
    for (auto [height, swell] : {std::pair{0.0f, 1.0f}, std::pair{0.6f, 0.0f}}) {
        use(height, swell);
        EXPECT_LT(changedLater(), kStill) << "wave height " << height << ", vertex alpha " << swell;
    }
}

TEST_P(Water, an_unknown_shader_draws_lit_and_still) {
    use(0.6f, 1.0f, "lava");
    EXPECT_FALSE(material->isWater());
    EXPECT_EQ(material->waveHeight(), 0.0f);
    EXPECT_LT(changedLater(), kStill);
}

INSTANTIATE_TEST_SUITE_P(Contexts, Water, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& i) {
                             return i.param ? "opengl_es" : "opengl";
                         });

} // namespace
