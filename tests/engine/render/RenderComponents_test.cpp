// Renderers, materials, cameras and the view volume in a headless world (no window, no GL).
#include "engine/core/World.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/render/Camera.h"
#include "engine/render/Frustum.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/Renderer.h"
#include "engine/render/UiRenderPass.h"
#include "tests/support/LogRecorder.h"

#include <gtest/gtest.h>

using namespace engine;

namespace {
// Checks render components by their state alone, with worlds built in memory and no picture drawn.
// Most results are asked for directly after a change, such as bounds, materials, the active camera
// or light; the renderer's counts are the exception and are read after world.frame(). Positions
// and sizes go through this helper, which compares each axis within eps, because rotation and
// projection leave small rounding errors.
void expectNear(const Vector3& a, const Vector3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}
} // namespace

#ifndef NDEBUG
// A UI pass registered twice would be drawn twice, or stay behind after its one removal.
TEST(RendererDeathTest, a_ui_pass_registered_twice_stops_the_program) {
    // In this style the child process starts the test program afresh and runs this test up to the
    // fatal statement, instead of carrying on from a bare fork.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Pass : UiRenderPass {
        void draw(Renderer2D&) override {}
    } pass;
    Renderer renderer;
    renderer.addUiPass(&pass);
    // Adding, removing and adding again is allowed; only a second add while the first still stands
    // is fatal.
    renderer.removeUiPass(&pass);
    renderer.addUiPass(&pass);
    EXPECT_DEATH(renderer.addUiPass(&pass), "a UI pass was registered with the renderer twice");
    // The fatal add ran in the child process, so here the pass is still registered exactly once
    // and needs one removal.
    renderer.removeUiPass(&pass);
}
#endif

TEST(Material, named_colours_are_set_read_and_default_to_white) {
    Material m;
    EXPECT_FALSE(m.hasColor("_ColorMain"));
    // An unset main colour reads as white although hasColor() says it is absent, so callers that
    // must tell the two apart have to ask hasColor().
    EXPECT_EQ(m.mainColor(), Color::white());
    m.setColor("_ColorMain", {0.5f, 0.25f, 0.125f});
    m.setColor("_ColorRim", {0, 0, 1});
    m.setColor("_ColorMain", {1, 0, 0});
    // Three calls with two different names leave two entries, and the later red takes the place of
    // the first value.
    EXPECT_EQ(m.colors().size(), 2u) << "setting again replaces";
    EXPECT_EQ(m.getColor("_ColorMain"), (Color{1, 0, 0}));
    EXPECT_EQ(m.mainColor(), (Color{1, 0, 0}));
    EXPECT_EQ(m.getColor("_ColorRim"), (Color{0, 0, 1}));
    EXPECT_EQ(m.getColor("_colormain"), Color::white()) << "names are exact";
}

TEST(RenderTypes, scene_files_can_create_every_render_type) {
    registerRenderTypes();
    auto& reg = TypeRegistry::instance();
    for (const char* name : {"MeshRenderer", "Camera", "Light"})
        EXPECT_NE(reg.createComponent(name), nullptr) << name;
    // createAsset() returns a base pointer, so the cast checks that the object really is of the
    // named type and not merely present.
    EXPECT_NE(std::dynamic_pointer_cast<Material>(reg.createAsset("Material")), nullptr);
    EXPECT_NE(std::dynamic_pointer_cast<Mesh>(reg.createAsset("Mesh")), nullptr);
}

TEST(MeshRenderer, world_bounds_follow_position_rotation_scale_and_parent) {
    World world;
    Object* parent = world.create("Block");
    parent->setLocalPosition({10, 0, 0});
    Object* o = world.create("House", parent);
    o->setLocalPosition({0, 2, 0});
    o->setLocalScale({2, 4, 6});
    auto* r = o->add<MeshRenderer>();
    r->setMesh("Box");
    // The built-in box is one unit on each side, so its size equals the scale, and the centre is
    // the parent's 10 in x plus the child's own 2 in y.
    expectNear(r->bounds().center, {10, 2, 0});
    expectNear(r->bounds().size(), {2, 4, 6});

    // A quarter turn about y swaps the box's x and z extents.
    parent->setLocalRotation(Quaternion::euler(0, 90, 0));
    expectNear(r->bounds().size(), {6, 4, 2});
    parent->setLocalPosition({0, 0, 0});
    // The child's offset lies along the y axis, so the parent's turn about y leaves it unchanged.
    expectNear(r->bounds().center, {0, 2, 0});
    // An eighth turn: the box's diagonal spans the bounds.
    parent->setLocalRotation(Quaternion::euler(0, 45, 0));
    // Each horizontal extent is 2 * cos 45 + 6 * sin 45, about 5.66, for both x and z; the height
    // of 4 is not affected.
    const float d = (2 + 6) * std::sqrt(0.5f);
    expectNear(r->bounds().size(), {d, 4, d});
}

