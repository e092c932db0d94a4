/*
 * Drives a whole game for the menu tests: it builds a sandbox flight around a scene, plugs in the
 * advert and review providers the options ask for, and steps frames while keys and taps go in.
 * Every start passes through start(), which destroys the running scene before building the next,
 * so references got from menu(), game() or object() have to be fetched again afterwards. The
 * progress member outlives the scenes, and that is how a test sees what a later launch reads from
 * the store. The virtual controller at the end holds its own SDL device and needs a LevelWorld
 * just to let time pass.
 */
#include "tests/game/menus/LevelWorld.h"

#include "engine/core/Object.h"
#include "engine/input/Input.h"
#include "engine/scene/SceneManager.h"
#include "engine/services/Adverts.h"
#include "engine/services/Analytics.h"
#include "engine/services/LocalReviewProvider.h"
#include "engine/services/Review.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "game/gameplay/perchScript.h"
#include "game/menus/levelbuttonScript.h"
#include "game/menus/menuScript.h"
#include "game/menus/optionMenuScript.h"
#include "game/menus/pauseScript.h"

#include <SDL.h>
#include <nlohmann/json.hpp>

#include <fstream>
#include <stdexcept>

namespace menutest {

namespace {
constexpr float kFrame = inputtest::SandboxFlight::kFrameSeconds;
}

LevelWorld::LevelWorld() : LevelWorld(Options{}) {}

LevelWorld::LevelWorld(Options options) : options_(options) {
    // Set before any scene exists, so that what the first launch logs is already in the file
    // levelsPlayed() reads.
    engine::Analytics::use(
        std::make_unique<engine::LocalAnalytics>(progress.dir().path() / "analytics.jsonl"));
}

LevelWorld::~LevelWorld() {
    // The scene goes while its analytics are still in place; clearing them afterwards keeps a
    // later test from writing into this test's folder.
    scene.reset();
    engine::Analytics::use(nullptr);
}

void LevelWorld::start(const std::string& sceneName) {
    // Assigning the new scene alone would build it while the old one still lives; the reset keeps
    // the two apart.
    scene.reset();
    scene = options_.width > 0
                ? std::make_unique<inputtest::SandboxFlight>(options_.width, options_.height, sceneName)
                : std::make_unique<inputtest::SandboxFlight>(sceneName);
    if (!scene->loaded()) throw std::runtime_error(scene->error());
    // Borrowed pointers into the previous world's providers are dropped before new ones are taken.
    ads_ = nullptr;
    review_ = nullptr;
    if (options_.adverts) {
        engine::LocalAdProvider::Settings s;
        s.cardPrefab = "Assets/Prefabs/HouseAdvert.json";
        s.behaviour = *options_.adverts;
        auto provider = std::make_unique<engine::LocalAdProvider>(s);
        // Taken before the move, because the advert service owns the provider from then on.
        ads_ = provider.get();
        engine::Adverts::of(scene->world).setProvider(std::move(provider));
    }
    // A factory wins over the review flag, is called anew at each start, and leaves review() null.
    if (options_.makeReview) {
        engine::Review::of(scene->world).setProvider(options_.makeReview());
    } else if (options_.review) {
        auto provider = std::make_unique<engine::LocalReviewProvider>("Assets/Prefabs/ReviewPanel.json");
        review_ = provider.get();
        engine::Review::of(scene->world).setProvider(std::move(provider));
    }
}

void LevelWorld::launch() {
    start("loading");
    // The loading scene's first frame asks for the level, which loads at the end of that frame.
    scene->run(kFrame);
    if (currentScene() == "loading") throw std::runtime_error("the loading scene went nowhere");
    scene->run(kFrame);
}

void LevelWorld::open(const std::string& sceneName) {
    start(sceneName);
    scene->run(kFrame);
}

void LevelWorld::relaunch() {
    // No component of the old game is alive while the stored data and DB start over.
    scene.reset();
    progress.relaunch();
    launch();
}

void LevelWorld::run(float seconds) {
    scene->run(seconds);
}

bool LevelWorld::runUntil(const std::function<bool()>& done, float seconds) {
    // The condition is tested after each frame, not before the first, so one that already holds
    // still costs a frame. With 1 s there are about 60 tries; with 0 s there are none and the
    // answer is false.
    for (float t = 0; t < seconds; t += kFrame) {
        scene->run(kFrame);
        if (done()) return true;
    }
    return false;
}

void LevelWorld::key(const std::string& name, float after) {
    scene->press(name);
    // The frame between press and release is what lets the game see the key down.
    scene->run(kFrame);
    scene->release(name);
    scene->run(after);
}

void LevelWorld::tap(const engine::Object& o) {
    engine::UiSystem& ui = engine::UiSystem::of(scene->world);
    const engine::UiSystem::Rect r = ui.rectOf(o);
    // Aims at the middle of the rectangle: x 100 and width 40 give 120. The press goes to a point,
    // so something lying over the object can take it instead.
    const engine::Vector2 at{r.x + r.width / 2, r.y + r.height / 2};
    ui.pointerDown(0, at);
    scene->run(kFrame);
    ui.pointerUp(0, at);
    scene->run(kFrame);
}

bool LevelWorld::endTheGame() {
    const int before = menu().gamesOver();
    // The clock runs from the first flap press; a game that never had one starts it here.
    game().GetStarted();
    // One frame as long as the time left, then the three seconds to the hand-off.
    scene->world.frame(game().timeLeft() + 0.1f);
    // Compared with the count at entry, so it works for later games of a scene too. 3.5 s leaves
    // half a second of slack over the hand-off.
    return runUntil([&] { return menu().gamesOver() > before; }, 3.5f);
}

const std::string& LevelWorld::currentScene() const {
    return scene->world.system<engine::SceneManager>().currentScene();
}

engine::Object& LevelWorld::object(const std::string& path) const {
    // "Menu/MainPanel/Levels" becomes findObject("Menu") and then find("MainPanel/Levels").
    // Without a slash, npos makes substr return the whole name and the root itself is the answer.
    const size_t slash = path.find('/');
    engine::Object* root = scene->world.findObject(path.substr(0, slash));
    engine::Object* o = root && slash != std::string::npos ? root->find(path.substr(slash + 1)) : root;
    if (!o) throw std::runtime_error("no object " + path + " in scene " + currentScene());
    return *o;
}

// Looked up on each call, so it follows scene changes. The object must carry the component, as the
// pointer is dereferenced as it comes.
game::menuScript& LevelWorld::menu() const {
    return *object("Menu").get<game::menuScript>();
}

game::perchScript& LevelWorld::game() const {
    return *object("Game").get<game::perchScript>();
}

game::pauseScript& LevelWorld::pause() const {
    return *object("Pause").get<game::pauseScript>();
}

game::optionMenuScript& LevelWorld::options() const {
    return *object("Menu/OptionsPanel").get<game::optionMenuScript>();
}

game::levelbuttonScript& LevelWorld::levelButton(int level) const {
    return *object("Menu/LevelSelectPanel/Level" + std::to_string(level)).get<game::levelbuttonScript>();
}

engine::Text& LevelWorld::text(const std::string& path) const {
    return *object(path).get<engine::Text>();
}

bool LevelWorld::shown(const std::string& path) const {
    return object(path).activeInHierarchy();
}

// An object without a Button gives false; a path that leads nowhere throws from object().
bool LevelWorld::pressable(const std::string& path) const {
    const engine::Button* b = object(path).get<engine::Button>();
    return b && b->interactable && b->isActiveAndEnabled();
}

// Each line of the file is one JSON event. The file is read from its start, so launches and games
// of this LevelWorld add up in the order they were logged.
std::vector<std::string> LevelWorld::levelsPlayed() const {
    std::vector<std::string> out;
    std::ifstream in(progress.dir().path() / "analytics.jsonl");
    for (std::string line; std::getline(in, line);) {
        const auto j = nlohmann::json::parse(line);
        if (j["name"] == "Level_Played") out.push_back(j["params"]["Level"].get<std::string>());
    }
    return out;
}

VirtualPad::VirtualPad() {
    // SDL by default ignores joystick input while the program's windows lack focus, as an
    // offscreen window may.
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    if (!engine::Input::startControllers()) return;
    index_ = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                       SDL_CONTROLLER_BUTTON_MAX, 0);
    if (index_ < 0) return;
    pad_ = SDL_JoystickOpen(index_);
    if (!pad_) return;
    // A trigger rests at the low end of its axis; left at 0 it would read as half pulled.
    SDL_JoystickSetVirtualAxis(pad_, SDL_CONTROLLER_AXIS_TRIGGERLEFT, -32768);
    SDL_JoystickSetVirtualAxis(pad_, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, -32768);
}

VirtualPad::~VirtualPad() {
    // The handle is closed before its device is detached, and both before the subsystem shuts
    // down.
    if (pad_) SDL_JoystickClose(pad_);
    if (index_ >= 0) SDL_JoystickDetachVirtual(index_);
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
}

// Changes the state of the virtual device only; frames have to run before the game can react. It
// has an effect only when ok() holds.
void VirtualPad::hold(int button, bool down) {
    SDL_JoystickSetVirtualButton(pad_, button, down ? SDL_PRESSED : SDL_RELEASED);
}

void VirtualPad::press(LevelWorld& w, int button, float after) {
    hold(button, true);
    w.run(0.1f);
    hold(button, false);
    w.run(after);
}

} // namespace menutest
