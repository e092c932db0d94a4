// Scene data round trips on the game's sandbox: loading it into a fresh world (the loader keeps
// each object's provenance), writing the loaded world back in the stable form, and the authoring
// check of the file.
#include "app/Registration.h"
#include "engine/asset/AssetDatabase.h"
#include "engine/asset/JsonWriter.h"
#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/scene/SceneCheck.h"
#include "engine/scene/SceneLoader.h"
#include "engine/scene/SceneWriter.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>

#include <cstdlib>

namespace {

constexpr const char* kScene = "Assets/Scenes/sandbox.json";

// Each benchmark calls this before its timed loop, so any one of them can be run alone. The last
// argument of setenv is 0, so a driver already chosen in the environment is kept.
void prepare() {
    setenv("ALSOFT_DRIVERS", "null", 0);
    engine::Log::setStderr(false);
    app::registerAllTypes();
    engine::AssetDatabase::instance().setRoot(ZORVEK_SOURCE_ASSETS);
}

void BM_LoadSandbox(benchmark::State& state) {
    prepare();
    const nlohmann::json doc = engine::SceneLoader::readScene(kScene);
    for (auto _ : state) {
        // The world is made and destroyed inside the loop, so both are part of the measured time
        // together with the build. The document is read once before the loop and is not.
        engine::World world;
        engine::SceneLoader::build(world, doc, kScene);
        benchmark::DoNotOptimize(world.roots().size());
    }
}
BENCHMARK(BM_LoadSandbox)->Unit(benchmark::kMillisecond);

void BM_WriteSandbox(benchmark::State& state) {
    prepare();
    const nlohmann::json doc = engine::SceneLoader::readScene(kScene);
    engine::World world;
    engine::SceneLoader::build(world, doc, kScene);
    const engine::SceneSettings settings = engine::SceneLoader::settings(doc, kScene);
    size_t bytes = 0;
    for (auto _ : state) {
        std::string text = engine::JsonWriter::text(engine::SceneWriter::scene(world, settings, kScene));
        // Keeps the size of the last text for the counter below. The world does not change between
        // passes, and making the text from the document tree is timed too.
        bytes = text.size();
        benchmark::DoNotOptimize(text.data());
    }
    state.counters["bytes"] = static_cast<double>(bytes);
}
BENCHMARK(BM_WriteSandbox)->Unit(benchmark::kMillisecond);

void BM_CheckSandbox(benchmark::State& state) {
    prepare();
    // The check is given just the path, so no document is prepared for it ahead of the loop.
    for (auto _ : state)
        benchmark::DoNotOptimize(engine::SceneCheck::check(kScene).size());
}
BENCHMARK(BM_CheckSandbox)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
