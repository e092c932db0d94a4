// The spinner turns its object about the object's own vertical axis at its speed in degrees per
// second of game time; the two marker components do nothing at all.
#include "engine/core/Object.h"
#include "engine/core/Quaternion.h"
#include "engine/core/World.h"
#include "game/scene_utils/markerScripts.h"
#include "game/scene_utils/rotateScript.h"
#include "tests/support/VectorAsserts.h"

#include <gtest/gtest.h>

namespace {

using engine::Quaternion;
using engine::Vector3;

TEST(RotateScriptTest, TurnsAboutItsOwnVerticalAxisBySpeedTimesFrameTime) {
    struct Case {
        float speed;
        float expectedDegrees; // after 30 frames of 1/60 s
    };
    const Case cases[] = {{90.0f, 45.0f}, {-90.0f, -45.0f}, {0.0f, 0.0f}, {240.0f, 120.0f}};
    for (const Case& c : cases) {
        engine::World world;
        // A tilted parent and a tilted object: the turn is about the object's own up axis.
        engine::Object* stand = world.create("Stand");
        stand->setRotation(Quaternion::euler(0, 0, 30));
        engine::Object* sign = world.create("Sign", stand);
        sign->setLocalRotation(Quaternion::euler(20, 0, 0));
        sign->add<game::rotateScript>()->speed = c.speed;
        const Vector3 up = sign->up(), forward = sign->forward();
        for (int i = 0; i < 30; ++i)
            world.frame(1.0f / 60.0f);
        testsupport::expectNear(sign->up(), up, 1e-4f);
        EXPECT_NEAR(Vector3::signedAngle(forward, sign->forward(), up), c.expectedDegrees, 0.05f) << c.speed;
    }
}

TEST(RotateScriptTest, StandsStillWhileGameTimeStandsStill) {
    engine::World world;
    engine::Object* o = world.create("Windmill");
    o->add<game::rotateScript>()->speed = 120.0f;
    world.time().timeScale = 0.0f;
    for (int i = 0; i < 10; ++i)
        world.frame(1.0f / 60.0f);
    EXPECT_EQ(o->localRotation(), Quaternion::identity());
}

TEST(MarkerScriptsTest, CarryNothingAndChangeNothing) {
    engine::World world;
    engine::Object* o = world.create("Spot");
    o->setPosition({1, 2, 3});
    o->add<game::dataScript>();
    o->add<game::landingScript>();
    for (int i = 0; i < 3; ++i)
        world.frame(1.0f / 60.0f);
    testsupport::expectNear(o->position(), Vector3(1, 2, 3), 0.0f);
    EXPECT_NE(o->get<game::dataScript>(), nullptr);
    EXPECT_NE(o->get<game::landingScript>(), nullptr);
}

} // namespace
