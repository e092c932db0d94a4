// How the physics world scales: 300, 3,000 and 30,000 static colliders with 1, 10 and 100 moving
// bodies, through our physics world and the same world built directly on Bullet.
//
// The scenery is a town grid of boxes one to four units tall; one collider in fifteen is a trigger
// box at flight height. The moving bodies are small capsules with continuous detection that fly
// through the grid's rows at 10 units per second, through the triggers, and start over at the far
// end. For each world and size, every repetition times
//   build:    making every object (for our world: the objects, their components and the first
//             simulation step, which builds the simulation's objects),
//   step:     the median of single simulation steps in steady flight, both worlds stepped in turns,
//   teardown: removing everything again (for our world: the scene's objects destroyed as a scene
//             switch does it, which takes every collider and body out of the simulation).
// The counters are medians over the repetitions; *_ratio is ours over Bullet's.
// objects_only_teardown_ms is the same teardown of as many objects without components: the game
// world's own share of ours.
#include "bench/support/BareBullet.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr float kStep = 0.02f;
constexpr float kSpeed = 10.0f;
constexpr float kSpacing = 3.0f;
constexpr int kColumns = 100;
constexpr int kTriggerEvery = 15;
constexpr float kFlightHeight = 8.0f;
constexpr float kPathStart = -5.0f;
constexpr float kPathEnd = kColumns * kSpacing + 5.0f;
constexpr int kWarmUpSteps = 50;
constexpr int kTimedSteps = 200;
constexpr int kStepBlock = 20;

using Clock = std::chrono::steady_clock;

double millisecondsSince(Clock::time_point t0) {
    return std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
}

// The scenery and the movers' lanes, the same for both worlds.
struct Layout {
    struct Box {
        btVector3 center, half;
        bool trigger;
    };
    std::vector<Box> statics;
    std::vector<float> lanes; // z of each mover's row

    Layout(int staticCount, int movers) {
        const int rows = (staticCount + kColumns - 1) / kColumns;
        for (int i = 0; i < staticCount; ++i) {
            const float x = static_cast<float>(i % kColumns) * kSpacing;
            const float z = static_cast<float>(i / kColumns) * kSpacing;
            if (i % kTriggerEvery == 0) {
                statics.push_back({btVector3(x, kFlightHeight, z), btVector3(0.5f, 0.5f, 0.5f), true});
            } else {
                const float h = 1.0f + static_cast<float>(i % 4);
                statics.push_back({btVector3(x, h * 0.5f, z), btVector3(1.0f, h * 0.5f, 1.0f), false});
            }
        }
        for (int k = 0; k < movers; ++k)
            lanes.push_back(static_cast<float>(k % rows) * kSpacing);
    }
};

engine::Vector3 fromBt(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}

// Where a mover starts: spread along its lane so the movers do not fly in step.
float startX(size_t k) {
    return kPathStart + static_cast<float>((k * 37) % 100) * (kPathEnd - kPathStart) / 100.0f;
}

// The town through our components.
class BridgeTown {
public:
    explicit BridgeTown(const Layout& layout) : physics_(world_.system<engine::PhysicsWorld>()) {
        for (const auto& b : layout.statics) {
            engine::Object* o = world_.create(b.trigger ? "Ring" : "House");
            o->setPosition(fromBt(b.center));
            auto* c = o->add<engine::BoxCollider>();
            c->setSize(fromBt(b.half * 2.0f));
            c->setIsTrigger(b.trigger);
            scene_.push_back(o);
        }
        for (size_t k = 0; k < layout.lanes.size(); ++k) {
            engine::Object* bird = world_.create("Bird");
            bird->setPosition({startX(k), kFlightHeight, layout.lanes[k]});
            auto* c = bird->add<engine::CapsuleCollider>();
            c->setRadius(0.15f);
            c->setHeight(0.6f);
            c->setDirection(2);
            auto* body = bird->add<engine::RigidBody>();
            body->setMass(0.15f);
            body->setUseGravity(false);
            body->setCollisionDetection(engine::CollisionDetection::Continuous);
            body->setVelocity({kSpeed, 0, 0});
            birds_.push_back(bird);
            lanes_.push_back(layout.lanes[k]);
            scene_.push_back(bird);
        }
        step();
    }

    void step() {
        for (size_t k = 0; k < birds_.size(); ++k)
            if (birds_[k]->position().x > kPathEnd)
                birds_[k]->setPosition({kPathStart, kFlightHeight, lanes_[k]});
        physics_.simulate(world_, kStep);
    }

    // As a scene switch does it: every top-level object destroyed, then removed at once.
    void teardown() {
        for (engine::Object* o : scene_)
            o->destroy();
        world_.clearDestroyedNow();
        scene_.clear();
        birds_.clear();
    }

    int colliders() const { return physics_.colliderCount(); }

private:
    engine::World world_;
    engine::PhysicsWorld& physics_;
    std::vector<engine::Object*> scene_;
    std::vector<engine::Object*> birds_;
    std::vector<float> lanes_;
};

