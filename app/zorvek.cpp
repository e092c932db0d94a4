// The game's executable: reads the command line, opens the player's data folder and the log,
// loads the start scene and runs the frame loop until the player quits (or --frames runs out).
#include "app/AppOptions.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/platform/DataDirectory.h"
#include "engine/platform/LogFile.h"
#include "engine/scene/AssetDatabase.h"
#include "engine/scene/EngineTypes.h"
#include "engine/scene/SceneManager.h"
#include "game/GameTypes.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>

namespace {

// The scene a new player starts in.
constexpr const char* kStartScene = "blank";
// Headless runs advance by this frame time, as fast as the machine allows.
constexpr float kHeadlessFrameSeconds = 1.0f / 60.0f;

int run(const app::AppOptions& options) {
    std::filesystem::path dataDir = engine::DataDirectory::resolve(options.dataDir);
    auto logFile = engine::LogFile::open(dataDir);

    if (const char* assets = std::getenv("ZORVEK_ASSETS"); assets && *assets) engine::AssetDatabase::instance().setRoot(assets);
    uint64_t seed = options.seed ? *options.seed
                                 : static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    engine::Random::global().seed(seed);

    engine::registerEngineTypes();
    game::registerGameTypes();

    engine::World world;
    auto& scenes = world.system<engine::SceneManager>();
    const std::string scene = options.scene.empty() ? kStartScene : options.scene;
    if (!scenes.loadNow(world, scene)) {
        std::cerr << "zorvek: " << scenes.lastError() << "\n";
        return 1;
    }

    long frame = 0;
    while (!options.frames || frame < *options.frames) {
        world.frame(kHeadlessFrameSeconds);
        ++frame;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string error;
    auto options = app::AppOptions::parse(args, error);
    if (!options) {
        std::cerr << "zorvek: " << error << "\n" << app::AppOptions::usage();
        return 2;
    }
    if (options->help) {
        std::cout << app::AppOptions::usage();
        return 0;
    }
    if (options->version) {
        std::cout << "zorvek " << ZORVEK_VERSION << "\n";
        return 0;
    }
    return run(*options);
}
