// The game's executable: reads the command line, opens the player's data folder and the log,
// loads the start scene and runs the frame loop until the player quits (or --frames runs out).
#include "app/AppOptions.h"
#include "app/Registration.h"
#include "app/ScenerySurfaces.h"
#include "engine/asset/AssetDatabase.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/platform/DataDirectory.h"
#include "engine/platform/FramePacer.h"
#include "engine/platform/LogFile.h"
#include "engine/platform/PlatformEvents.h"
#include "engine/platform/SettingsStore.h"
#include "engine/platform/TextResources.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/scene/SceneManager.h"
#include "engine/services/Adverts.h"
#include "engine/services/Analytics.h"
#include "engine/services/LocalAdProvider.h"
#include "engine/services/LocalReviewProvider.h"
#include "engine/services/Review.h"
#include "engine/ui/PausedLabel.h"
#include "engine/ui/TouchControls.h"
#include "game/data/DB.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iomanip>
#include <iostream>
#include <string_view>
#include <vector>

namespace {

// The first scene: it loads the progress and goes on to the saved level.
constexpr const char* kStartScene = "loading";
// Headless runs advance by this frame time, as fast as the machine allows.
constexpr float kHeadlessFrameSeconds = 1.0f / 60.0f;
// A frame that took longer (a stall, a debugger) counts as this long, so the world never leaps.
constexpr float kLongestFrameSeconds = 0.1f;
// The local services' pictures: the house advert's card and the review panel.
constexpr const char* kHouseAdvertCard = "Assets/Prefabs/HouseAdvert.json";
constexpr const char* kReviewPanel = "Assets/Prefabs/ReviewPanel.json";

// The advert mode: the flag, else $ZORVEK_ADS, else on.
std::string adsMode(const app::AppOptions& options) {
    if (options.ads) return *options.ads;
    const char* env = std::getenv("ZORVEK_ADS");
    if (!env || !*env) return "on";
    if (app::AppOptions::isAdsMode(env)) return env;
    engine::Log::write("ZORVEK_ADS='", env, "' is not one of on, off, nofill, failshow, noreward; adverts are on");
    return "on";
}

bool analyticsOn(const app::AppOptions& options) {
    if (options.noAnalytics) return false;
    const char* env = std::getenv("ZORVEK_ANALYTICS");
    return !(env && std::string_view(env) == "off");
}

// Analytics into the data folder, house adverts and the local review flow: nothing needs a network
// and nothing leaves the machine.
void installServices(engine::World& world, const app::AppOptions& options, const std::filesystem::path& dataDir) {
    if (analyticsOn(options))
        engine::Analytics::use(std::make_unique<engine::LocalAnalytics>(dataDir / engine::LocalAnalytics::kFileName));
    const std::string mode = adsMode(options);
    if (mode != "off") {
        engine::LocalAdProvider::Settings ads;
        ads.cardPrefab = kHouseAdvertCard;
        ads.behaviour = engine::LocalAdProvider::behaviourNamed(mode == "on" ? "fill" : mode)
                            .value_or(engine::LocalAdProvider::Behaviour::Fill);
        engine::Adverts::of(world).setProvider(std::make_unique<engine::LocalAdProvider>(ads));
    }
    engine::Review::of(world).setProvider(std::make_unique<engine::LocalReviewProvider>(kReviewPanel));
}

// While paused the window is drawn again this often (it may have been covered or resized).
constexpr int kPausedRedrawMs = 100;

// The folder a screenshot goes into must be there already: the game makes no folders the player
// did not ask for. The message when it is not, empty when it is.
std::string screenshotFolderProblem(const std::string& file) {
    const std::filesystem::path p(file);
    const std::filesystem::path folder = p.has_parent_path() ? p.parent_path() : std::filesystem::path(".");
    std::error_code ec;
    if (std::filesystem::is_directory(folder, ec)) return {};
    return "cannot write " + file + ": the folder " + folder.string() + " does not exist";
}

int run(const app::AppOptions& options) {
    if (!options.screenshot.empty()) {
        if (std::string problem = screenshotFolderProblem(options.screenshot); !problem.empty()) {
            std::cerr << "zorvek: " << problem << "\n";
            return 1;
        }
    }
    std::filesystem::path dataDir = engine::DataDirectory::resolve(options.dataDir);
    auto logFile = engine::LogFile::open(dataDir);

    if (const char* assets = std::getenv("ZORVEK_ASSETS"); assets && *assets) {
        engine::AssetDatabase::instance().setRoot(assets);
        engine::TextResources::setAssetsRoot(assets);
    }
    // The player's progress: one settings store in the data folder, for the whole run.
    Assets::Data::DB::useStore(
        std::make_shared<engine::SettingsStore>(dataDir / engine::SettingsStore::kFileName));
    uint64_t seed = options.seed
                        ? *options.seed
                        : static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    engine::Random::global().seed(seed);

    app::registerAllTypes();
    engine::TouchControls::keepShown = options.touchControlsShown;

    if (options.headless && !std::getenv("ALSOFT_DRIVERS")) {
        // Headless runs play through OpenAL Soft's silent driver: sound keeps its timing, nobody hears it.
        setenv("ALSOFT_DRIVERS", "null", 0);
    }

    engine::Window::Settings ws;
    ws.width = options.width;
    ws.height = options.height;
    ws.headless = options.headless;
    // Scripted runs (a fixed number of frames) never wait for the display.
    ws.vsync = !options.frames && !options.benchFrames;
    engine::Window window(ws);
    if (!options.headless && window.noDisplay()) {
        std::cerr << "zorvek: no display: run under a desktop, xvfb-run, or with --headless\n";
        return 1;
    }
    if (!options.headless && window.headless()) {
        std::cerr << "zorvek: no window could be opened (the log says why).\n"
                     "  without a display, run:  zorvek --headless ...   or   xvfb-run -a zorvek ...\n";
        return 1;
    }
    // Game controllers plugged in now or later steer the bird (headless runs have no player).
    if (!options.headless) engine::Input::startControllers();

    engine::World world;
    auto& events = world.system<engine::PlatformEvents>();
    events.setWindow(&window);
    auto& renderer = world.system<engine::Renderer>();
    renderer.setWindow(&window);
    app::useScenerySurfaces(world);
    auto& audio = world.system<engine::AudioSystem>();

    installServices(world, options, dataDir);

    auto& scenes = world.system<engine::SceneManager>();
    const std::string scene = options.scene.empty() ? kStartScene : options.scene;
    // A refused scene has said why in the log (and so on stderr) already.
    if (!scenes.loadNow(world, scene)) return 1;

    using Clock = std::chrono::steady_clock;
    const bool fixedFrames = options.headless || options.frames || options.benchFrames;
    const long lastFrame =
        options.benchFrames ? *options.benchFrames : (options.frames ? *options.frames : 0);
    // Played in a window, the game draws no more frames than anyone can see (vsync may be off or
    // ignored); headless and scripted runs go as fast as they can.
    engine::FramePacer pacer(fixedFrames ? 0 : options.fps);
    engine::PausedLabel pausedLabel;
    std::vector<double> frameMs;
    if (options.benchFrames) frameMs.reserve(static_cast<size_t>(*options.benchFrames));
    auto last = Clock::now();
    long frame = 0;
    while (!window.quitRequested() && !events.quitRequested()) {
        if (window.paused()) {
            // The world stands still (no frame, no clock, no physics); the last picture stays on
            // screen under the label, so the window is never black.
            if (!window.minimised()) {
                renderer.addUiPass(&pausedLabel);
                renderer.render(world);
                renderer.removeUiPass(&pausedLabel);
                window.swap();
            }
            events.waitAndPump(kPausedRedrawMs);
            last = Clock::now();
            continue;
        }
        auto now = Clock::now();
        float dt = fixedFrames
                       ? kHeadlessFrameSeconds
                       : std::min(std::chrono::duration<float>(now - last).count(), kLongestFrameSeconds);
        last = now;
        if (!options.screenshot.empty() && frame == lastFrame - 1)
            renderer.captureNextFrame(options.screenshot);
        if (engine::Camera* cam = renderer.activeCamera())
            audio.setListenerPose(cam->viewPosition(), cam->viewRotation());
        world.frame(dt);
        if (!window.headless()) window.swap();
        if (options.benchFrames)
            frameMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - now).count());
        ++frame;
        if (!options.screenshot.empty() && frame == lastFrame && !renderer.captureError().empty()) {
            // The message is in the log and on stderr already.
            engine::Log::info("Quit after ", frame, " frames: the screenshot was not written");
            return 1;
        }
        if (lastFrame && frame >= lastFrame) break;
        pacer.wait();
    }
    engine::Log::info("Quit after ", frame, " frames, ", std::fixed, std::setprecision(1),
                      engine::Log::secondsSinceStart(), " s");

    if (!frameMs.empty()) {
        std::sort(frameMs.begin(), frameMs.end());
        auto at = [&](double q) {
            return frameMs[std::min(frameMs.size() - 1,
                                    static_cast<size_t>(q * static_cast<double>(frameMs.size())))];
        };
        std::cout << std::fixed << std::setprecision(2) << "frames " << frameMs.size() << "  median "
                  << at(0.5) << " ms  p99 " << at(0.99) << " ms  max " << frameMs.back() << " ms\n";
    }
    engine::Analytics::use(nullptr);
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
