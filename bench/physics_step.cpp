// One physics step of a small town: 300 static boxes, 20 trigger volumes and one dynamic capsule
// flying at 10 units per second through the triggers. Measured through our physics world and
// against the same world built directly on Bullet, in the same run: median microseconds per step
// and heap allocations per step in steady state (operator new and Bullet's allocator both count).
#include "bench/support/AllocationCounter.h"
#include "bench/support/BareBullet.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"

#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <vector>

namespace {

// Bullet takes its memory through its own allocator, not operator new: count that too.
std::atomic<long> gBulletAllocations{0};

long allocations() {
    return benchsupport::allocationCount() + gBulletAllocations.load(std::memory_order_relaxed);
}

void* bulletAlloc(size_t n) {
    gBulletAllocations.fetch_add(1, std::memory_order_relaxed);
    return std::malloc(n);
}
void bulletFree(void* p) {
    std::free(p);
}

constexpr float kStep = 0.02f;
constexpr float kSpeed = 10.0f;
constexpr int kBoxes = 300;
constexpr int kTriggers = 20;
constexpr float kFlightHeight = 8.0f;
constexpr float kPathStart = -5.0f;
constexpr float kPathEnd = 65.0f;
constexpr int kWarmUpSteps = 400;

// The town, the same for both worlds.
struct Layout {
    struct Box {
        btVector3 center, half;
    };
    std::vector<Box> boxes, triggers;
    Layout() {
        for (int i = 0; i < kBoxes; ++i) {
            const float h = 1.0f + static_cast<float>(i % 4);
            boxes.push_back({btVector3(static_cast<float>(i % 20) * 3.0f, h * 0.5f,
                                       static_cast<float>(i / 20) * 3.0f - 21.0f),
                             btVector3(1.0f, h * 0.5f, 1.0f)});
        }
        for (int i = 0; i < kTriggers; ++i)
            triggers.push_back(
                {btVector3(static_cast<float>(i) * 3.0f, kFlightHeight, 0.0f), btVector3(0.5f, 0.5f, 0.5f)});
    }
};

engine::Vector3 fromBt(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}

// The town through our components.
class BridgeTown {
public:
    BridgeTown() : physics_(world_.system<engine::PhysicsWorld>()) {
        const Layout layout;
        for (const auto& b : layout.boxes)
            box(b.center, b.half, false);
        for (const auto& t : layout.triggers)
            box(t.center, t.half, true);
        bird_ = world_.create("Bird");
        bird_->setPosition({kPathStart, kFlightHeight, 0});
        auto* c = bird_->add<engine::CapsuleCollider>();
        c->setRadius(0.15f);
        c->setHeight(0.6f);
        c->setDirection(2);
        body_ = bird_->add<engine::RigidBody>();
        body_->setMass(0.15f);
        body_->setUseGravity(false);
        body_->setCollisionDetection(engine::CollisionDetection::Continuous);
        body_->setVelocity({kSpeed, 0, 0});
        for (int i = 0; i < kWarmUpSteps; ++i)
            step();
    }

    void step() {
        if (bird_->position().x > kPathEnd) bird_->setPosition({kPathStart, kFlightHeight, 0});
        physics_.simulate(world_, kStep);
    }
    void frame() {
        if (bird_->position().x > kPathEnd) bird_->setPosition({kPathStart, kFlightHeight, 0});
        world_.frame(kStep);
    }

private:
    void box(const btVector3& center, const btVector3& half, bool trigger) {
        engine::Object* o = world_.create(trigger ? "Ring" : "House");
        o->setPosition(fromBt(center));
        auto* c = o->add<engine::BoxCollider>();
        c->setSize(fromBt(half * 2.0f));
        c->setIsTrigger(trigger);
    }

