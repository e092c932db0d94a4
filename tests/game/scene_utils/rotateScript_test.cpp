// The spinner turns its object about the object's own vertical axis at its speed in degrees per
// second of game time; the two marker components do nothing at all.
#include "engine/asset/FieldWriter.h"
#include "engine/core/Object.h"
#include "engine/core/Quaternion.h"
#include "engine/core/World.h"
#include "engine/reflect/TypeRegistry.h"
#include "game/GameTypes.h"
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
    // Made as a scene makes them, by their type names, on a turned and scaled object with a child:
    // no field to set, and after many frames the object, its child and its components are as they were.
    for (const char* type : {"dataScript", "landingScript"}) {
        SCOPED_TRACE(type);
        engine::World world;
        engine::Object* o = world.create("Spot");
        o->setPosition({1, 2, 3});
        o->setRotation(Quaternion::euler(10, 20, 30));
        o->setLocalScale({2, 3, 4});
        engine::Object* child = world.create("Flag", o);
        child->setLocalPosition({0, 1, 0});
        game::registerGameTypes();
        std::unique_ptr<engine::Component> made = engine::TypeRegistry::instance().createComponent(type);
        ASSERT_NE(made, nullptr);
        engine::Component* marker = o->addComponent(std::move(made));
        EXPECT_TRUE(engine::FieldWriter::fields(*marker).empty()) << "nothing to set in a scene";
        const size_t components = o->components().size();
        for (int i = 0; i < 30; ++i)
            world.frame(1.0f / 60.0f);
        testsupport::expectNear(o->position(), Vector3(1, 2, 3), 0.0f);
        EXPECT_EQ(o->rotation(), Quaternion::euler(10, 20, 30));
        testsupport::expectNear(o->localScale(), Vector3(2, 3, 4), 0.0f);
        testsupport::expectNear(child->localPosition(), Vector3(0, 1, 0), 0.0f);
        EXPECT_TRUE(o->activeSelf());
        EXPECT_TRUE(child->activeSelf());
        EXPECT_EQ(o->components().size(), components);
        EXPECT_EQ(o->children().size(), 1u);
    }
}

} // namespace
