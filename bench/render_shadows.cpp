// What the drop shadows and the roofs cost on Mesa's software renderer: the flight sandbox drawn at
// 1280x720 through SDL's offscreen driver, from the game's own camera behind the bird on its perch
// and from high over the town, with and without the shadows (the bird's, and 70 more casters over
// the roofs, as messages and balloons would be) and with the roofed houses or plain boxes. Reports
// the median and 99th-percentile frame time: the world's frame with its render phase, waiting for
// the drawing to finish (glFinish), and the swap; and how many looks down the shadows took.
//
#include "app/Registration.h"
#include "app/ScenerySurfaces.h"
#include "bench/support/AllocationCounter.h"
#include "bench/support/DrawingBench.h"
#include "engine/asset/AssetDatabase.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Renderer.h"
#include "engine/render/ShadowCaster.h"
#include "engine/scene/SceneManager.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <vector>

namespace {

enum Look : int64_t {
    kShadows = 1, // drop shadows on
    kRoofs = 2,   // roofed houses (else plain boxes)
};

enum class View {
    Perch,    // the game's camera behind the bird on its roof
    Overview, // high over the town, looking down the main street
};

void run(benchmark::State& state, View view) {
    const int64_t look = state.range(0);
    const int extraCasters = static_cast<int>(state.range(1));
    const bool followEdges = state.range(2) != 0;

    app::registerAllTypes();
    engine::AssetDatabase::instance().setRoot(ZORVEK_SOURCE_ASSETS);
    const std::unique_ptr<engine::Window> window = benchsupport::drawingWindow(state);
    if (!window) return;
    engine::World world;
    auto& renderer = world.system<engine::Renderer>();
    renderer.setWindow(window.get());
    if (!world.system<engine::SceneManager>().loadNow(world, "sandbox")) {
        state.SkipWithError("the sandbox did not load");
        return;
    }
    if (look & kShadows) app::useScenerySurfaces(world);

    for (engine::Object* h : world.findObject("Town")->children())
        if (auto* r = h->get<engine::MeshRenderer>(); r && !(look & kRoofs)) r->setMesh("Box");
    // Casters hanging over the houses and the streets between them, 2 to 12 above the roofs.
    for (int i = 0; i < extraCasters; ++i) {
        engine::Object* o = world.create("Balloon");
        o->setPosition({static_cast<float>((i * 37) % 120 - 60), 10.0f + static_cast<float>((i * 13) % 20),
                        static_cast<float>((i * 53) % 120 - 60)});
        o->add<engine::ShadowCaster>()->followEdges = followEdges;
    }
    if (engine::Object* bird = world.findObject("Bird"))
        if (auto* s = bird->get<engine::ShadowCaster>()) s->followEdges = followEdges;

    auto frame = [&] {
        world.frame(1.0f / 60.0f);
        renderer.finish();
        window->swap();
    };
    // Let the bird settle on its perch and the camera behind it, then fix the view.
    for (int i = 0; i < 90; ++i)
        frame();
    if (view == View::Overview) {
        engine::Object* eye = world.create("Eye");
        eye->setPose({0, 45, -85}, engine::Quaternion::euler(30, 0, 0));
        auto* lens = eye->add<engine::Camera>();
        lens->fieldOfView = 60;
        lens->depth = 10; // over the game's camera
        for (int i = 0; i < 5; ++i)
            frame();
    }

    std::vector<double> ms;
    const long allocsBefore = benchsupport::allocationCount();
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        frame();
        ms.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    benchsupport::reportFrameTimes(state, ms);
    state.counters["shadows"] = renderer.stats().shadows;
    state.counters["probes"] = renderer.stats().probes;
    state.counters["allocs_per_frame"] =
        static_cast<double>(benchsupport::allocationCount() - allocsBefore) / static_cast<double>(ms.size());
    engine::AssetDatabase::instance().clear();
}

void BM_SandboxPerch(benchmark::State& state) {
    run(state, View::Perch);
}
void BM_SandboxOverview(benchmark::State& state) {
    run(state, View::Overview);
}

// Arguments: look (1 shadows, 2 roofs), extra casters, whether shadows follow surface edges.
void looks(benchmark::internal::Benchmark* b) {
    b->ArgNames({"look", "casters", "edges"});
    b->Args({0, 0, 1});
    b->Args({kRoofs, 0, 1});
    b->Args({kShadows, 0, 1});
    b->Args({kShadows | kRoofs, 0, 1});
    b->Args({kShadows | kRoofs, 70, 0});
    b->Args({kShadows | kRoofs, 70, 1});
}

} // namespace

BENCHMARK(BM_SandboxPerch)->Apply(looks)->Iterations(200)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SandboxOverview)->Apply(looks)->Iterations(200)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
