#include "engine/core/Routine.h"
#include "engine/core/World.h"
#include "tests/support/Recorder.h"

#include <gtest/gtest.h>

using engine::Object;
using engine::World;
using testsupport::Recorder;

namespace {

// Records "system:simulate" after the physics-step callbacks of each step.
class StepSystem : public engine::System {
public:
    std::vector<std::string>* events = nullptr;
    void simulate(World&, float) override {
        if (events) events->push_back("system:simulate");
    }
    void animate(World&, float) override {
        if (events) events->push_back("system:animate");
    }
};

// Destroys itself from a scheduled call, so the order of the late phases shows.
class Late : public engine::ComponentOf<Late> {
public:
    std::vector<std::string>* events = nullptr;
    void onStart() override { invoke("Bye", 0.0f); }
    void onDestroy() override { events->push_back("late:destroy"); }
    void describe(engine::Fields& f) override {
        f.method("Bye", [this] {
            events->push_back("late:scheduled");
            object()->destroy();
        });
    }
};

TEST(FrameLoop, callbacks_run_in_the_frame_order) {
    std::vector<std::string> ev; // outlives the world, whose teardown still records
    World w;
    w.system<StepSystem>().events = &ev;
    Object* o = w.create("o");
    auto* r = o->add<Recorder>();
    r->events = &ev;
    o->add<Late>()->events = &ev;
    w.frame(0.02f);
    const std::vector<std::string> expected = {"r:start",   "r:physics",      "system:simulate",
                                               "r:frame",   "system:animate", "late:scheduled",
                                               "r:disable", "r:destroy",      "late:destroy"};
    EXPECT_EQ(ev, expected);
}

TEST(FrameLoop, start_runs_once_also_for_a_copy_of_an_inactive_template) {
    std::vector<std::string> ev; // outlives the world, whose teardown still records
    World w;
    Object* tmpl = w.create("template");
    tmpl->add<Recorder>()->tag = "t";
    tmpl->setActive(false);
    w.frame(0.02f);
    Object* copy = w.instantiate(*tmpl);
    auto* r = copy->get<Recorder>();
    r->events = &ev;
    w.frame(0.02f);
    EXPECT_TRUE(ev.empty()) << "an inactive copy does not start";
    copy->setActive(true);
    w.frame(0.02f);
    w.frame(0.02f);
    EXPECT_EQ(std::count(ev.begin(), ev.end(), "t:start"), 1);
    EXPECT_EQ(ev.front(), "t:enable");
    EXPECT_EQ(ev[1], "t:start");
}

TEST(FrameLoop, fixed_steps_accumulate_and_are_capped_at_eight_a_frame) {
    std::vector<std::string> ev; // outlives the world, whose teardown still records
    World w;
    auto* r = w.create("o")->add<Recorder>();
    r->events = &ev;
    auto physicsCount = [&] { return std::count(ev.begin(), ev.end(), "r:physics"); };
    w.frame(0.01f);
    EXPECT_EQ(physicsCount(), 0);
    w.frame(0.01f);
    EXPECT_EQ(physicsCount(), 1);
    w.frame(0.05f);
    EXPECT_EQ(physicsCount(), 3);
    w.frame(1.0f); // 50 steps' worth: 8 run, the rest is dropped
    EXPECT_EQ(physicsCount(), 11);
    w.frame(0.02f);
    EXPECT_EQ(physicsCount(), 12);
}

TEST(FrameLoop, time_scale_zero_stops_steps_game_time_and_scheduled_calls) {
    std::vector<std::string> ev; // outlives the world, whose teardown still records
    World w;
    Object* o = w.create("o");
    auto* r = o->add<Recorder>();
    r->events = &ev;
    w.frame(0.02f);
    r->invoke("Ping", 0.1f);
    w.time().timeScale = 0.0f;
    double gameTime = w.time().time;
    ev.clear();
    for (int i = 0; i < 20; ++i)
        w.frame(0.02f);
    EXPECT_EQ(std::count(ev.begin(), ev.end(), "r:physics"), 0);
    EXPECT_EQ(std::count(ev.begin(), ev.end(), "r:frame"), 20) << "frames and UI keep running";
    EXPECT_EQ(r->calls, 0);
    EXPECT_EQ(w.time().time, gameTime);
    w.time().timeScale = 1.0f;
    for (int i = 0; i < 6; ++i)
        w.frame(0.02f);
    EXPECT_EQ(r->calls, 1);
}

TEST(FrameLoop, scheduled_calls_wait_their_game_time_and_skip_destroyed_targets) {
    World w;
    auto* r = w.create("a")->add<Recorder>();
    auto* gone = w.create("b")->add<Recorder>();
    w.frame(0.02f);
    r->invoke("Ping", 0.05f);
    gone->invoke("Ping", 0.0f);
    gone->object()->destroy();
    w.frame(0.02f);
    w.frame(0.02f);
    EXPECT_EQ(r->calls, 0);
    w.frame(0.02f);
    EXPECT_EQ(r->calls, 1);
    EXPECT_EQ(w.pendingCalls(), 0u);
}

engine::Routine countdown(std::vector<std::string>& ev, World& w) {
    ev.push_back("begin@" + std::to_string(w.time().frameCount));
    co_await engine::Wait{0.1f};
    ev.push_back("waited@" + std::to_string(w.time().frameCount));
    co_await engine::NextFrame{};
    ev.push_back("next@" + std::to_string(w.time().frameCount));
}

TEST(FrameLoop, routines_run_to_their_first_wait_then_resume_in_game_time) {
    std::vector<std::string> ev; // outlives the world, whose teardown still records
    World w;
    auto* r = w.create("o")->add<Recorder>();
    w.frame(0.02f); // frame 1
    r->startRoutine(countdown(ev, w));
    EXPECT_EQ(ev, (std::vector<std::string>{"begin@1"}));
    for (int i = 0; i < 7; ++i)
        w.frame(0.02f); // frames 2..8; game time reaches 0.12 at frame 6
    EXPECT_EQ(ev, (std::vector<std::string>{"begin@1", "waited@6", "next@7"}));
    EXPECT_EQ(w.runningRoutines(), 0u);
}

TEST(FrameLoop, a_routine_ends_with_its_component) {
    std::vector<std::string> ev; // outlives the world, whose teardown still records
    World w;
    auto* r = w.create("o")->add<Recorder>();
    r->startRoutine(countdown(ev, w));
    r->object()->destroy();
    for (int i = 0; i < 10; ++i)
        w.frame(0.02f);
    EXPECT_EQ(ev.size(), 1u);
    EXPECT_EQ(w.runningRoutines(), 0u);
}

// Asks for new systems from inside a phase, as a scene load in endOfFrame does when the loaded
// components ask for theirs.
template <int N> class Spawned : public engine::System {
public:
    std::vector<std::string>* events = nullptr;
    void frameBegin(World&) override { events->push_back("spawned" + std::to_string(N) + ":begin"); }
};
class Spawner : public engine::System {
public:
    std::vector<std::string>* events = nullptr;
    void endOfFrame(World& w) override {
        if (w.findSystem<Spawned<1>>()) return;
        // More than the vector holds, so the insertion moves every entry.
        w.system<Spawned<1>>().events = events;
        w.system<Spawned<2>>().events = events;
        w.system<Spawned<3>>().events = events;
    }
};

TEST(FrameLoop, a_system_made_during_a_phase_joins_from_the_next_phase) {
    std::vector<std::string> ev;
    World w;
    w.system<Spawner>().events = &ev;
    w.frame(0.02f);
    EXPECT_TRUE(ev.empty());
    w.frame(0.02f);
    EXPECT_EQ(ev, (std::vector<std::string>{"spawned1:begin", "spawned2:begin", "spawned3:begin"}));
}

} // namespace

