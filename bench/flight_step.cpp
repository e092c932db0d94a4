// A flying physics step of the game's bird: the flight state's forces, torques and animator
// parameters, the simulation step and the wing animator, once a frame. Counts the heap
// allocations a frame makes in steady flight (operator new; the physics bench counts those of the
// simulation's own allocator) and times the frame.
#include "app/Registration.h"
#include "bench/support/AllocationCounter.h"
#include "engine/asset/AssetDatabase.h"
#include "engine/core/Log.h"
#include "engine/core/MathUtil.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/scene/SceneLoader.h"
#include "game/flight/BirdController.h"
#include "game/flight/BirdState.h"
#include "game/flight/FloatValue.h"
#include "game/gameplay/perchScript.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string_view>

namespace {

constexpr float kStep = 0.02f;
constexpr float kCruiseHeight = 20.0f;

void BM_FlyingStep(benchmark::State& state) {
    engine::Log::setStderr(false);
    app::registerAllTypes();
    engine::AssetDatabase::instance().setRoot(ZORVEK_SOURCE_ASSETS);

    engine::World world;
    world.time().fixedDeltaTime = kStep;
    world.system<engine::PhysicsWorld>();
    engine::Object* perch = world.create("Perch");
    perch->setPosition({0, -0.5f, 0});
    perch->add<engine::BoxCollider>()->setSize({3, 1, 3});
    auto* game = world.create("Game")->add<game::perchScript>();
    engine::Object* bird = engine::SceneLoader::instantiatePrefab(world, "Assets/Prefabs/Bird.json");
    bird->setPosition({0, 0.2f, 0});
    auto* controller = bird->get<game::BirdController>();
    auto roll = std::make_shared<game::FloatValue>(), pitch = std::make_shared<game::FloatValue>();
    auto flap = std::make_shared<game::FloatValue>(), rush = std::make_shared<game::FloatValue>();
    controller->RollAxisInput = roll;
    controller->PitchAxisInput = pitch;
    controller->FlapInput = flap;
    controller->RushInput = rush;
    controller->PerchScript = game;
    controller->RagdollModel =
        engine::SceneLoader::instantiatePrefab(world, "Assets/Prefabs/BirdRagdoll.json");

    // Stand, take off, and circle with the wings beating, holding the cruise height with the stick.
    auto frame = [&] {
        pitch->Value = engine::MathUtil::clamp((bird->position().y - kCruiseHeight) / 5.0f, -1.0f, 1.0f);
        world.frame(kStep);
    };
    for (int i = 0; i < 50; ++i)
        frame();
    flap->Value = 1;
    roll->Value = 0.3f;
    for (int i = 0; i < 500; ++i)
        frame();

    long flying = 0, frames = 0;
    const long before = benchsupport::allocationCount();
    for (auto _ : state) {
        frame();
        ++frames;
        if (controller->currentState()->toString() == std::string_view("Flying")) ++flying;
    }
    const long allocated = benchsupport::allocationCount() - before;
    state.counters["allocs_per_step"] = static_cast<double>(allocated) / static_cast<double>(frames);
    state.counters["flying_share"] = static_cast<double>(flying) / static_cast<double>(frames);
}

} // namespace

BENCHMARK(BM_FlyingStep);
BENCHMARK_MAIN();
