// One physics step of the follow camera: the trail sphere search over up to 49 segments, the
// 26-slot averaging window and the placement. The bird is moved by hand between steps (no
// simulation), so only the camera is timed. Counts the heap allocations of a step (there should be
// none: the trail is allocated with the component).
#include "bench/support/AllocationCounter.h"
#include "engine/core/Log.h"
#include "engine/core/Quaternion.h"
#include "engine/core/World.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/Camera.h"
#include "game/flight/FloatValue.h"
#include "game/input_camera/FlightCam.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

namespace {

constexpr float kStep = 0.02f;
constexpr float kSpeed = 10.0f;

std::shared_ptr<game::FloatValue> valueOf(float v) {
    auto f = std::make_shared<game::FloatValue>();
    f->Value = v;
    return f;
}

// `turnDegrees` per step: 0 flies straight (the entry point is found part way through the
// search), a tight circle keeps the trail curled up near the bird.
void runCamera(benchmark::State& state, float turnDegrees) {
    engine::Log::setStderr(false);
    engine::World world;
    world.time().fixedDeltaTime = kStep;
    engine::Object* bird = world.create("Bird");
    bird->setPosition({0, 20, 0});
    auto* body = bird->add<engine::RigidBody>();

    engine::Object* camera = world.create("Camera");
    camera->setPosition({0, 20, -1.36f});
    camera->add<engine::Camera>();
    auto* cam = camera->add<game::FlightCam>();
    cam->Follow = bird;
    cam->OrbitX = valueOf(0);
    cam->OrbitY = valueOf(0);
    cam->OffsetZ = valueOf(-1.3f);
    cam->OffsetY = valueOf(0.25f);
    world.frame(kStep); // starts the camera

    float heading = 0;
    auto fly = [&] {
        heading += turnDegrees;
        const engine::Quaternion q = engine::Quaternion::angleAxis(heading, engine::Vector3::up());
        const engine::Vector3 v = q * engine::Vector3(0, 0, kSpeed);
        body->setVelocity(v);
        bird->setPose(bird->position() + v * kStep, q);
        cam->onPhysicsStep();
    };
    for (int i = 0; i < 100; ++i)
        fly(); // a full trail
    const long before = benchsupport::allocationCount();
    long steps = 0;
    for (auto _ : state) {
        fly();
        ++steps;
    }
    state.counters["allocs_per_step"] =
        static_cast<double>(benchsupport::allocationCount() - before) / static_cast<double>(steps);
}

void BM_CameraStraightFlight(benchmark::State& state) {
    runCamera(state, 0.0f);
}
void BM_CameraTightCircle(benchmark::State& state) {
    runCamera(state, 6.0f);
}

} // namespace

BENCHMARK(BM_CameraStraightFlight);
BENCHMARK(BM_CameraTightCircle);
BENCHMARK_MAIN();
