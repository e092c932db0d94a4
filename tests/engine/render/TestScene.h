#pragma once
// A small lit scene for drawing tests: a ground plane, boxes, a sun and a camera, drawn into a real
// window (the offscreen driver, or X11 under xvfb-run) and read back from the PNG it writes.
#include "engine/core/Color.h"
#include "engine/core/World.h"
#include "engine/platform/Window.h"
#include "engine/render/Material.h"
#include "tests/support/Picture.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace rendertest {

using testsupport::Picture;
using testsupport::Pixel;
using testsupport::readPng;

class TestScene {
public:
    static constexpr int kWidth = 160;
    static constexpr int kHeight = 120;
    static inline const engine::Color kGroundColor{0.2f, 0.7f, 0.2f};
    static inline const engine::Color kBoxColor{0.9f, 0.1f, 0.1f};

    // A window of the test size; `preferGles` asks for an OpenGL ES context.
    explicit TestScene(bool preferGles = false);

    engine::World world;
    std::unique_ptr<engine::Window> window;

    std::shared_ptr<engine::Material> material(const engine::Color& c);
    // A box of edge `size` standing on the ground at (x, z), turned `yaw` degrees about y.
    engine::Object* addBox(float x, float z, float size = 1.0f, float yaw = 0.0f);
    engine::Object* addGround();
    engine::Object* addSun();
    // At (0, 1.5, -4) looking forward and 10 degrees down: a box at (0, 2) sits in the middle.
    engine::Object* addCamera();
    // The ground, one box in the middle of the picture, the sun and the camera.
    void buildDefault();

    // Runs one frame and captures it to `path`.
    Picture drawTo(const std::filesystem::path& path);

private:
    std::shared_ptr<engine::Material> boxMaterial_;
};

} // namespace rendertest
