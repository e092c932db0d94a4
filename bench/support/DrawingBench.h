#pragma once
// What the drawing benchmarks share: a 1280 x 720 window on Mesa's software renderer (SDL's
// offscreen driver and 2 llvmpipe threads unless the environment says otherwise, to see what a
// 2-core machine sees), and frame times reported as their median and 99th percentile.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace engine {
class Window;
}

namespace benchsupport {

// The window, or none (the benchmark is then skipped with the reason).
std::unique_ptr<engine::Window> drawingWindow(benchmark::State& state);
// Sets the counters median_ms and p99_ms from frame times in milliseconds (sorted on the way).
void reportFrameTimes(benchmark::State& state, std::vector<double>& ms);

} // namespace benchsupport