TEST(MeshRenderer, an_unknown_mesh_has_empty_bounds_at_the_object_and_is_reported_once) {
    testsupport::LogRecorder log;
    World world;
    Object* o = world.create("Odd");
    o->setLocalPosition({1, 2, 3});
    auto* r = o->add<MeshRenderer>();
    r->setMesh("Teapot");
    EXPECT_EQ(r->mesh(), nullptr);
    EXPECT_EQ(r->bounds().center, (Vector3{1, 2, 3}));
    EXPECT_EQ(r->bounds().size(), Vector3::zero());
    // The mesh has now been looked up by mesh() and by three calls of bounds(), yet the log may
    // hold only one message.
    r->bounds();
    EXPECT_EQ(log.count("no built-in mesh named 'Teapot'"), 1u);
    // A failed lookup must not stick: a valid name set later is resolved as usual.
    r->setMesh("Sphere");
    EXPECT_NE(r->mesh(), nullptr);
}

TEST(MeshRenderer, an_authored_mesh_asset_wins_over_the_name) {
    World world;
    auto* r = world.create("Thing")->add<MeshRenderer>();
    r->setMesh("Box");
    // One flat triangle reaching 3 along x and 3 along y, so its bounds have no depth. The
    // built-in box would give one unit on each axis, which tells the two apart.
    auto asset = std::make_shared<Mesh>(std::vector<Vector3>{{0, 0, 0}, {0, 3, 0}, {3, 0, 0}},
                                        std::vector<std::vector<int>>{{0, 1, 2}});
    r->setMesh(asset);
    EXPECT_EQ(r->mesh(), asset.get());
    expectNear(r->bounds().size(), {3, 3, 0});
}

TEST(MeshRenderer, parts_take_their_material_and_the_last_serves_the_rest) {
    World world;
    auto* r = world.create("Bird")->add<MeshRenderer>();
    // With no materials set there is no last one to fall back on, so the answer is null.
    EXPECT_EQ(r->material(0), nullptr);
    auto body = std::make_shared<Material>();
    auto beak = std::make_shared<Material>();
    r->setMaterials({body, beak});
    EXPECT_EQ(r->material(0), body.get());
    EXPECT_EQ(r->material(1), beak.get());
    // Index 5 is past the two entries and falls back to the last one, so a mesh with more parts
    // than materials still gets one for each part.
    EXPECT_EQ(r->material(5), beak.get());
}

TEST(Renderer, counts_only_enabled_renderers_on_active_objects) {
    World world;
    auto& renderer = world.system<Renderer>();
    Object* a = world.create("A");
    Object* b = world.create("B");
    auto* ra = a->add<MeshRenderer>();
    b->add<MeshRenderer>();
    world.frame(0.02f);
    EXPECT_EQ(renderer.stats().renderers, 2);
    // Only the component is switched off here, while further down the whole object of the other
    // renderer is; either alone takes a renderer out of the count.
    ra->setEnabled(false);
    world.frame(0.02f);
    EXPECT_EQ(renderer.stats().renderers, 1);
    b->setActive(false);
    world.frame(0.02f);
    EXPECT_EQ(renderer.stats().renderers, 0);
    ra->setEnabled(true);
    b->setActive(true);
    b->destroy();
    // Two frames run before the count is read, so the test does not depend on the destroyed object
    // being gone within the first.
    world.frame(0.02f);
    world.frame(0.02f);
    EXPECT_EQ(renderer.stats().renderers, 1);
}

