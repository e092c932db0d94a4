// The screenshot key on a real window (SDL's offscreen driver) with "k" pressed as the platform
// delivers it: pictures go to the data folder's screenshots/ as ss0.png, ss1.png..., one per
// press, never over a picture already there; one screenshot component lives across scene loads
// and numbers on; a picture that cannot be written costs one log line and nothing else.
#include "engine/asset/AssetDatabase.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/input/InputSettings.h"
#include "engine/platform/DataDirectory.h"
#include "engine/platform/PlatformEvents.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/scene/SceneManager.h"
#include "game/scene_utils/screenshotScript.h"
#include "tests/support/BirdTestWorld.h"
#include "tests/support/LogRecorder.h"
#include "tests/support/ScratchAssets.h"
#include "tests/support/ScratchDir.h"

#include <SDL.h>

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

namespace {

namespace fs = std::filesystem;
using game::screenshotScript;

std::string contents(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

bool isPng(const fs::path& p) {
    return contents(p).rfind("\x89PNG", 0) == 0;
}

// A world that draws into a small offscreen window, with a camera and the player's data folder.
class Shots : public ::testing::Test {
protected:
    void SetUp() override {
        testsupport::registerAllTypes();
        engine::Window::Settings ws;
        ws.width = 160;
        ws.height = 90;
        ws.vsync = false;
        ws.pauseWhenInactive = false;
        window = std::make_unique<engine::Window>(ws);
        if (window->headless()) GTEST_SKIP() << "no GL window could be opened here";
        world = std::make_unique<engine::World>();
        world->system<engine::PlatformEvents>().setWindow(window.get());
        world->system<engine::Renderer>().setWindow(window.get());
        input = &engine::Input::of(*world);
        world->create("Camera")->add<engine::Camera>();
        engine::DataDirectory::resolve(data.path().string());
    }
    void TearDown() override {
        world.reset();
        window.reset();
    }

    void key(bool down) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.sym = engine::InputSettings::keyCode(screenshotScript::kKey);
        input->onPlatformEvent(e);
    }
    void frames(int n = 1) {
        for (int i = 0; i < n; ++i)
            world->frame(1.0f / 60.0f);
    }
    // A press held for a few frames, then let go.
    void press() {
        key(true);
        frames(4);
        key(false);
        frames(1);
    }
    fs::path shot(int n) const {
        return data / screenshotScript::kFolder / ("ss" + std::to_string(n) + ".png");
    }
    std::vector<std::string> shots() const {
        std::vector<std::string> names;
        std::error_code ec;
        for (const auto& e : fs::directory_iterator(data / screenshotScript::kFolder, ec))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    testsupport::ScratchDir data;
    std::unique_ptr<engine::Window> window;
    std::unique_ptr<engine::World> world;
    engine::Input* input = nullptr;
};

TEST_F(Shots, EachPressWritesTheNextNumberedPictureIntoTheDataFolder) {
    world->create("Screenshot")->add<screenshotScript>();
    frames(2);
    EXPECT_TRUE(shots().empty()) << "nothing before the key";
    press();
    EXPECT_EQ(shots(), (std::vector<std::string>{"ss0.png"})) << "holding the key takes one picture";
    EXPECT_TRUE(isPng(shot(0)));
    press();
    press();
    EXPECT_EQ(shots(), (std::vector<std::string>{"ss0.png", "ss1.png", "ss2.png"}));
    EXPECT_TRUE(isPng(shot(2)));
}

TEST_F(Shots, APictureOfAnEarlierRunIsNeverOverwritten) {
    // The counter starts at 0 each run; the player's earlier pictures keep their names.
    fs::create_directories(data / screenshotScript::kFolder);
    std::ofstream(shot(0)) << "an earlier picture";
    std::ofstream(shot(2)) << "another earlier picture";
    world->create("Screenshot")->add<screenshotScript>();
    frames(1);
    press();
    press();
    EXPECT_EQ(shots(), (std::vector<std::string>{"ss0.png", "ss1.png", "ss2.png", "ss3.png"}));
    EXPECT_EQ(contents(shot(0)), "an earlier picture");
    EXPECT_EQ(contents(shot(2)), "another earlier picture");
    EXPECT_TRUE(isPng(shot(1)));
    EXPECT_TRUE(isPng(shot(3)));
}

TEST_F(Shots, OneScreenshotComponentLivesAcrossSceneLoadsAndNumbersOn) {
    testsupport::ScratchAssets assets;
    // Both scenes bring a screenshot object; the second keeps its one inside another object.
    assets.write("Scenes/first.json", R"({"objects": [
        {"name": "Camera", "components": [{"type": "Camera"}]},
        {"name": "Screenshot", "components": [{"type": "screenshotScript"}]}]})");
    assets.write("Scenes/second.json", R"({"objects": [
        {"name": "Camera", "components": [{"type": "Camera"}]},
        {"name": "Props", "children": [{"name": "Screenshot", "components": [{"type": "screenshotScript"}]}]}]})");
    auto& scenes = world->system<engine::SceneManager>();
    ASSERT_TRUE(scenes.loadNow(*world, "first")) << scenes.lastError();
    frames(1);
    screenshotScript* first = screenshotScript::instance();
    ASSERT_NE(first, nullptr);
    press();

    ASSERT_TRUE(scenes.load("second"));
    frames(3);
    std::vector<screenshotScript*> alive;
    for (engine::Object* root : world->roots()) {
        std::vector<screenshotScript*> found;
        root->getAllInChildren(found, true);
        alive.insert(alive.end(), found.begin(), found.end());
    }
    ASSERT_EQ(alive.size(), 1u) << "the newcomer removed itself";
    EXPECT_EQ(alive[0], first);
    EXPECT_EQ(screenshotScript::instance(), first);
    press();
    ASSERT_TRUE(scenes.load("first"));
    frames(3);
    press();
    EXPECT_EQ(shots(), (std::vector<std::string>{"ss0.png", "ss1.png", "ss2.png"}));
}

