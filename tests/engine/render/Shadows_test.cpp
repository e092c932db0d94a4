// Drop shadows drawn for real: a caster above a roof (a box with a collider, seen from straight
// above) leaves a dark disc on it, darker and smaller near the roof than high above it; the shadow
// stops at the roof's edge, falls on the ground as well, and looks past the caster's own body.
#include "app/ScenerySurfaces.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/render/ShadowCaster.h"
#include "tests/engine/render/TestScene.h"
#include "tests/support/ScratchDir.h"

#include <gtest/gtest.h>

#include <algorithm>

using engine::Object;
using engine::Vector3;
using rendertest::Picture;
using rendertest::Pixel;
using rendertest::TestScene;

namespace {

constexpr float kRoofTop = 5.0f;

int brightness(Pixel p) {
    return p.r + p.g + p.b;
}

// What a shadow did to a picture, against the same picture without it.
struct Darkening {
    int pixels = 0;  // pixels clearly darker than before
    int deepest = 0; // the most any one pixel lost, in summed 0..255 channels
};

Darkening compare(const Picture& without, const Picture& with) {
    Darkening d;
    for (int y = 0; y < with.height; ++y)
        for (int x = 0; x < with.width; ++x) {
            const int lost = brightness(without.at(x, y)) - brightness(with.at(x, y));
            if (lost > 12) ++d.pixels;
            d.deepest = std::max(d.deepest, lost);
        }
    return d;
}

class Shadows : public ::testing::Test {
protected:
    testsupport::ScratchDir dir;
    TestScene scene;
    Object* roof = nullptr;
    Object* caster = nullptr;
    int shot = 0;

    void SetUp() override {
        if (scene.window->headless()) GTEST_SKIP() << "no GL window could be opened here";
        app::useScenerySurfaces(scene.world);
        Object* ground = scene.addGround();
        ground->add<engine::BoxCollider>()->setSize({10, 0.2f, 10});
        ground->get<engine::BoxCollider>()->setCenter({0, -0.1f, 0});
        // A roof 8 x 8 with its top at y = 5, centred under the camera.
        roof = scene.world.create("Roof");
        roof->setLocalPosition({0, kRoofTop - 2.5f, 0});
        roof->setLocalScale({8, 5, 8});
        auto* r = roof->add<engine::MeshRenderer>();
        r->setMesh("Box");
        r->setMaterials({scene.material({0.8f, 0.8f, 0.8f})});
        roof->add<engine::BoxCollider>();
        scene.addSun();
        // Straight above, looking down.
        Object* cam = scene.world.create("Camera");
        cam->setPose({0, 30, 0}, engine::Quaternion::euler(90, 0, 0));
        cam->add<engine::Camera>()->fieldOfView = 30;

        // The bird: a body with a collider of its own, which the shadow looks past.
        caster = scene.world.create("Bird");
        auto* body = caster->add<engine::RigidBody>();
        body->setKinematic(true);
        caster->add<engine::SphereCollider>()->setRadius(0.3f);
        caster->add<engine::ShadowCaster>()->radius = 0.6f;
    }

    Picture draw() { return scene.drawTo(dir / ("shot" + std::to_string(shot++) + ".png")); }
    Picture drawWithout() {
        caster->get<engine::ShadowCaster>()->setEnabled(false);
        Picture p = draw();
        caster->get<engine::ShadowCaster>()->setEnabled(true);
        return p;
    }
    engine::Renderer& renderer() { return scene.world.system<engine::Renderer>(); }
};

TEST_F(Shadows, two_above_a_roof_the_shadow_is_darker_and_smaller_than_ten_above) {
    caster->setPosition({0, kRoofTop + 2, 0});
    const Picture bare = drawWithout();
    const Darkening low = compare(bare, draw());
    EXPECT_EQ(renderer().stats().shadows, 1);
    caster->setPosition({0, kRoofTop + 10, 0});
    const Darkening high = compare(bare, draw());

    EXPECT_GT(low.pixels, 20) << "a shadow is there at 2";
    EXPECT_GT(high.pixels, 20) << "and at 10";
    EXPECT_LT(low.pixels, high.pixels) << "smaller at 2";
    EXPECT_GT(low.deepest, high.deepest + 20) << "darker at 2";
}

TEST_F(Shadows, the_shadow_falls_on_the_ground_too_and_fades_away_high_up) {
    caster->setPosition({0, 6, 0});
    roof->destroy();
    scene.world.frame(1.0f / 60);
    const Picture bare = drawWithout();
    EXPECT_GT(compare(bare, draw()).pixels, 20);
    caster->setPosition({0, 45, 0}); // above the camera, beyond the caster's fade height
    draw();
    EXPECT_EQ(renderer().stats().shadows, 0);
}

TEST_F(Shadows, the_shadow_stops_at_the_roofs_edge) {
    // Over the roof's east edge (x = 4): half the disc is over the roof, half over the street 5 below.
    caster->setPosition({3.8f, kRoofTop + 2, 0});
    const Picture bare = drawWithout();
    const Picture cut = draw();
    caster->get<engine::ShadowCaster>()->followEdges = false;
    const Picture hanging = draw();

    // Columns of the picture beyond the edge, where the street is seen.
    auto beyondEdge = [&](const Picture& p) {
        Darkening d;
        for (int y = 0; y < p.height; ++y)
            for (int x = 0; x < p.width; ++x) {
                const Pixel was = bare.at(x, y);
                // The roof is light grey, the street green: only street pixels count.
                if (!(was.g > was.r + 20)) continue;
                if (brightness(was) - brightness(p.at(x, y)) > 12) ++d.pixels;
            }
        return d.pixels;
    };
    EXPECT_GT(compare(bare, cut).pixels, 20) << "the roof part is drawn";
    EXPECT_GT(beyondEdge(hanging), 10) << "a disc that ignored the edge would hang over the street";
    EXPECT_EQ(beyondEdge(cut), 0);
}

} // namespace
