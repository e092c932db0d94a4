// Memory over a long offscreen run: the game's start scene drawn through SDL's offscreen driver on
// Mesa's software renderer, 5,000 frames. Reports the resident memory after 500 and after 5,000
// frames and how much it grew between them; a driver that queues frames shows up here as growth
// of hundreds of megabytes.
#include "app/Registration.h"
#include "engine/asset/AssetDatabase.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/Window.h"
#include "engine/render/Renderer.h"
#include "engine/scene/SceneManager.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <fstream>
#include <unistd.h>

namespace {

constexpr int kEarly = 500;
constexpr int kLate = 5000;

// Resident memory of this process in megabytes.
double residentMb() {
    long pages = 0, resident = 0;
    std::ifstream("/proc/self/statm") >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

void BM_OffscreenMemory(benchmark::State& state) {
    setenv("LP_NUM_THREADS", "2", 0);
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    engine::Log::setStderr(false);
    engine::AssetDatabase::instance().setRoot(ZORVEK_SOURCE_ASSETS);
    app::registerAllTypes();

    engine::Window::Settings settings;
    settings.vsync = false;
    settings.title = "offscreen memory bench";
    engine::Window window(settings);
    if (window.headless()) {
        state.SkipWithError("no GL window could be opened");
        return;
    }
    engine::World world;
    world.system<engine::Renderer>().setWindow(&window);
    if (!world.system<engine::SceneManager>().loadNow(world, "sandbox")) {
        state.SkipWithError("the start scene cannot be loaded");
        return;
    }
    double early = 0, late = 0;
    for (auto _ : state) {
        for (int frame = 1; frame <= kLate; ++frame) {
            world.frame(1.0f / 60.0f);
            window.swap();
            if (frame == kEarly) early = residentMb();
        }
        late = residentMb();
    }
    state.counters["rss_after_500_MB"] = early;
    state.counters["rss_after_5000_MB"] = late;
    state.counters["growth_percent"] = 100.0 * (late - early) / early;
}

} // namespace

BENCHMARK(BM_OffscreenMemory)->Iterations(1)->Unit(benchmark::kSecond);
BENCHMARK_MAIN();
