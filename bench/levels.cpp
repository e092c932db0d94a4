// The three towns: how long a level takes to load and how much memory it needs at its peak, and
// what a frame of each costs on Mesa's software renderer at 1280 x 720 with 4 llvmpipe threads
// (or LP_NUM_THREADS when set).
//
// Load: in one world (as the game keeps one, its shaders already built), from an empty scene, cold
// (every asset read and made afresh: the first level of a session) or warm (the sounds, meshes
// and materials held from an earlier visit), the level's scene read and built, and its first frame run and
// drawn (every component's start-up: the rooftop scans, the balloons' and races' records) until the drawing
// is finished; load_ms is the scene alone, first_frame_ms the frame after it. The peak memory is the
// process's peak resident size while the level loads and draws its first frame (peak_mb), and how far that
// peak rose over what the process held just before (added_mb).
//
// Level 0 is the flight sandbox, for comparison.
//
// Frames: the level's menu over the circling town, and a game flown by the autopilot (PLAY, the
// take-off from the start roof, over the roofs to messages and landing spots). Each frame is the
// world's frame with its render phase, a glFinish and the swap; the median and the 99th percentile
// are reported with the draw calls and instances of the last frame, and the heap allocations the
// main thread makes per frame (the GL driver's are not counted): allocs_median is a steady frame's
// (0: nothing allocates), allocs_mean and allocs_max include the game's events (a pickup, a
// pop-up), which may allocate. Each at every shadow quality (0 auto, 1 high, 2 low); shadow_map is
// the map's side that the last frame was drawn with (auto may have stepped down by then),
// shadow_casters what was drawn into it; at auto, auto_step0 to auto_step2 count the timed frames
// drawn at each of its steps.
// cpu_ms_median is a frame's processor time over all the process's threads (the median): the work
// a frame takes, which a shared machine's load does not stretch as it does the frame's wall time.
#include "app/Registration.h"
#include "app/ScenerySurfaces.h"
#include "bench/support/AllocationCounter.h"
#include "bench/support/DrawingBench.h"
#include "engine/asset/AssetDatabase.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/platform/PlatformEvents.h"
#include "engine/platform/Window.h"
#include "engine/render/Renderer.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/UiSystem.h"
#include "game/autopilot/Autopilot.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

// A line of /proc/self/status in megabytes ("VmHWM:", "VmRSS:").
double statusMb(const std::string& key) {
    std::ifstream in("/proc/self/status");
    std::string k;
    while (in >> k) {
        if (k == key) {
            double kb = 0;
            in >> kb;
            return kb / 1024.0;
        }
        in.ignore(1 << 12, '\n');
    }
    return 0;
}

// The processor time of the whole process so far (every thread: the game's and the software
// renderer's), in milliseconds.
double processCpuMs() {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) * 1e-6;
}

// Starts the peak resident size afresh from the current one.
void resetPeak() {
    std::ofstream("/proc/self/clear_refs") << "5";
}

// A world with the game's systems on a 1280 x 720 window with 4 llvmpipe threads (or LP_NUM_THREADS), as the
// game opens a scene; without a window the benchmark is skipped.
struct DrawnWorld {
    explicit DrawnWorld(benchmark::State& state) {
        app::registerAllTypes();
        engine::AssetDatabase::instance().setRoot(ZORVEK_SOURCE_ASSETS);
        // Before the first GL context: llvmpipe reads its thread count once. Four unless the
        // environment asks for another count (LP_NUM_THREADS=2 for a two-core phone's figure).
        setenv("LP_NUM_THREADS", "4", 0);
        window = benchsupport::drawingWindow(state);
        if (!window) return;
        world = std::make_unique<engine::World>();
        world->system<engine::PlatformEvents>().setWindow(window.get());
        world->system<engine::Renderer>().setWindow(window.get());
        app::useScenerySurfaces(*world);
        engine::Input::of(*world);
        engine::UiSystem::of(*world);
    }
    ~DrawnWorld() {
        world.reset();
        engine::AssetDatabase::instance().clear();
    }
    bool ready() const { return world != nullptr; }
    bool load(benchmark::State& state, const std::string& scene) {
        if (world->system<engine::SceneManager>().loadNow(*world, scene)) return true;
        state.SkipWithError("the scene did not load");
        return false;
    }
    // One frame, drawn and finished.
    void frame() {
        world->frame(1.0f / 60.0f);
        world->system<engine::Renderer>().finish();
        window->swap();
    }
    engine::Renderer& renderer() { return world->system<engine::Renderer>(); }

    std::unique_ptr<engine::Window> window;
    std::unique_ptr<engine::World> world;
};

// Level 0 stands for the flight sandbox, to compare with.
std::string sceneOf(int64_t level) {
    return level == 0 ? "sandbox" : std::to_string(level);
}

