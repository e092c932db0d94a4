// Crashes of the game's own bird and ragdoll on real physics, at the speeds a player crashes at:
// into level ground and into a wall, slow, in flight and at the speed of a dive. The ragdoll's
// parts stay together, stop sliding, and the bird stands again within three to four seconds of
// game time.
#include "engine/core/Object.h"
#include "engine/core/Quaternion.h"
#include "engine/physics/RigidBody.h"
#include "game/flight/Flying.h"
#include "tests/support/BirdTestWorld.h"

#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using engine::Object;
using engine::Quaternion;
using engine::Vector3;
using testsupport::BirdTestWorld;

struct CrashCase {
    const char* name;
    bool wall;   // into a wall (else onto level ground)
    float speed; // units per second at the contact
};

// A player hits the ground gliding in at a shallow angle, or a wall head on in level flight.
const CrashCase kCases[] = {
    {"ground_slow", false, 4.0f},  {"ground_flight", false, 8.0f}, {"ground_dive", false, 14.0f},
    {"wall_slow", true, 4.0f},     {"wall_flight", true, 8.0f},     {"wall_dive", true, 14.0f},
};

class CrashSettling : public ::testing::TestWithParam<CrashCase> {};

TEST_P(CrashSettling, parts_stay_together_and_the_bird_stands_within_four_seconds) {
    const CrashCase& c = GetParam();
    BirdTestWorld w;
    w.staticBox("Ground", {0, -0.5f, 0}, {200, 1, 200});
    // A house wall whose face is half a unit ahead of the bird, three units up.
    if (c.wall) w.staticBox("Wall", {0, 4, 1.0f}, {10, 8, 1});
    const Vector3 start = c.wall ? Vector3{0, 3.0f, 0} : Vector3{0, 0.4f, -0.7f};
    Object* bird = w.addPrefabBird(start);
    ASSERT_NE(bird, nullptr);
    w.step();
    w.enter<game::Flying>();
    // Level flight into the wall; a glide 30 degrees down onto the ground.
    const Vector3 dir = c.wall ? Vector3{0, 0, 1} : Vector3{0, -0.5f, 0.8660254f};
    bird->setRotation(c.wall ? Quaternion::identity() : Quaternion::euler(30, 0, 0));
    w.body->setVelocity(dir * c.speed);
    ASSERT_TRUE(w.stepUntilState("Crashing", 1.0f)) << c.name;
    const Vector3 crashAt = bird->position();

    // Each step while the ragdoll is there: how far apart its parts are and how far the bird is
    // carried from where it crashed.
    float widest = 0.0f;
    float carried = 0.0f;
    int steps = 0;
    const bool stood = w.stepUntil(
        [&] {
            ++steps;
            std::vector<engine::RigidBody*> parts;
            if (Object* spine = bird->parent())
                if (Object* copy = spine->parent()) copy->getAllInChildren(parts, true);
            for (size_t i = 0; i < parts.size(); ++i)
                for (size_t j = i + 1; j < parts.size(); ++j)
                    widest = std::max(widest, Vector3::distance(parts[i]->object()->position(),
                                                                parts[j]->object()->position()));
            const Vector3 d = bird->position() - crashAt;
            carried = std::max(carried, std::sqrt(d.x * d.x + d.z * d.z));
            return w.state() == "Standing" && w.body->isKinematic();
        },
        12.0f);
    const float seconds = static_cast<float>(steps) * w.fixedStep();
    ASSERT_TRUE(stood) << c.name << ": still " << w.state() << " after 12 s";
    // Most crashes are over in three to four seconds: a second of rest, two of getting up, and
    // what the ragdoll needs to settle.
    EXPECT_LE(seconds, 3.5f) << c.name;
    // The parts hang together (the bird is about 0.3 long) and stop sliding soon.
    EXPECT_LT(widest, 0.5f) << c.name;
    EXPECT_LT(carried, 3.5f) << c.name;
}

INSTANTIATE_TEST_SUITE_P(GroundAndWall, CrashSettling, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<CrashCase>& p) { return std::string(p.param.name); });

} // namespace
