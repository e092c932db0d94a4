// Frame-loop cost: an empty frame, 1,000 components' per-frame and physics-step callbacks, and the
// heap allocations a steady frame makes.
#include "bench/support/AllocationCounter.h"
#include "engine/core/World.h"

#include <benchmark/benchmark.h>

namespace {

// Times World::frame at a fixed 1/60 s step. Each benchmark passes its object count to runFrames,
// which fills a fresh world, warms it up and then times single frames. The two callbacks share one
// angle, so what a physics step adds reaches the rotation at the next onFrame.
class Spinner : public engine::ComponentOf<Spinner> {
public:
    float angle = 0;
    void onFrame() override {
        angle += 90.0f * time().deltaTime;
        object()->setLocalRotation(engine::Quaternion::angleAxis(angle, engine::Vector3::up()));
    }
    void onPhysicsStep() override { angle += 0.001f; }
};

void runFrames(benchmark::State& state, int components) {
    engine::World world;
    for (int i = 0; i < components; ++i)
        world.create("o" + std::to_string(i))->add<Spinner>();
    for (int i = 0; i < 10; ++i)
        world.frame(1.0f / 60.0f); // start everything, grow the lists
    // Read after the warm-up, so allocations from creating and starting the objects stay out of
    // the per-frame figure.
    long before = benchsupport::allocationCount();
    long frames = 0;
    for (auto _ : state) {
        world.frame(1.0f / 60.0f);
        ++frames;
    }
    state.counters["allocs_per_frame"] =
        static_cast<double>(benchsupport::allocationCount() - before) / static_cast<double>(frames);
}

void BM_EmptyFrame(benchmark::State& state) {
    runFrames(state, 0);
}
void BM_ThousandComponents(benchmark::State& state) {
    runFrames(state, 1000);
}

} // namespace

BENCHMARK(BM_EmptyFrame);
BENCHMARK(BM_ThousandComponents);
BENCHMARK_MAIN();
