/*
 * Sets up the environment, the log and an unsynchronised window for a drawing benchmark, and
 * afterwards turns its list of frame times into two counters. The environment must be set before
 * the window is made.
 */
#include "bench/support/DrawingBench.h"

#include "engine/core/Log.h"
#include "engine/platform/Window.h"

#include <algorithm>
#include <cstdlib>

namespace benchsupport {

std::unique_ptr<engine::Window> drawingWindow(benchmark::State& state) {
    setenv("LP_NUM_THREADS", "2", 0);
    if (!std::getenv("SDL_VIDEODRIVER")) setenv("SDL_VIDEODRIVER", "offscreen", 1);
    engine::Log::setStderr(false);
    engine::Window::Settings settings;
    settings.width = 1280;
    settings.height = 720;
    settings.vsync = false;
    settings.pauseWhenInactive = false;
    settings.title = "drawing bench";
    auto window = std::make_unique<engine::Window>(settings);
    if (window->headless()) {
        state.SkipWithError("no GL window could be opened");
        return nullptr;
    }
    return window;
}

void reportFrameTimes(benchmark::State& state, std::vector<double>& ms) {
    if (ms.empty()) return;
    std::sort(ms.begin(), ms.end());
    state.counters["median_ms"] = ms[ms.size() / 2];
    // With 300 times the median is index 150 and this is index 297. The min keeps the index inside
    // the list.
    state.counters["p99_ms"] =
        ms[std::min(ms.size() - 1, static_cast<size_t>(static_cast<double>(ms.size()) * 0.99))];
}

} // namespace benchsupport