void BM_LevelLoad(benchmark::State& state) {
    const std::string level = sceneOf(state.range(0));
    const bool cold = state.range(1) != 0;
    // One world for the run, as the game keeps one: its shaders are built by a first scene drawn.
    DrawnWorld w(state);
    if (!w.ready() || !w.load(state, cold ? "sandbox" : level)) return;
    for (int i = 0; i < 5; ++i)
        w.frame();
    double loadMs = 0, firstMs = 0, peak = 0, added = 0;
    long n = 0;
    for (auto _ : state) {
        // From an empty scene; cold: every asset read and made afresh (sounds synthesised, meshes
        // built), as for the first level of a session; warm: the game holds them from before.
        state.PauseTiming();
        w.load(state, "blank");
        w.frame();
        if (cold) engine::AssetDatabase::instance().clear();
        const double before = statusMb("VmRSS:");
        resetPeak();
        state.ResumeTiming();
        auto t0 = Clock::now();
        if (!w.load(state, level)) return;
        loadMs += msSince(t0);
        t0 = Clock::now();
        w.frame();
        firstMs += msSince(t0);
        const double p = statusMb("VmHWM:");
        peak = std::max(peak, p);
        added = std::max(added, p - before);
        ++n;
    }
    state.counters["load_ms"] = loadMs / static_cast<double>(n);
    state.counters["first_frame_ms"] = firstMs / static_cast<double>(n);
    state.counters["peak_mb"] = peak;
    state.counters["added_mb"] = added;
}

enum class View { Menu, Flight };

void frames(benchmark::State& state, View view) {
    DrawnWorld w(state);
    if (!w.ready()) return;
    constexpr engine::ShadowQuality kQualities[] = {engine::ShadowQuality::Auto, engine::ShadowQuality::High,
                                                    engine::ShadowQuality::Low};
    w.renderer().setShadowQuality(kQualities[std::clamp<int64_t>(state.range(1), 0, 2)]);
    if (!w.load(state, sceneOf(state.range(0)))) return;
    std::unique_ptr<game::Autopilot> pilot;
    auto frame = [&] {
        if (pilot) pilot->beforeFrame(1.0f / 60.0f);
        w.frame();
    };
    for (int i = 0; i < 30; ++i)
        frame();
    if (view == View::Flight) {
        pilot = std::make_unique<game::Autopilot>(*w.world);
        // PLAY, the take-off and the first seconds over the roofs.
        for (int i = 0; i < 240; ++i)
            frame();
    }
    std::vector<double> ms;
    std::vector<double> cpuMs;
    std::vector<long> allocs;
    // How many of the timed frames auto drew at each of its steps.
    std::array<int, engine::AutoQuality::kSteps> atStep{};
    ms.reserve(static_cast<size_t>(state.max_iterations));
    allocs.reserve(static_cast<size_t>(state.max_iterations));
    for (auto _ : state) {
        const long before = benchsupport::threadAllocationCount();
        const double cpu0 = processCpuMs();
        const auto t0 = Clock::now();
        frame();
        ms.push_back(msSince(t0));
        cpuMs.push_back(processCpuMs() - cpu0);
        ++atStep[static_cast<size_t>(w.renderer().autoStep())];
        allocs.push_back(benchsupport::threadAllocationCount() - before);
    }
    benchsupport::reportFrameTimes(state, ms);
    if (!cpuMs.empty()) {
        std::sort(cpuMs.begin(), cpuMs.end());
        state.counters["cpu_ms_median"] = cpuMs[cpuMs.size() / 2];
    }
    if (!allocs.empty()) {
        long total = 0;
        for (long a : allocs)
            total += a;
        state.counters["allocs_mean"] = static_cast<double>(total) / static_cast<double>(allocs.size());
        std::sort(allocs.begin(), allocs.end());
        state.counters["allocs_median"] = static_cast<double>(allocs[allocs.size() / 2]);
        state.counters["allocs_max"] = static_cast<double>(allocs.back());
    }
    const engine::Renderer::Stats& stats = w.renderer().stats();
    state.counters["visible"] = stats.visible;
    state.counters["draw_calls"] = stats.drawCalls;
    state.counters["instances"] = stats.instances;
    state.counters["shadow_map"] = stats.shadowMapSize;
    state.counters["shadow_casters"] = stats.shadowCasters;
    if (w.renderer().shadowQuality() == engine::ShadowQuality::Auto)
        for (size_t i = 0; i < atStep.size(); ++i)
            state.counters["auto_step" + std::to_string(i)] = atStep[i];
}

void BM_LevelMenuFrame(benchmark::State& state) {
    frames(state, View::Menu);
}
void BM_LevelFlightFrame(benchmark::State& state) {
    frames(state, View::Flight);
}

} // namespace

BENCHMARK(BM_LevelLoad)
    ->ArgNames({"level", "cold"})
    ->ArgsProduct({{1, 2, 3, 0}, {1, 0}})
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LevelMenuFrame)
    ->ArgNames({"level", "shadows"})
    ->ArgsProduct({{0, 1, 2, 3}, {0, 1, 2}})
    ->Iterations(300)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LevelFlightFrame)
    ->ArgNames({"level", "shadows"})
    ->ArgsProduct({{0, 1, 2, 3}, {0, 1, 2}})
    ->Iterations(600)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
