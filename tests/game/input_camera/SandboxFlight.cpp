#include "tests/game/input_camera/SandboxFlight.h"

#include "engine/asset/AssetDatabase.h"
#include "engine/input/Input.h"
#include "engine/input/InputTypes.h"
#include "engine/platform/PlatformEvents.h"
#include "engine/render/Renderer.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/UiTypes.h"
#include "game/flight/BirdController.h"
#include "game/flight/BirdState.h"
#include "tests/game/input_camera/InjectedInput.h"
#include "tests/support/BirdTestWorld.h"

#include <cmath>
#include <cstdlib>

namespace inputtest {

namespace {

engine::Window::Settings windowed(int width, int height) {
    engine::Window::Settings s;
    s.width = width;
    s.height = height;
    s.title = "sandbox";
    // Without vsync a swap doesn't wait for the display, so a run takes no longer than its work
    // does.
    s.vsync = false;
    s.pauseWhenInactive = false;
    return s;
}

engine::Window::Settings headless() {
    engine::Window::Settings s;
    s.headless = true;
    return s;
}

} // namespace

SandboxFlight::SandboxFlight(int width, int height, const std::string& scene)
    : SandboxFlight(windowed(width, height), scene) {}

SandboxFlight::SandboxFlight(const std::string& scene) : SandboxFlight(headless(), scene) {
    engine::UiSystem::of(world).setScreenSize({1920, 1080});
}

SandboxFlight::SandboxFlight(const engine::Window::Settings& settings, const std::string& scene)
    : window(std::make_unique<engine::Window>(settings)) {
    testsupport::registerAllTypes();
    engine::registerUiTypes();
    engine::registerInputTypes();
    // Every run starts from the values in the files, not from what an earlier run left in them.
    auto& assets = engine::AssetDatabase::instance();
    previousAssetRoot_ = assets.root();
    assets.setRoot(ZORVEK_SOURCE_ASSETS);
    assets.clear();

    // Window and systems are in place before the scene loads, so its objects find them from the
    // start.
    world.system<engine::PlatformEvents>().setWindow(window.get());
    world.system<engine::Renderer>().setWindow(window.get());
    engine::Input::of(world);
    engine::UiSystem::of(world);
    auto& scenes = world.system<engine::SceneManager>();
    loaded_ = scenes.loadNow(world, scene);
    error_ = scenes.lastError();
}

SandboxFlight::~SandboxFlight() {
    engine::AssetDatabase::instance().clear();
    engine::AssetDatabase::instance().setRoot(previousAssetRoot_);
}

engine::Object* SandboxFlight::bird() const {
    return world.findObject("Bird");
}

game::BirdController* SandboxFlight::controller() const {
    engine::Object* b = bird();
    return b ? b->get<game::BirdController>() : nullptr;
}

engine::Object* SandboxFlight::camera() const {
    return world.findObject("Camera");
}

// Empty when there is no bird, no controller on it or no current state, so callers needn't check
// each step.
std::string_view SandboxFlight::state() const {
    const game::BirdController* c = controller();
    const game::BirdState* s = c ? c->currentState() : nullptr;
    return s ? s->toString() : std::string_view();
}

void SandboxFlight::press(const std::string& key) {
    injectKey(engine::Input::of(world), key, true);
}
void SandboxFlight::release(const std::string& key) {
    injectKey(engine::Input::of(world), key, false);
}

void SandboxFlight::run(float seconds) {
    // Rounds up to whole frames, less a small margin for float error: a quotient of 3.0000002
    // gives 3 frames, not 4, while 2.5 still gives 3 and zero seconds give none.
    const int frames = static_cast<int>(std::ceil(seconds / kFrameSeconds - 1e-3f));
    for (int i = 0; i < frames; ++i) {
        world.frame(kFrameSeconds);
        window->swap();
    }
}

engine::FrameCapture::Image SandboxFlight::draw() {
    world.frame(kFrameSeconds);
    // Read before the swap, because afterwards the back buffer's contents are no longer defined.
    engine::FrameCapture::Image image =
        engine::FrameCapture::read(window->drawableWidth(), window->drawableHeight());
    window->swap();
    return image;
}

void SandboxFlight::drawTo(const std::string& path) {
    // Asked for ahead of the frame, since the capture applies to the next one drawn.
    world.system<engine::Renderer>().captureNextFrame(path);
    world.frame(kFrameSeconds);
    window->swap();
}

} // namespace inputtest
