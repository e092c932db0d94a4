// A town of 1,000 lit boxes on a ground plane at 1280x720, drawn on Mesa's software renderer
// through SDL's offscreen driver, seen from above (every box in view) and from the bird's height.
// Reports the median and 99th-percentile frame
// time (the world's frame with its render phase, waiting for the drawing to finish, and the swap).
//
// Unless told otherwise it pins llvmpipe to 2 threads (LP_NUM_THREADS), to see what a 2-core
// machine sees, and uses the offscreen driver.
#include "bench/support/AllocationCounter.h"
#include "bench/support/DrawingBench.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kColumns = 40;
constexpr int kRows = 25;
constexpr float kSpacing = 3.0f;

enum class View {
    Overview, // high above the near edge, looking down over the whole town: every box in view
    Flight,   // low over the near edge, looking along the streets: half the picture is sky
};

// Makes the town; returns the boxes.
std::vector<engine::Object*> buildTown(engine::World& world, View view) {
    auto material = [](engine::Color c) {
        auto m = std::make_shared<engine::Material>();
        m->setColor(engine::Material::kMainColor, c);
        return m;
    };
    const engine::Color palette[] = {
        {0.85f, 0.45f, 0.35f}, {0.9f, 0.85f, 0.7f}, {0.5f, 0.6f, 0.8f}, {0.7f, 0.7f, 0.7f}};
    std::shared_ptr<engine::Material> walls[4];
    for (int i = 0; i < 4; ++i)
        walls[i] = material(palette[i]);

    engine::Object* ground = world.create("Ground");
    ground->setLocalScale({20, 1, 20});
    auto* g = ground->add<engine::MeshRenderer>();
    g->setMesh("Plane");
    g->setMaterials({material({0.35f, 0.6f, 0.3f})});

    std::vector<engine::Object*> boxes;
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kColumns; ++c) {
            const int i = r * kColumns + c;
            const float height = 1.0f + static_cast<float>((i * 7) % 5);
            engine::Object* o = world.create("House");
            o->setLocalPosition({(static_cast<float>(c) - kColumns / 2.0f) * kSpacing, height / 2,
                                 static_cast<float>(r) * kSpacing});
            o->setLocalScale({2, height, 2});
            auto* m = o->add<engine::MeshRenderer>();
            m->setMesh("Box");
            m->setMaterials({walls[i % 4]});
            boxes.push_back(o);
        }

    engine::Object* sun = world.create("Sun");
    sun->setLocalRotation(engine::Quaternion::euler(50, 30, 0));
    sun->add<engine::Light>();

    engine::Object* cam = world.create("Camera");
    if (view == View::Overview) {
        cam->setLocalPosition({0, 45, -25});
        cam->setLocalRotation(engine::Quaternion::euler(40, 0, 0));
    } else {
        cam->setLocalPosition({0, 8, -10});
        cam->setLocalRotation(engine::Quaternion::euler(5, 0, 0));
    }
    cam->add<engine::Camera>()->fieldOfView = 70;
    return boxes;
}

void drawTown(benchmark::State& state, View view, bool moving) {
    const std::unique_ptr<engine::Window> window = benchsupport::drawingWindow(state);
    if (!window) return;
    engine::World world;
    auto& renderer = world.system<engine::Renderer>();
    renderer.setWindow(window.get());
    const std::vector<engine::Object*> boxes = buildTown(world, view);

    auto frame = [&](int n) {
        if (moving)
            for (size_t i = 0; i < boxes.size(); ++i)
                boxes[i]->setLocalRotation(
                    engine::Quaternion::euler(0, static_cast<float>(n + static_cast<int>(i)), 0));
        world.frame(1.0f / 60.0f);
        renderer.finish();
        window->swap();
    };
    for (int i = 0; i < 20; ++i)
        frame(i); // shaders, buffers and llvmpipe's code are made here

    std::vector<double> ms;
    const long allocsBefore = benchsupport::allocationCount();
    int n = 20;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        frame(n++);
        ms.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    benchsupport::reportFrameTimes(state, ms);
    state.counters["visible"] = renderer.stats().visible;
    state.counters["draw_calls"] = renderer.stats().drawCalls;
    state.counters["allocs_per_frame"] =
        static_cast<double>(benchsupport::allocationCount() - allocsBefore) / static_cast<double>(ms.size());
}

void BM_ThousandBoxes(benchmark::State& state) {
    drawTown(state, View::Overview, false);
}
// Every box turns every frame: world matrices and bounds are rebuilt for all of them.
void BM_ThousandMovingBoxes(benchmark::State& state) {
    drawTown(state, View::Overview, true);
}
// What the bird's camera sees: fewer boxes in view, more sky.
void BM_ThousandBoxesFlightView(benchmark::State& state) {
    drawTown(state, View::Flight, false);
}

} // namespace

BENCHMARK(BM_ThousandBoxes)->Iterations(300)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ThousandMovingBoxes)->Iterations(300)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ThousandBoxesFlightView)->Iterations(300)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
