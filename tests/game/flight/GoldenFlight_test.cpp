// A golden flight: the game's own bird prefab, flown for eight seconds by a fixed script of stick
// and button values, gives the same hash of its state, step by step, on every run. The hash is
// stored here; a change to the flight model, the bird's prefab or the physics that moves the bird
// even by one bit changes it. When such a change is meant, the failure prints the new hash to
// store (docs/physics.md says when and how).
#include "engine/core/Object.h"
#include "engine/physics/RigidBody.h"
#include "game/flight/FloatValue.h"
#include "tests/support/BirdTestWorld.h"
#include "tests/support/StateHash.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <string>

namespace {

using engine::Quaternion;
using engine::Vector3;
using testsupport::BirdTestWorld;

// The stored hash of the scripted flight below.
constexpr uint64_t kGoldenFlight = 0xfe2293d920f29ef1ull;

using Hash = testsupport::StateHash;

// One phase of the script: the four shared inputs, held for a number of physics steps.
struct Phase {
    float roll, pitch, flap, rush;
    int steps;
};

// Standing on a box, then: take off and climb, bank left, bank right while pulling up, glide,
// flap again, and dive into the ground (a crash with the ragdoll).
constexpr Phase kScript[] = {
    {0.0f, 0.0f, 1.0f, 0.0f, 100}, {0.6f, 0.2f, 1.0f, 0.0f, 60},  {-0.7f, 0.4f, 1.0f, 0.0f, 60},
    {0.0f, 0.0f, 0.0f, 0.0f, 50},  {0.2f, -0.3f, 1.0f, 0.0f, 40}, {0.0f, -1.0f, 0.0f, 1.0f, 90},
};

// Flies the script in a fresh world and hashes the bird's pose, velocities and state after every
// step. `states` collects the states it went through, for the failure message.
uint64_t flyScript(std::string& states) {
    BirdTestWorld w;
    w.staticBox("Ground", {0, -3.5f, 0}, {400, 1, 400});
    w.staticBox("Box", {0, -1.5f, 0}, {3, 3, 3});
    engine::Object* bird = w.addPrefabBird({0, 0.2f, 0});
    if (!bird) return 0;
    Hash h;
    auto record = [&] {
        const engine::Object& o = *w.bird;
        h.add(o.position());
        h.add(o.rotation());
        h.add(w.body->velocity());
        h.add(w.body->angularVelocity());
        h.add(w.state());
        if (states.empty() || states.substr(states.rfind(' ') + 1) != w.state())
            states += " " + std::string(w.state());
    };
    // Settling takes a fixed number of steps, so it is part of the hash too.
    for (int i = 0; i < 100; ++i) {
        w.step();
        record();
    }
    for (const Phase& p : kScript) {
        w.setInputs(p.roll, p.pitch, p.flap, p.rush);
        for (int i = 0; i < p.steps; ++i) {
            w.step();
            record();
        }
    }
    return h.value;
}

TEST(GoldenFlight, the_scripted_flight_of_the_games_bird_gives_the_stored_hash) {
    std::string states, again;
    const uint64_t first = flyScript(states);
    ASSERT_NE(first, 0u) << "the game's bird prefab is missing";
    EXPECT_EQ(flyScript(again), first) << "two runs in one process differ";
    EXPECT_EQ(again, states);
    char stored[32];
    std::snprintf(stored, sizeof stored, "0x%016llxull", static_cast<unsigned long long>(first));
    EXPECT_EQ(first, kGoldenFlight) << "the flight now hashes to " << stored << "; it went through" << states;
}

} // namespace