// The same town straight on Bullet, with the same world settings.
class BulletTown {
public:
    explicit BulletTown(const Layout& layout) {
        for (const auto& b : layout.statics)
            world_.box(b.center, b.half, b.trigger);
        for (size_t k = 0; k < layout.lanes.size(); ++k) {
            birds_.push_back(
                &world_.bird(btVector3(startX(k), kFlightHeight, layout.lanes[k]), btVector3(kSpeed, 0, 0)));
            lanes_.push_back(layout.lanes[k]);
        }
        step();
    }

    void step() {
        for (size_t k = 0; k < birds_.size(); ++k)
            if (birds_[k]->getWorldTransform().getOrigin().x() > kPathEnd)
                birds_[k]->setWorldTransform(btTransform(btQuaternion::getIdentity(),
                                                         btVector3(kPathStart, kFlightHeight, lanes_[k])));
        world_.step(kStep);
    }

    void teardown() {
        birds_.clear();
        world_.clear();
    }

private:
    benchsupport::BareBulletWorld world_;
    std::vector<btRigidBody*> birds_;
    std::vector<float> lanes_;
};

double median(std::vector<double> v) {
    if (v.empty()) return 0.0;
    auto mid = v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2);
    std::nth_element(v.begin(), mid, v.end());
    return *mid;
}

struct Figures {
    std::vector<double> build, step, teardown;
};

template <class Town> std::unique_ptr<Town> build(const Layout& layout, Figures& f) {
    const auto t0 = Clock::now();
    auto town = std::make_unique<Town>(layout);
    f.build.push_back(millisecondsSince(t0));
    for (int i = 0; i < kWarmUpSteps; ++i)
        town->step();
    return town;
}

template <class Town> void timeStep(Town& town, std::vector<double>& steps) {
    const auto t0 = Clock::now();
    town.step();
    steps.push_back(millisecondsSince(t0) * 1000.0);
}

template <class Town> void teardown(std::unique_ptr<Town> town, Figures& f) {
    const auto t0 = Clock::now();
    town->teardown();
    f.teardown.push_back(millisecondsSince(t0));
}

// One repetition: both worlds built, their steps timed in turns of a block each (so the two share
// the machine's moods, and each step but a block's first finds its own world in the caches), both
// torn down.
void cycle(const Layout& layout, Figures& bridge, Figures& bullet) {
    auto ours = build<BridgeTown>(layout, bridge);
    auto bare = build<BulletTown>(layout, bullet);
    std::vector<double> ourSteps, bareSteps;
    ourSteps.reserve(kTimedSteps);
    bareSteps.reserve(kTimedSteps);
    for (int block = 0; block < kTimedSteps / kStepBlock; ++block) {
        for (int i = 0; i < kStepBlock; ++i)
            timeStep(*ours, ourSteps);
        for (int i = 0; i < kStepBlock; ++i)
            timeStep(*bare, bareSteps);
    }
    bridge.step.push_back(median(ourSteps));
    bullet.step.push_back(median(bareSteps));
    teardown(std::move(ours), bridge);
    teardown(std::move(bare), bullet);
}

// What tearing down the same number of objects costs the game world alone, with no component on
// them: the part of our teardown that is not the physics world's.
double plainTeardown(const Layout& layout) {
    engine::World world;
    std::vector<engine::Object*> scene;
    for (size_t i = 0; i < layout.statics.size() + layout.lanes.size(); ++i)
        scene.push_back(world.create("House"));
    const auto t0 = Clock::now();
    for (engine::Object* o : scene)
        o->destroy();
    world.clearDestroyedNow();
    return millisecondsSince(t0);
}

// Both worlds every repetition, so machine noise hits both alike.
void BM_Scaling(benchmark::State& state) {
    const Layout layout(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)));
    Figures bridge, bullet;
    std::vector<double> plain;
    for (auto _ : state) {
        cycle(layout, bridge, bullet);
        plain.push_back(plainTeardown(layout));
    }
    state.counters["objects_only_teardown_ms"] = median(plain);
    auto put = [&](const char* name, const std::vector<double>& ours, const std::vector<double>& bare) {
        const double a = median(ours), b = median(bare);
        state.counters[std::string("bridge_") + name] = a;
        state.counters[std::string("bullet_") + name] = b;
        state.counters[std::string(name) + "_ratio"] = b > 0.0 ? a / b : 0.0;
    };
    put("build_ms", bridge.build, bullet.build);
    put("step_us", bridge.step, bullet.step);
    put("teardown_ms", bridge.teardown, bullet.teardown);
}

void sizes(benchmark::internal::Benchmark* b) {
    for (int statics : {300, 3000, 30000})
        for (int movers : {1, 10, 100})
            b->Args({statics, movers});
}

BENCHMARK(BM_Scaling)
    ->ArgNames({"statics", "movers"})
    ->Apply(sizes)
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
