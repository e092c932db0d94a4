// Every scene the game ships starts cleanly: its animator hooks, UI handlers and scheduled calls
// all name classes and methods that exist, so the start of a scene logs none of the lines that
// report an unknown one.
#include "engine/asset/AssetDatabase.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/UiSystem.h"
#include "game/data/DB.h"
#include "tests/support/BirdTestWorld.h"
#include "tests/support/LogRecorder.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace {

// The phrases of the engine's reports of names nothing answers to.
const char* const kUnknownNameReports[] = {
    "not a registered hook class", // an animator state names a hook class nobody registered
    "has no target",               // a UI handler without its object
    "no method",                   // a UI handler, or a scheduled call, naming a missing method
    "has no method",
    "is not in", // an animator parameter the controller does not declare
};

std::vector<std::string> shippedScenes() {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(std::string(ZORVEK_SOURCE_ASSETS) + "/Scenes"))
        if (e.path().extension() == ".json") names.push_back(e.path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST(ShippedScenesTest, EverySceneStartsWithoutAnUnknownHookOrHandlerName) {
    testsupport::registerAllTypes();
    engine::AssetDatabase::instance().setRoot(ZORVEK_SOURCE_ASSETS);
    const std::vector<std::string> scenes = shippedScenes();
    ASSERT_FALSE(scenes.empty());
    for (const std::string& name : scenes) {
        Assets::Data::DB::sound = true;
        engine::AssetDatabase::instance().clear();
        testsupport::LogRecorder log;
        engine::World world;
        engine::Input::of(world);
        engine::UiSystem::of(world).setScreenSize({1280, 720});
        auto& manager = world.system<engine::SceneManager>();
        ASSERT_TRUE(manager.loadNow(world, name)) << name << ": " << manager.lastError();
        // Long enough for a take-off's worth of animation, scheduled calls and a UI frame or two.
        for (int i = 0; i < 90; ++i)
            world.frame(1.0f / 60.0f);
        for (const std::string& line : log.lines)
            for (const char* report : kUnknownNameReports)
                EXPECT_EQ(line.find(report), std::string::npos) << name << ": " << line;
    }
}

} // namespace
