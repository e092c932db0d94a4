// A whole timed game played headless by the autopilot, as `zorvek --headless --autopilot` plays it:
// the level with its systems on a headless window (the renderer, no sound device, the scenery
// probe, nothing that only moves the picture), fresh progress, the seed, then frames of 1/60 s until the
// clock has run out; the second argument 1 plays it as `--sound` does, on OpenAL's silent driver with every
// clip made. Reports how many times faster than real time the game runs with its load (x_real_time_with_load)
// and its frames only (x_real_time; loading is load_ms), and the game's own figures, so a change that alters
// the game shows.
#include "app/Registration.h"
#include "app/ScenerySurfaces.h"
#include "app/UnseenGame.h"
#include "engine/asset/AssetDatabase.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/platform/PlatformEvents.h"
#include "engine/platform/SettingsStore.h"
#include "engine/platform/TextResources.h"
#include "engine/platform/Window.h"
#include "engine/render/Renderer.h"
#include "engine/scene/SceneManager.h"
#include "game/autopilot/Autopilot.h"
#include "game/data/DB.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>

namespace {

constexpr float kFrameSeconds = 1.0f / 60.0f;
const char* const kScenes[] = {"sandbox", "1", "2", "3"};

void BM_HeadlessGame(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    setenv("ALSOFT_DRIVERS", "null", 0);
    engine::Log::setStderr(false);
    app::registerAllTypes();
    engine::AssetDatabase::instance().setRoot(ZORVEK_SOURCE_ASSETS);
    engine::TextResources::setAssetsRoot(ZORVEK_SOURCE_ASSETS);
    engine::Window::Settings ws;
    ws.headless = true;
    engine::Window window(ws);
    const std::string scene = kScenes[state.range(0)];
    const bool withSound = state.range(1) != 0;

    double sim = 0, wall = 0, load = 0;
    game::AutopilotReport report;
    for (auto _ : state) {
        const auto began = Clock::now();
        Assets::Data::DB::useStore(std::make_shared<engine::SettingsStore>());
        Assets::Data::DB::Load();
        engine::Random::global().seed(1);
        engine::AssetDatabase::instance().clear();
        engine::World world;
        world.system<engine::PlatformEvents>().setWindow(&window);
        world.system<engine::Renderer>().setWindow(&window);
        app::useScenerySurfaces(world);
        world.addSystem(std::make_unique<engine::AudioSystem>(engine::AudioSystem::Settings{
            withSound ? engine::AudioSystem::Output::Default : engine::AudioSystem::Output::None}));
        if (!world.system<engine::SceneManager>().loadNow(world, scene)) {
            state.SkipWithError(("the scene " + scene + " does not load").c_str());
            return;
        }
        app::leaveUnseen(world);
        game::Autopilot pilot(world);
        const auto loaded = Clock::now();
        while (!pilot.finished()) {
            pilot.beforeFrame(kFrameSeconds);
            world.frame(kFrameSeconds);
        }
        const auto played = Clock::now();
        report = pilot.report();
        sim += report.simulatedSeconds;
        wall += std::chrono::duration<double>(played - loaded).count();
        load += std::chrono::duration<double, std::milli>(loaded - began).count();
    }
    const auto n = static_cast<double>(state.iterations());
    state.counters["x_real_time"] = wall > 0 ? sim / wall : 0.0;
    state.counters["x_real_time_with_load"] = wall + load / 1000.0 > 0 ? sim / (wall + load / 1000.0) : 0.0;
    state.counters["sim_s"] = sim / n;
    state.counters["load_ms"] = load / n;
    state.counters["deliveries"] = report.deliveries;
    state.counters["score"] = report.score;
    state.SetLabel(scene + (withSound ? " with sound" : ""));
}

BENCHMARK(BM_HeadlessGame)->ArgsProduct({{0, 1, 2, 3}, {0, 1}})->Iterations(2)->Unit(benchmark::kSecond);

} // namespace

BENCHMARK_MAIN();