TEST(Renderer, the_enabled_camera_with_the_highest_depth_is_active) {
    World world;
    auto& renderer = world.system<Renderer>();
    EXPECT_EQ(renderer.activeCamera(), nullptr);
    auto* low = world.create("Low")->add<Camera>();
    auto* high = world.create("High")->add<Camera>();
    auto* equal = world.create("Equal")->add<Camera>();
    low->depth = -1;
    high->depth = 2;
    equal->depth = 2;
    // Depths are -1, 2 and 2. The tie goes to the camera created first, and the choice is asked
    // for without running a frame.
    EXPECT_EQ(renderer.activeCamera(), high) << "the first of equals";
    high->setEnabled(false);
    EXPECT_EQ(renderer.activeCamera(), equal);
    // Deactivating the object rules its camera out just as disabling the component does, which
    // leaves the one at depth -1.
    equal->object()->setActive(false);
    EXPECT_EQ(renderer.activeCamera(), low);
}

TEST(Renderer, the_first_enabled_light_lights_the_scene) {
    World world;
    auto& renderer = world.system<Renderer>();
    EXPECT_EQ(renderer.activeLight(), nullptr);
    auto* first = world.create("Sun")->add<Light>();
    auto* second = world.create("Moon")->add<Light>();
    EXPECT_EQ(renderer.activeLight(), first);
    // Disabling the first light hands over to the next in order of creation.
    first->setEnabled(false);
    EXPECT_EQ(renderer.activeLight(), second);
}

TEST(Camera, projects_world_points_onto_the_viewport) {
    World world;
    Object* o = world.create("Camera");
    o->setLocalPosition({0, 0, -10});
    auto* cam = o->add<Camera>();
    // At 90 degrees the half height of the view equals the distance, so 10 units away it reaches
    // 10 up and down. With an aspect of 2 the half width is 20, and x = 10 lands at 0.5 + 0.5 * 10
    // / 20 = 0.75. The z of the result is the distance in front of the camera.
    cam->fieldOfView = 90;
    // Straight ahead lands in the middle; at 45 degrees up, on the top edge.
    expectNear(cam->worldToViewportPoint({0, 0, 0}, 1.0f), {0.5f, 0.5f, 10});
    expectNear(cam->worldToViewportPoint({0, 10, 0}, 1.0f), {0.5f, 1.0f, 10});
    expectNear(cam->worldToViewportPoint({-10, 0, 0}, 1.0f), {0.0f, 0.5f, 10});
    // A wider picture: the same point sits nearer the middle horizontally.
    expectNear(cam->worldToViewportPoint({10, 0, 0}, 2.0f), {0.75f, 0.5f, 10});
    EXPECT_LT(cam->worldToViewportPoint({0, 0, -20}, 1.0f).z, 0) << "behind the camera";
}

TEST(Frustum, keeps_boxes_in_view_and_drops_those_outside) {
    World world;
    Object* o = world.create("Camera");
    auto* cam = o->add<Camera>();
    cam->fieldOfView = 60;
    cam->nearClipPlane = 0.5f;
    cam->farClipPlane = 100;
    // Projection times view takes world points to clip space, so the boxes below are given in
    // world coordinates.
    const Frustum f(cam->projectionMatrix(16.0f / 9.0f) * cam->viewMatrix());
    struct Case {
        const char* where;
        Vector3 center;
        float size;
        bool seen;
    };
    // At z = 10 the view reaches 10 * tan 30, about 5.8, up and down and 16 / 9 of that, about
    // 10.3, sideways. A box at x = 10 is therefore in view, while x = 50 and y = 30 are well
    // outside.
    const Case cases[] = {
        {"ahead", {0, 0, 10}, 1, true},
        {"behind", {0, 0, -10}, 1, false},
        {"beyond the far plane", {0, 0, 150}, 1, false},
        {"straddling the far plane", {0, 0, 100}, 4, true},
        {"far to the right", {50, 0, 10}, 1, false},
        {"just inside the right edge", {10, 0, 10}, 1, true},
        {"above", {0, 30, 10}, 1, false},
        {"around the camera", {0, 0, 0}, 3, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(f.intersects(Bounds(c.center, Vector3::one() * c.size)), c.seen) << c.where;
}