namespace {

// Counts its frame and step calls; a type derived from it without calls of its own still gets them.
class Counting : public engine::ComponentOf<Counting> {
public:
    int frames = 0, steps = 0;
    void onFrame() override { ++frames; }
    void onPhysicsStep() override { ++steps; }
};
class Quiet : public engine::ComponentOf<Quiet> {};
class Inherits : public engine::ComponentOf<Inherits, Counting> {};

} // namespace

TEST(FrameLoop, frame_and_step_calls_reach_every_type_that_has_them_and_follow_activity) {
    World w;
    Object* parent = w.create("parent");
    Object* child = w.create("child", parent);
    auto* own = child->add<Counting>();
    auto* inherited = child->add<Inherits>();
    child->add<Quiet>();
    w.frame(0.02f);
    EXPECT_EQ(own->frames, 1);
    EXPECT_EQ(inherited->frames, 1);
    EXPECT_EQ(inherited->steps, own->steps);
    EXPECT_GE(own->steps, 1);

    // Hidden through its parent, shown again, moved under a hidden object: the calls follow.
    parent->setActive(false);
    EXPECT_FALSE(child->activeInHierarchy());
    w.frame(0.02f);
    EXPECT_EQ(own->frames, 1);
    parent->setActive(true);
    EXPECT_TRUE(child->activeInHierarchy());
    w.frame(0.02f);
    EXPECT_EQ(own->frames, 2);
    Object* hidden = w.create("hidden");
    hidden->setActive(false);
    child->setParent(hidden);
    EXPECT_FALSE(child->activeInHierarchy());
    w.frame(0.02f);
    EXPECT_EQ(own->frames, 2);
    EXPECT_EQ(inherited->frames, 2);
    child->setParent(nullptr);
    EXPECT_TRUE(child->activeInHierarchy());
    // A copy of a hidden object is hidden too.
    EXPECT_FALSE(w.instantiate(*hidden)->activeInHierarchy());
}
