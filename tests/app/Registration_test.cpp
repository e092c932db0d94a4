// The one registration of every type, and the scene-settings hooks the modules register with it.
#include "app/Registration.h"
#include "engine/core/World.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/scene/SceneManager.h"
#include "tests/support/ScratchAssets.h"
#include "tests/support/VectorAsserts.h"

#include <gtest/gtest.h>

namespace {

TEST(Registration, a_loaded_scene_gives_the_world_its_step_and_the_physics_world_its_gravity) {
    // Must precede the load: the hooks that carry a scene's settings into the world and its
    // physics are registered here.
    app::registerAllTypes();
    testsupport::ScratchAssets assets;
    assets.write("Scenes/moon.json",
                 R"({"settings": {"fixedDeltaTime": 0.01, "gravity": [0, -1.62, 0]}, "objects": []})");
    engine::World world;
    // An assert, not an expect: after a failed load the checks below would only look at values the
    // scene never set.
    ASSERT_TRUE(world.system<engine::SceneManager>().loadNow(world, "moon"));
    EXPECT_FLOAT_EQ(world.time().fixedDeltaTime, 0.01f);
    testsupport::expectNear(world.system<engine::PhysicsWorld>().gravity(),
                            engine::Vector3(0.0f, -1.62f, 0.0f));
}

// One component or asset of every module that has types.
TEST(Registration, every_module_has_registered_its_types) {
    // Both tests make this call, so when they run in one process it has to bear being repeated.
    app::registerAllTypes();
    const auto& types = engine::TypeRegistry::instance();
    // Expects let the loop go on after a failure, so one run names every missing type.
    for (const char* component : {"RigidBody", "AudioSource", "MeshRenderer", "Animator", "Button",
                                  "BirdController", "FlightCam", "perchScript", "soundScript"})
        EXPECT_TRUE(types.hasComponent(component)) << component;
    // Assets are checked by creating one of each; a null result fails and prints the name.
    for (const char* asset :
         {"AudioClip", "Material", "AnimatorController", "InputSettings", "FlightProfile"})
        EXPECT_NE(types.createAsset(asset), nullptr) << asset;
}

} // namespace
