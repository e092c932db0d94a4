// Scene settings reach the world and every module's hook; a module registering again replaces its
// hook instead of adding a second one.
#include "engine/core/SceneSettings.h"
#include "engine/core/World.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(SceneSettings, the_step_length_and_every_modules_hook_apply_in_registration_order) {
    std::string calls;
    engine::setSceneSettingsHook("test-first",
                                 [&](engine::World&, const engine::SceneSettings&) { calls += "1"; });
    engine::setSceneSettingsHook("test-second", [&](engine::World&, const engine::SceneSettings& s) {
        calls += s.gravity.y == -3.0f ? "2" : "?";
    });
    // Registering a module again replaces its hook in place.
    engine::setSceneSettingsHook("test-first",
                                 [&](engine::World&, const engine::SceneSettings&) { calls += "A"; });

    engine::World world;
    engine::SceneSettings s;
    s.fixedDeltaTime = 0.05f;
    s.gravity = {0.0f, -3.0f, 0.0f};
    engine::applySceneSettings(world, s);
    EXPECT_EQ(calls, "A2");
    EXPECT_FLOAT_EQ(world.time().fixedDeltaTime, 0.05f);

    engine::setSceneSettingsHook("test-first", nullptr);
    engine::setSceneSettingsHook("test-second", nullptr);
}

} // namespace
