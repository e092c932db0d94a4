// Crashes of the game's own bird and ragdoll on real physics, at the speeds a player crashes at:
// into level ground and into a wall, slow, in flight and at the speed of a dive, and onto a roof
// near its edge, from where the ragdoll tumbles off and falls to the street. The ragdoll's parts
// stay together, stop sliding, and the bird stands again within three to four seconds of game time
// after it comes to lie on the ground.
#include "engine/core/Object.h"
#include "engine/core/Quaternion.h"
#include "engine/physics/RigidBody.h"
#include "game/flight/Flying.h"
#include "tests/support/BirdTestWorld.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <gtest/gtest.h>
#include <string>
#include <tuple>
#include <vector>

namespace {

using engine::Object;
using engine::Quaternion;
using engine::Vector3;
using testsupport::BirdTestWorld;

enum class Into { Ground, Wall, RoofEdge, UnderEaves };

struct CrashCase {
    const char* name;
    Into into;
    float speed;      // units per second at the contact
    float roofHeight; // a roof edge's height above the street
};

// A player hits the ground gliding in at a shallow angle, or a wall head on in level flight, or
// glides onto a roof half a unit short of its edge and goes over it, or hits a house front just
// under its roof and drops down the wall; each on a small ground and on the town's land.
const CrashCase kCases[] = {
    {"ground_slow", Into::Ground, 4.0f, 0},
    {"ground_flight", Into::Ground, 8.0f, 0},
    {"ground_dive", Into::Ground, 14.0f, 0},
    {"wall_slow", Into::Wall, 4.0f, 0},
    {"wall_flight", Into::Wall, 8.0f, 0},
    {"wall_dive", Into::Wall, 14.0f, 0},
    {"roof_edge_6", Into::RoofEdge, 8.0f, 6},
    {"roof_edge_10", Into::RoofEdge, 8.0f, 10},
    {"roof_edge_10_dive", Into::RoofEdge, 14.0f, 10},
    {"under_eaves_6", Into::UnderEaves, 8.0f, 6},
    {"under_eaves_10", Into::UnderEaves, 8.0f, 10},
    {"under_eaves_10_dive", Into::UnderEaves, 14.0f, 10},
};

class CrashSettling : public ::testing::TestWithParam<std::tuple<CrashCase, bool>> {};

TEST_P(CrashSettling, parts_stay_together_and_the_bird_stands_within_four_seconds) {
    const CrashCase& c = std::get<0>(GetParam());
    const bool townLand = std::get<1>(GetParam());
    BirdTestWorld w;
    const bool wall = c.into == Into::Wall || c.into == Into::UnderEaves;
    if (townLand)
        // The town's land as the level generator makes it: one box kilometres across and two units
        // thick, the town far from its middle. Contacts on it are found less exactly: parts lying on
        // it jitter and now and then get a kick.
        w.staticBox("Land", {0, -1.0f, 1940}, {8000, 2, 4120});
    else
        w.staticBox("Ground", {0, -0.5f, 0}, {200, 1, 200});
    // A house wall whose face is half a unit ahead of the bird, three units up.
    if (c.into == Into::Wall) w.staticBox("Wall", {0, 4, 1.0f}, {10, 8, 1});
    // A house front whose face is half a unit ahead; the bird hits it just under the roof and drops
    // down the wall to the foot of it.
    if (c.into == Into::UnderEaves)
        w.staticBox("House", {0, c.roofHeight * 0.5f, 5.5f}, {10, c.roofHeight, 10});
    // A flat roof ending in an edge at z = 0.5, with the street beyond it.
    const float roof = c.into == Into::RoofEdge ? c.roofHeight : 0.0f;
    if (c.into == Into::RoofEdge)
        w.staticBox("House", {0, c.roofHeight * 0.5f, -4.5f}, {10, c.roofHeight, 10});
    const Vector3 start = c.into == Into::Wall         ? Vector3{0, 3.0f, 0}
                          : c.into == Into::UnderEaves ? Vector3{0, c.roofHeight - 0.6f, 0}
                                                       : Vector3{0, roof + 0.4f, -0.7f};
    Object* bird = w.addPrefabBird(start);
    ASSERT_NE(bird, nullptr);
    w.step();
    w.enter<game::Flying>();
    // Level flight into the wall; a glide 30 degrees down onto the ground or the roof.
    const Vector3 dir = wall ? Vector3{0, 0, 1} : Vector3{0, -0.5f, 0.8660254f};
    bird->setRotation(wall ? Quaternion::identity() : Quaternion::euler(30, 0, 0));
    w.body->setVelocity(dir * c.speed);
    ASSERT_TRUE(w.stepUntilState("Crashing", 1.0f)) << c.name;
    Vector3 crashAt = bird->position();
    // Off a roof the clock of the crash starts when the ragdoll reaches the street, and the slide
    // is measured from there: the tumble over the edge and the fall are not sliding.
    if (c.roofHeight > 0) {
        ASSERT_TRUE(w.stepUntil([&] { return bird->position().y < 0.5f; }, 4.0f))
            << c.name << ": the ragdoll stayed on the roof at " << bird->position().y;
        crashAt = bird->position();
    }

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
    // what the ragdoll needs to settle. On the town's land a kick from an inexact contact now and
    // then costs the ragdoll another half second of settling.
    std::printf("%s%s: stood %.2f s after %s\n", c.name, townLand ? " on the town's land" : "", seconds,
                c.roofHeight > 0 ? "reaching the street" : "the crash");
    EXPECT_LE(seconds, townLand ? 4.5f : 3.5f) << c.name;
    // The parts hang together (the bird is about 0.3 long) and stop sliding soon.
    EXPECT_LT(widest, 0.5f) << c.name;
    EXPECT_LT(carried, 3.5f) << c.name;
}

INSTANTIATE_TEST_SUITE_P(GroundAndWall, CrashSettling,
                         ::testing::Combine(::testing::ValuesIn(kCases), ::testing::Bool()),
                         [](const ::testing::TestParamInfo<std::tuple<CrashCase, bool>>& p) {
                             return std::string(std::get<0>(p.param).name) +
                                    (std::get<1>(p.param) ? "_on_town_land" : "");
                         });

} // namespace