TEST(ScreenshotScriptTest, AScreenshotInsideAnotherObjectStillSurvivesTheNextScene) {
    // Only top-level objects outlive a scene: the live one moves out of the object it sits in.
    // Nothing is drawn here, so no window is needed.
    testsupport::registerAllTypes();
    testsupport::ScratchAssets assets;
    assets.write("Scenes/nested.json", R"({"objects": [
        {"name": "Props", "children": [{"name": "Screenshot", "components": [{"type": "screenshotScript"}]}]}]})");
    assets.write("Scenes/empty.json", R"({"objects": []})");
    engine::World world;
    auto& scenes = world.system<engine::SceneManager>();
    ASSERT_TRUE(scenes.loadNow(world, "nested"));
    world.frame(1.0f / 60.0f);
    screenshotScript* live = screenshotScript::instance();
    ASSERT_NE(live, nullptr);
    EXPECT_EQ(live->object()->parent(), nullptr);
    ASSERT_TRUE(scenes.load("empty"));
    world.frame(1.0f / 60.0f);
    world.frame(1.0f / 60.0f);
    EXPECT_EQ(screenshotScript::instance(), live);
    EXPECT_EQ(world.findObject("Props"), nullptr);
    EXPECT_EQ(world.findObject("Screenshot"), live->object());
}

TEST_F(Shots, APictureThatCannotBeWrittenCostsOneLogLineAndTheGameGoesOn) {
    // A file where the screenshots folder should be: nothing can be written there.
    std::ofstream(data / screenshotScript::kFolder) << "not a folder";
    world->create("Screenshot")->add<screenshotScript>();
    frames(1);
    testsupport::LogRecorder log;
    press();
    EXPECT_EQ(log.count("ss0.png"), 1u);
    EXPECT_EQ(log.lines.size(), 1u) << (log.lines.empty() ? "" : log.lines[0]);
    press();
    EXPECT_EQ(log.count("ss1.png"), 1u) << "the next press tries the next number";
    frames(10);
}

} // namespace