    engine::World world_;
    engine::PhysicsWorld& physics_;
    engine::Object* bird_ = nullptr;
    engine::RigidBody* body_ = nullptr;
};

// The same town straight on Bullet, with the same world settings.
class BulletTown {
public:
    BulletTown() {
        const Layout layout;
        for (const auto& b : layout.boxes)
            world_.box(b.center, b.half, false);
        for (const auto& t : layout.triggers)
            world_.box(t.center, t.half, true);
        bird_ = &world_.bird(btVector3(kPathStart, kFlightHeight, 0), btVector3(kSpeed, 0, 0));
        for (int i = 0; i < kWarmUpSteps; ++i)
            step();
    }

    void step() {
        if (bird_->getWorldTransform().getOrigin().x() > kPathEnd)
            bird_->setWorldTransform(
                btTransform(btQuaternion::getIdentity(), btVector3(kPathStart, kFlightHeight, 0)));
        world_.step(kStep);
    }

private:
    benchsupport::BareBulletWorld world_;
    btRigidBody* bird_ = nullptr;
};

// Times every step on its own, so the median is the median of single steps.
class StepTimes {
public:
    StepTimes() { samples_.reserve(1 << 20); }
    template <class F> void time(F&& f) {
        const auto t0 = std::chrono::steady_clock::now();
        f();
        const auto t1 = std::chrono::steady_clock::now();
        if (samples_.size() < samples_.capacity())
            samples_.push_back(std::chrono::duration<double, std::micro>(t1 - t0).count());
    }
    double median() {
        if (samples_.empty()) return 0.0;
        auto mid = samples_.begin() + static_cast<std::ptrdiff_t>(samples_.size() / 2);
        std::nth_element(samples_.begin(), mid, samples_.end());
        return *mid;
    }

private:
    std::vector<double> samples_;
};

template <class Town, class Step> void runSteps(benchmark::State& state, Step stepOf) {
    Town town;
    StepTimes times;
    long steps = 0;
    const long before = allocations();
    for (auto _ : state) {
        times.time([&] { stepOf(town); });
        ++steps;
    }
    const long made = allocations() - before;
    state.counters["median_us"] = times.median();
    state.counters["allocs_per_step"] = steps ? static_cast<double>(made) / static_cast<double>(steps) : 0.0;
}

void BM_BridgeStep(benchmark::State& state) {
    runSteps<BridgeTown>(state, [](BridgeTown& t) { t.step(); });
}
void BM_BulletStep(benchmark::State& state) {
    runSteps<BulletTown>(state, [](BulletTown& t) { t.step(); });
}
// A whole frame of the game world holding one step, for comparison: adds the world's own passes
// over the 321 components.
void BM_WorldFrameOfOneStep(benchmark::State& state) {
    runSteps<BridgeTown>(state, [](BridgeTown& t) { t.frame(); });
}

// Both worlds stepped in turn within one loop, so machine noise hits both alike.
void BM_BridgeOverBullet(benchmark::State& state) {
    BridgeTown bridge;
    BulletTown bullet;
    StepTimes bridgeTimes, bulletTimes;
    for (auto _ : state) {
        bridgeTimes.time([&] { bridge.step(); });
        bulletTimes.time([&] { bullet.step(); });
    }
    const double b = bridgeTimes.median(), d = bulletTimes.median();
    state.counters["bridge_median_us"] = b;
    state.counters["bullet_median_us"] = d;
    state.counters["ratio"] = d > 0.0 ? b / d : 0.0;
}

BENCHMARK(BM_BridgeStep)->MinTime(2.0);
BENCHMARK(BM_BulletStep)->MinTime(2.0);
BENCHMARK(BM_WorldFrameOfOneStep)->MinTime(2.0);
BENCHMARK(BM_BridgeOverBullet)->MinTime(4.0);

} // namespace

int main(int argc, char** argv) {
    // Before any Bullet object exists, so every block Bullet takes is counted and freed alike.
    btAlignedAllocSetCustom(bulletAlloc, bulletFree);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
