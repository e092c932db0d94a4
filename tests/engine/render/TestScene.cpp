/*
 * Builds a small world with its own window and turns a frame of it into a picture that tests can
 * sample. The constructor opens the window, gives it to the event pump and the renderer, and makes
 * the one material that the boxes share. The add functions then put objects into the world, and
 * drawTo requests a capture before running the frame, because the PNG it reads back is written
 * during that frame.
 */
#include "tests/engine/render/TestScene.h"

#include "engine/platform/PlatformEvents.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"

#include <cstdlib>

namespace rendertest {

TestScene::TestScene(bool preferGles) {
    engine::Window::Settings s;
    s.width = kWidth;
    s.height = kHeight;
    s.title = "render test";
    s.vsync = false;
    s.preferGles = preferGles;
    window = std::make_unique<engine::Window>(s);
    world.system<engine::PlatformEvents>().setWindow(window.get());
    world.system<engine::Renderer>().setWindow(window.get());
    boxMaterial_ = material(kBoxColor);
}

std::shared_ptr<engine::Material> TestScene::material(const engine::Color& c) {
    auto m = std::make_shared<engine::Material>();
    m->setColor(engine::Material::kMainColor, c);
    return m;
}

engine::Object* TestScene::addBox(float x, float z, float size, float yaw) {
    engine::Object* o = world.create("Box");
    // The centre is raised by half the edge so the box rests on y = 0; an edge of 1.4 puts it at
    // 0.7.
    o->setLocalPosition({x, size * 0.5f, z});
    o->setLocalScale({size, size, size});
    o->setLocalRotation(engine::Quaternion::euler(0, yaw, 0));
    auto* r = o->add<engine::MeshRenderer>();
    r->setMesh("Box");
    // All boxes get the same material object, so recolouring it changes each of them, and the
    // renderer can draw them together.
    r->setMaterials({boxMaterial_});
    return o;
}

engine::Object* TestScene::addGround() {
    engine::Object* o = world.create("Ground");
    o->setLocalScale({10, 1, 10});
    auto* r = o->add<engine::MeshRenderer>();
    r->setMesh("Plane");
    r->setMaterials({material(kGroundColor)});
    return o;
}

engine::Object* TestScene::addSun() {
    engine::Object* o = world.create("Sun");
    // From behind the camera's left shoulder, high up.
    o->setLocalRotation(engine::Quaternion::euler(50, 30, 0));
    o->add<engine::Light>();
    return o;
}

engine::Object* TestScene::addCamera() {
    engine::Object* o = world.create("Camera");
    o->setLocalPosition({0, 1.5f, -4});
    o->setLocalRotation(engine::Quaternion::euler(10, 0, 0));
    o->add<engine::Camera>();
    return o;
}

void TestScene::buildDefault() {
    addGround();
    addBox(0, 2);
    addSun();
    addCamera();
}

Picture TestScene::drawTo(const std::filesystem::path& path) {
    world.system<engine::Renderer>().captureNextFrame(path.string());
    world.frame(1.0f / 60.0f);
    window->swap();
    return readPng(path);
}

} // namespace rendertest
