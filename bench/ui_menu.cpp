// UI cost: drawing a full menu (a hundred labelled buttons and a scroll list of thirty) into the
// 2D list, with the heap allocations of a steady frame; a press and release on one of its buttons
// (layout and hit test included); and the input's share of a frame with the shipped settings.
#include "bench/support/AllocationCounter.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/render/Renderer2D.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollList.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiCanvas.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiSystem.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

engine::Object* place(engine::World& w, engine::Object* parent, engine::Vector2 centre,
                      engine::Vector2 size) {
    engine::Object* o = w.create("o", parent);
    auto* r = o->add<engine::UiRect>();
    r->anchorMin = r->anchorMax = {0, 0};
    r->position = centre;
    r->size = size;
    return o;
}

void addButton(engine::World& w, engine::Object* parent, engine::Vector2 centre, engine::Vector2 size,
               const std::string& text) {
    engine::Object* b = place(w, parent, centre, size);
    b->add<engine::Image>()->cornerRadius = 12;
    b->add<engine::Button>();
    engine::Object* l = w.create("label", b);
    auto* r = l->add<engine::UiRect>();
    r->anchorMin = {0, 0};
    r->anchorMax = {1, 1};
    r->size = {};
    auto* t = l->add<engine::Text>();
    t->text = text;
    t->fontSize = 36;
}

struct Menu {
    Menu() : ui(engine::UiSystem::of(world)) {
        ui.setScreenSize({1280, 720});
        engine::Object* canvas = world.create("Canvas");
        canvas->add<engine::UiCanvas>();
        for (int i = 0; i < 100; ++i)
            addButton(
                world, canvas,
                {100.0f + 150.0f * static_cast<float>(i % 10), 60.0f + 100.0f * static_cast<float>(i / 10)},
                {140, 80}, "BUTTON " + std::to_string(i));
        engine::Object* list = place(world, canvas, {1700, 540}, {400, 1000});
        list->add<engine::ScrollList>();
        for (int i = 0; i < 30; ++i)
            addButton(world, list, {}, {0, 100}, "LEVEL " + std::to_string(i + 1));
        world.frame(1.0f / 60.0f);
    }
    engine::World world;
    engine::UiSystem& ui;
};

void BM_DrawMenu(benchmark::State& state) {
    Menu m;
    engine::Renderer2D list;
    list.begin(1280, 720);
    m.ui.draw(list); // atlases, icons and the lists the drawing reuses are made once
    // Only the frame's own allocations count, not those of the benchmark's bookkeeping.
    long allocations = 0;
    long frames = 0;
    for (auto _ : state) {
        const long before = benchsupport::allocationCount();
        list.begin(1280, 720);
        m.ui.draw(list);
        allocations += benchsupport::allocationCount() - before;
        benchmark::DoNotOptimize(list.commands().data());
        ++frames;
    }
    state.counters["shapes"] = static_cast<double>(list.commands().size());
    state.counters["allocs_per_frame"] = static_cast<double>(allocations) / static_cast<double>(frames);
}

void BM_PressAndRelease(benchmark::State& state) {
    Menu m;
    const engine::Vector2 at{1050.0f * 2.0f / 3.0f, 960.0f * 2.0f / 3.0f}; // the last button of the grid
    for (auto _ : state) {
        m.ui.pointerDown(1, at);
        m.ui.pointerUp(1, at);
    }
}

void BM_InputFrame(benchmark::State& state) {
    engine::World world;
    engine::Input& input = engine::Input::of(world);
    world.frame(1.0f / 60.0f); // loads the shipped settings
    for (auto _ : state) {
        input.frameBegin(world);
        benchmark::DoNotOptimize(input.getAxis("Roll"));
    }
}

} // namespace

BENCHMARK(BM_DrawMenu)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_PressAndRelease)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_InputFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK_MAIN();
