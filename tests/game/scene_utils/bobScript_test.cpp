// Scenery afloat rises and falls about where the scene placed it, rocks a little, and stands
// still while game time does.
#include "engine/core/Object.h"
#include "engine/core/Quaternion.h"
#include "engine/core/World.h"
#include "game/scene_utils/bobScript.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

using engine::Quaternion;
using engine::Vector3;

// Runs 240 frames of 1/60 s, which is 4 s or two full periods of 2 s, so both the top and the
// bottom of the swing are passed.
TEST(BobScriptTest, RisesAndFallsWithinItsHeightAndRocksAboutWhereItWasPlaced) {
    engine::World world;
    engine::Object* boat = world.create("Boat");
    boat->setPosition({60, -0.9f, -140});
    boat->setRotation(Quaternion::euler(0, 90, 0));
    auto* bob = boat->add<game::bobScript>();
    bob->height = 0.1f;
    bob->roll = 3.0f;
    bob->pitch = 1.5f;
    bob->period = 2.0f;
    // Both start far outside the reachable heights, so the first frame replaces them.
    float low = 1e9f, high = -1e9f, tilt = 0;
    for (int i = 0; i < 240; ++i) {
        world.frame(1.0f / 60.0f);
        const Vector3 p = boat->position();
        EXPECT_FLOAT_EQ(p.x, 60.0f);
        EXPECT_FLOAT_EQ(p.z, -140.0f);
        low = std::min(low, p.y);
        high = std::max(high, p.y);
        tilt = std::max(tilt, Vector3::angle(boat->up(), Vector3::up()));
    }
    // Placed at -0.9 with a height of 0.1, the boat may range from -1.0 to -0.8; the 1e-4 absorbs
    // float rounding.
    EXPECT_GE(low, -1.0f - 1e-4f);
    EXPECT_LE(high, -0.8f + 1e-4f);
    EXPECT_GT(high - low, 0.12f) << "it bobs over most of its height in two periods";
    EXPECT_GT(tilt, 0.5f);
    // Roll 3 and pitch 1.5 at their peaks together tilt about sqrt(9 + 2.25) = 3.35 degrees, just
    // under this limit.
    EXPECT_LT(tilt, 3.5f) << "it rocks by its roll and pitch at most";
}

TEST(BobScriptTest, StandsStillWhileGameTimeStandsStillOrWithoutAPeriod) {
    for (float period : {3.5f, 0.0f}) {
        engine::World world;
        engine::Object* boat = world.create("Boat");
        boat->setPosition({1, 2, 3});
        boat->add<game::bobScript>()->period = period;
        if (period > 0) world.time().timeScale = 0.0f;
        // The reference position is taken after one frame, so only movement from then on counts.
        world.frame(1.0f / 60.0f);
        const Vector3 first = boat->position();
        for (int i = 0; i < 30; ++i)
            world.frame(1.0f / 60.0f);
        EXPECT_EQ(boat->position(), first) << period;
    }
}

} // namespace
