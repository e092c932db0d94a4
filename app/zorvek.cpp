// The game's executable: reads the command line, opens the player's data folder and the log,
// loads the start scene and runs the frame loop until the player quits (or --frames runs out).
#include "app/AppOptions.h"
#include "app/Registration.h"
#include "app/ScenerySurfaces.h"
#include "app/UnseenGame.h"
#include "engine/asset/AssetDatabase.h"
#include "engine/audio/AudioSystem.h"
#include "engine/audio/ClipCache.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/platform/DataDirectory.h"
#include "engine/platform/FolderLock.h"
#include "engine/platform/FramePacer.h"
#include "engine/platform/LogFile.h"
#include "engine/platform/MainLoop.h"
#include "engine/platform/PageConsole.h"
#include "engine/platform/PlatformEvents.h"
#include "engine/platform/SettingsStore.h"
#include "engine/platform/TextResources.h"
#include "engine/platform/Window.h"
#include "engine/render/Camera.h"
#include "engine/render/GlProgram.h"
#include "engine/render/Renderer.h"
#include "engine/scene/SceneManager.h"
#include "engine/services/Adverts.h"
#include "engine/services/Analytics.h"
#include "engine/services/LocalAdProvider.h"
#include "engine/services/LocalReviewProvider.h"
#include "engine/services/Review.h"
#include "engine/ui/Font.h"
#include "engine/ui/PausedLabel.h"
#include "engine/ui/TouchControls.h"
#include "game/autopilot/Autopilot.h"
#include "game/autopilot/GameWatch.h"
#include "game/autopilot/Replay.h"
#include "game/data/DB.h"
#include "game/gameplay/perchScript.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iomanip>
#include <iostream>
#include <memory>
#include <optional>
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
    engine::Log::write("ZORVEK_ADS='", env,
                       "' is not one of on, off, nofill, failshow, noreward; adverts are on");
    return "on";
}

bool analyticsOn(const app::AppOptions& options) {
    // Autopilot games and replays leave no analytics behind unless they keep the progress too.
    if (options.noAnalytics || ((options.autopilot || !options.replay.empty()) && !options.save))
        return false;
    const char* env = std::getenv("ZORVEK_ANALYTICS");
    return !(env && std::string_view(env) == "off");
}

// Analytics into the data folder, house adverts and the local review flow: nothing needs a network
// and nothing leaves the machine.
void installServices(engine::World& world, const app::AppOptions& options,
                     const std::filesystem::path& dataDir) {
    if (analyticsOn(options))
        engine::Analytics::use(
            std::make_unique<engine::LocalAnalytics>(dataDir / engine::LocalAnalytics::kFileName));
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

// The demo starts the next game this long after one ends (the menu has taken it back by then).
constexpr float kDemoNextGameSeconds = 5.0f;

// The world's systems on the window, the services, and the scene.
bool openScene(engine::World& world, engine::Window& window, const app::AppOptions& options,
               const std::filesystem::path& dataDir, const std::string& scene) {
    world.system<engine::PlatformEvents>().setWindow(&window);
    world.system<engine::Renderer>().setWindow(&window);
    world.system<engine::Renderer>().setShadowQuality(
        engine::parseShadowQuality(options.shadows).value_or(engine::ShadowQuality::Auto));
    app::useScenerySurfaces(world);
    // A headless run is heard by nobody: without --sound it opens no device and makes no clip.
    // Its game goes exactly the same way (nothing the game decides depends on sound).
    if (options.headless && !options.sound && !world.findSystem<engine::AudioSystem>())
        world.addSystem(std::make_unique<engine::AudioSystem>(
            engine::AudioSystem::Settings{engine::AudioSystem::Output::None}));
    world.system<engine::AudioSystem>();
    installServices(world, options, dataDir);
    return world.system<engine::SceneManager>().loadNow(world, scene);
}

// The loading scene hands over to the player's level at the end of its first frame: the autopilot
// plays that level. Returns the scene it ended in.
std::string enterLevel(engine::World& world) {
    auto& scenes = world.system<engine::SceneManager>();
    for (int i = 0; i < 3 && scenes.currentScene() == kStartScene; ++i)
        world.frame(kHeadlessFrameSeconds);
    return scenes.currentScene();
}

// A headless game's start: the seed, progress of its own unless the player's is kept, the scene,
// and the level the loading scene hands over. False when the scene was refused (the log said why).
bool startHeadlessGame(engine::World& world, const app::AppOptions& options, engine::Window& window,
                       const std::filesystem::path& dataDir, const std::string& scene, uint64_t seed,
                       std::string& level) {
    engine::Random::global().seed(seed);
    if (!options.save) Assets::Data::DB::useStore(std::make_shared<engine::SettingsStore>());
    // The progress as stored (a level named on the command line is not entered through the
    // loading scene, which reads it): nothing an earlier game collected is gone from this one.
    Assets::Data::DB::Load();
    // Nothing an earlier game changed in the shared assets (the input values, for one) carries over.
    engine::AssetDatabase::instance().clear();
    if (!openScene(world, window, options, dataDir, scene)) return false;
    level = enterLevel(world);
    return true;
}

// Headless games by the autopilot, each in a fresh world with its own seed, as fast as the machine
// allows: one JSON line a game and a summary line on stdout. With --record the game's replay is
// written too.
int playAutopilotGames(const app::AppOptions& options, engine::Window& window,
                       const std::filesystem::path& dataDir, const std::string& scene, uint64_t firstSeed) {
    using Clock = std::chrono::steady_clock;
    std::vector<int> deliveries;
    long total = 0, totalScore = 0, crashes = 0;
    double sim = 0, wall = 0;
    std::string played = scene; // the level the games were in (the loading scene hands one over)
    for (long g = 0; g < options.games; ++g) {
        const uint64_t seed = firstSeed + static_cast<uint64_t>(g);
        const auto began = Clock::now();
        game::AutopilotReport report;
        std::string level;
        game::Replay replay;
        {
            engine::World world;
            if (!startHeadlessGame(world, options, window, dataDir, scene, seed, level)) return 1;
            app::leaveUnseen(world);
            game::Autopilot pilot(world);
            if (pilot.finished()) {
                std::cerr << "zorvek: the scene " << scene
                          << " has no timed game for the autopilot to play\n";
                return 1;
            }
            std::optional<game::ReplayRecorder> recorder;
            if (!options.record.empty()) {
                recorder.emplace(world, replay);
                pilot.setKeySink([&recorder](const SDL_Event& e) { recorder->toInput(e); });
            }
            while (!pilot.finished()) {
                pilot.beforeFrame(kHeadlessFrameSeconds);
                if (recorder) recorder->beforeFrame();
                world.frame(kHeadlessFrameSeconds);
            }
            report = pilot.report();
            // With --save the game runs on until the results screen has taken the score (it
            // hands over a few seconds after the clock), as a player's game does: that is when
            // the progress is stored.
            if (options.save)
                for (float t = 0; t < game::perchScript::kHandOffSeconds + 1.0f; t += kHeadlessFrameSeconds)
                    world.frame(kHeadlessFrameSeconds);
        }
        report.level = played = level;
        report.seed = seed;
        report.wallSeconds = std::chrono::duration<double>(Clock::now() - began).count();
        if (!options.record.empty()) {
            replay.gameVersion = ZORVEK_VERSION;
            replay.scene = scene;
            replay.seed = seed;
            replay.frameSeconds = kHeadlessFrameSeconds;
            replay.result = report.json(false);
            if (std::string error; !replay.save(options.record, error)) {
                std::cerr << "zorvek: " << error << "\n";
                return 1;
            }
        }
        std::cout << report.json() << std::endl;
        deliveries.push_back(report.deliveries);
        total += report.deliveries;
        totalScore += report.score;
        crashes += report.crashes;
        sim += report.simulatedSeconds;
        wall += report.wallSeconds;
    }
    std::sort(deliveries.begin(), deliveries.end());
    std::cout << std::fixed << std::setprecision(3) << "{\"summary\":true,\"level\":\"" << played
              << "\",\"games\":" << options.games << ",\"deliveries\":" << total
              << ",\"median_deliveries\":" << deliveries[deliveries.size() / 2]
              << ",\"min_deliveries\":" << deliveries.front() << ",\"score\":" << totalScore
              << ",\"crashes\":" << crashes << ",\"sim_seconds\":" << sim << ",\"wall_seconds\":" << wall
              << ",\"speedup\":" << (wall > 0 ? sim / wall : 0.0) << "}" << std::endl;
    engine::Analytics::use(nullptr);
    return 0;
}

// A recorded game played back headless: its JSON line, as the recording printed it. A replay that
// went another way than its recording says so on stderr (exit 3).
int playReplay(const app::AppOptions& options, engine::Window& window, const std::filesystem::path& dataDir) {
    using Clock = std::chrono::steady_clock;
    std::string error;
    const std::optional<game::Replay> replay = game::Replay::load(options.replay, ZORVEK_VERSION, error);
    if (!replay) {
        std::cerr << "zorvek: " << error << "\n";
        return 1;
    }
    const auto began = Clock::now();
    game::AutopilotReport report;
    std::string level;
    {
        engine::World world;
        if (!startHeadlessGame(world, options, window, dataDir, replay->scene, replay->seed, level)) {
            std::cerr << "zorvek: cannot replay " << options.replay << ": its scene " << replay->scene
                      << " does not load\n";
            return 1;
        }
        app::leaveUnseen(world);
        game::GameWatch watch(world);
        game::ReplayPlayer player(world, *replay);
        while (!player.done()) {
            watch.beforeFrame(replay->frameSeconds);
            player.beforeFrame();
            world.frame(replay->frameSeconds);
        }
        report = watch.report();
    }
    report.level = level;
    report.seed = replay->seed;
    report.wallSeconds = std::chrono::duration<double>(Clock::now() - began).count();
    std::cout << report.json() << std::endl;
    engine::Analytics::use(nullptr);
    if (report.json(false) != replay->result) {
        std::cerr << "zorvek: the replay went another way than its recording, which came to\n  "
                  << replay->result << "\n";
        return 3;
    }
    return 0;
}

// noexcept: in a browser the main loop keeps running on this function's stack frame (and main's)
// after MainLoop::run has left them by a page exception; a call that may throw would be wrapped in
// a handler that hands that stack back, and the frames' locals would be overwritten. An exception
// out of here ends the game either way.
int run(const app::AppOptions& options) noexcept {
    if (!options.screenshot.empty()) {
        if (std::string problem = screenshotFolderProblem(options.screenshot); !problem.empty()) {
            std::cerr << "zorvek: " << problem << "\n";
            return 1;
        }
    }
    std::filesystem::path dataDir = engine::DataDirectory::resolve(options.dataDir);
    // One copy of the game owns the data folder while it runs. Another copy that finds it taken
    // writes nothing there (not even its log) and keeps its progress in memory.
    const bool keepsNothing = (options.autopilot || !options.replay.empty()) && !options.save;
    std::optional<engine::FolderLock> folderLock;
    if (!keepsNothing) folderLock.emplace(dataDir);
    const bool secondCopy = folderLock && folderLock->heldElsewhere();
    std::unique_ptr<engine::LogFile> logFile;
    if (!secondCopy) logFile = engine::LogFile::open(dataDir);
        // The font's atlases are rasterised once and the shaders linked once: both are kept in the
        // data folder's cache. Not in a browser: its data folder is copied in from the page's storage
        // before the game starts, and megabytes of atlases there would delay every start instead
        // (and WebGL hands out no program binaries).
#ifndef __EMSCRIPTEN__
    if (!keepsNothing && !secondCopy) {
        engine::Font::setCacheFolder(dataDir / "cache");
        engine::GlProgram::setBinaryCacheFolder(dataDir / "cache");
    }
#endif
    engine::PageConsole::attach();

    if (const char* assets = std::getenv("ZORVEK_ASSETS"); assets && *assets) {
        engine::AssetDatabase::instance().setRoot(assets);
        engine::TextResources::setAssetsRoot(assets);
    }
    // The player's progress: one settings store in the data folder, for the whole run.
    // Autopilot games keep nothing of it unless asked to: their store lives in memory.
    if (keepsNothing) {
        Assets::Data::DB::useStore(std::make_shared<engine::SettingsStore>());
    } else if (secondCopy) {
        engine::Log::write(
            "Data folder ", dataDir.string(),
            " is in use by another copy of the game; this one keeps its progress in memory and "
            "saves nothing");
        Assets::Data::DB::useStore(
            engine::SettingsStore::inMemoryBecause("another copy of the game is running"));
    } else {
        Assets::Data::DB::useStore(
            std::make_shared<engine::SettingsStore>(dataDir / engine::SettingsStore::kFileName));
    }
    // Every scene load first looks whether the save file is still the one opened.
    engine::SceneManager::setBeforeLoad([] { Assets::Data::DB::CheckStore(); });
    uint64_t seed = options.seed
                        ? *options.seed
                        : static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count());
    engine::Random::global().seed(seed);

    app::registerAllTypes();
    engine::TouchControls::keepShown = options.touchControlsShown;

    if (options.headless && options.sound && !std::getenv("ALSOFT_DRIVERS")) {
        // Headless runs with sound play through OpenAL Soft's silent driver: sound keeps its timing,
        // nobody hears it.
        setenv("ALSOFT_DRIVERS", "null", 0);
    }
    // In a window nothing is synthesised on the way to the first frame: the clips are queued as
    // the scene loads and made after it, the ones asked to play first at the front.
    if (!options.headless) engine::ClipCache::instance().setDeferred(true);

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

    const std::string scene = options.scene.empty() ? kStartScene : options.scene;
    if (!options.replay.empty()) return playReplay(options, window, dataDir);
    if (options.autopilot && options.headless)
        return playAutopilotGames(options, window, dataDir, scene, seed);

    engine::World world;
    // A refused scene has said why in the log (and so on stderr) already.
    if (!openScene(world, window, options, dataDir, scene)) return 1;
    auto& events = world.system<engine::PlatformEvents>();
    auto& renderer = world.system<engine::Renderer>();
    auto& audio = world.system<engine::AudioSystem>();
    // The demo: the autopilot plays game after game until a key, a click or a touch.
    std::unique_ptr<game::Autopilot> autopilot;
    game::AnyPress anyPress;
    float afterGame = 0.0f;
    int demoGames = 1;
    if (options.autopilot) {
        enterLevel(world);
        autopilot = std::make_unique<game::Autopilot>(world);
        events.addListener(&anyPress);
    }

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
    int status = 0;
    // The end of a run: its length in the log, the frame figures of --bench-frames.
    auto finishRun = [&] {
        engine::Log::info("Quit after ", frame, " frames, ", std::fixed, std::setprecision(1),
                          engine::Log::secondsSinceStart(), " s");
        if (frameMs.empty()) return;
        std::sort(frameMs.begin(), frameMs.end());
        auto at = [&](double q) {
            return frameMs[std::min(frameMs.size() - 1,
                                    static_cast<size_t>(q * static_cast<double>(frameMs.size())))];
        };
        std::cout << std::fixed << std::setprecision(2) << "frames " << frameMs.size() << "  median "
                  << at(0.5) << " ms  p95 " << at(0.95) << " ms  p99 " << at(0.99) << " ms  max "
                  << frameMs.back() << " ms" << std::endl;
    };
    // One frame of the game; false when the run is over. In a browser the page calls it once per
    // animation frame and MainLoop::run never returns, so whatever a run ends with happens here.
    engine::MainLoop::run([&] {
        if (window.quitRequested() || events.quitRequested()) {
            finishRun();
            return false;
        }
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
            return true;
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
        if (autopilot) {
            if (anyPress.pressed) {
                finishRun();
                return false;
            }
            if (autopilot->finished() && (afterGame += dt) > kDemoNextGameSeconds) {
                autopilot = std::make_unique<game::Autopilot>(world);
                afterGame = 0.0f;
                engine::Log::info("Demo: game ", ++demoGames,
                                  " (the pilot closes the advert and presses PLAY)");
            }
            autopilot->beforeFrame(dt);
        }
        world.frame(dt);
        if (!window.headless()) window.swap();
        // The first frame is on screen: the clips are made from now on (a step a frame here
        // where there are no worker threads).
        auto& clips = engine::ClipCache::instance();
        if (clips.deferred() && !clips.started()) clips.start();
        clips.makeSome();
        if (options.benchFrames) {
            // The clock stops when the frame is drawn, not when its drawing was handed to the GPU.
            renderer.finish();
            frameMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - now).count());
        }
        ++frame;
        if (!options.screenshot.empty() && frame == lastFrame && !renderer.captureError().empty()) {
            // The message is in the log and on stderr already.
            engine::Log::info("Quit after ", frame, " frames: the screenshot was not written");
            status = 1;
            return false;
        }
        if (lastFrame && frame >= lastFrame) {
            finishRun();
            return false;
        }
        pacer.wait();
        return true;
    });
    if (autopilot) events.removeListener(&anyPress);
    engine::Analytics::use(nullptr);
    return status;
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
