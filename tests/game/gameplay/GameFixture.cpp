/*
 * Builds the level that the game tests run against and wires the controller to it by hand, in
 * place of a loaded scene. The constructor creates the objects and fills the controller's fields;
 * a test then adds houses, may drop the adverts, and calls start(), which adds the bird and runs
 * the world. From there startGame() and runUntilHandOff() drive a whole game, while the small
 * query methods read back what the controller did to the objects, texts and sound log. The
 * destructor puts back the clock function and the time scale.
 */
#include "tests/game/gameplay/GameFixture.h"

#include "engine/core/Object.h"
#include "engine/physics/BoxCollider.h"
#include "engine/platform/LocalClock.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/render/MeshRenderer.h"
#include "engine/scene/SceneLoader.h"
#include "engine/services/AdvertEvents.h"
#include "engine/services/Adverts.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "game/gameplay/messageScript.h"
#include "game/menus/menuScript.h"

#include <algorithm>

namespace gameplaytest {

using engine::Object;
using engine::Vector3;

size_t SoundCalls::count(const std::string& op) const {
    return static_cast<size_t>(std::count(calls.begin(), calls.end(), op));
}

void SoundCalls::describe(engine::Fields& f) {
    // The lambda copies the pointer `op`, not the text. That holds after the loop because the
    // names are string literals, which live as long as the program.
    for (const char* op : {"PlayPickup", "PlayDelivered", "PlayCheer"})
        f.method(op, [this, op] { calls.emplace_back(op); });
}

namespace {
engine::Text* textObject(engine::World& world, const std::string& name, bool active) {
    Object* o = world.create(name);
    o->setActive(active);
    return o->add<engine::Text>();
}
} // namespace

// `game` is a reference into `w`, so `w` must stay declared before it in the class: members are
// initialised in declaration order.
GameFixture::GameFixture() : game(*w.perch) {
    engine::TypeRegistry::instance().addComponent<SoundCalls>("SoundCalls");
    engine::UiSystem::of(w.world).setScreenSize({1920, 1080});
    w.staticBox("Ground", {0, -0.5f, 0}, {2000, 1, 2000});
    town = w.world.create("Town");

    templates = w.world.create("Templates");
    // Switched off before the prefabs are created below it, so the templates are never active in
    // the hierarchy.
    templates->setActive(false);
    messageTemplate =
        engine::SceneLoader::instantiatePrefab(w.world, "Assets/Prefabs/Message.json", templates);
    landingTemplate =
        engine::SceneLoader::instantiatePrefab(w.world, "Assets/Prefabs/LandingSpot.json", templates);

    simTime = textObject(w.world, "Time", true);
    scoreText = textObject(w.world, "Score", true);
    gameOverText = textObject(w.world, "GameOver", false);
    popupText = textObject(w.world, "Popup", false);
    timeText = textObject(w.world, "TimeBonus", false);
    rewardPanel = w.world.create("RewardPanel");
    rewardPanel->setActive(false);

    menuPanel = w.world.create("Menu");
    menuPanel->setActive(false);
    menu = w.world.create("Results")->add<game::menuScript>();
    menu->ps = &game;
    menu->menu = menuPanel;
    sound = w.world.create("Sound")->add<SoundCalls>();

    camera = w.world.create("Camera");
    camera->setPosition({0, 3, -24});
    camera->setRotation(engine::Quaternion::euler(10, 0, 0));
    arrow = w.world.create("Arrow");
    arrow->setActive(false);
    arrow->setPosition({0, 1, -20});

    game.message = messageTemplate;
    game.Landing = landingTemplate;
    game.parents = {engine::Ref<Object>(town)};
    game.NameContains = {"House"};
    game.PlacementOffset = {0, 1, 0};
    game.simTime = simTime;
    game.scoreText = scoreText;
    game.gameOverText = gameOverText;
    game.popupText = popupText;
    game.timeText = timeText;
    game.RewardPanel = rewardPanel;
    game.gameCam = camera;
    game.Arrow = arrow;
    game.MenuScript = menu;
    game.ss = sound;

    // The advert events bound to the controller as a level scene binds them.
    // (Hidden while its fields are set: it begins to listen when it is enabled.)
    Object* adverts = w.world.create("Adverts");
    adverts->setActive(false);
    adEvents = adverts->add<engine::AdvertEvents>();
    adEvents->placement = game::perchScript::kRewardPlacement;
    adEvents->onLoaded = {{&game, "RewardAdLoaded"}};
    adEvents->onCompleted = {{&game, "RewardedTime"}};
    adEvents->onSkipped = {{&game, "DontWatchAd"}};
    adEvents->onShowFailed = {{&game, "DontWatchAd"}};
    adverts->setActive(true);
    engine::LocalAdProvider::Settings s;
    s.loadSeconds = 0.1f;
    s.cardPrefab = "Assets/Prefabs/HouseAdvert.json";
    auto provider = std::make_unique<engine::LocalAdProvider>(s);
    // The plain pointer is taken before the move, since `provider` is empty afterwards. Ownership
    // goes to the advert service; `ads` only borrows.
    ads = provider.get();
    engine::Adverts::of(w.world).setProvider(std::move(provider));
}

GameFixture::~GameFixture() {
    // The clock function is static and outlives the fixture, so a test that replaced it would
    // otherwise pass its fake time on to the next one.
    game::perchScript::localNow = [] { return engine::LocalClock::now(); };
    w.world.time().timeScale = 1.0f;
}

Object* GameFixture::house(const std::string& name, float x, float z, float roofY, float width) {
    Object* o = w.world.create(name, town);
    // The box is centred on its position, so half the height puts its foot on the ground's top at
    // y = 0: a roof at 10 gives a centre at 5 and a box from 0 to 10.
    o->setPosition({x, roofY / 2, z});
    o->setLocalScale({width, roofY, width});
    o->add<engine::MeshRenderer>()->setMesh("Box");
    o->add<engine::BoxCollider>();
    return o;
}

void GameFixture::houses(int count) {
    for (int i = 0; i < count; ++i)
        house("House" + std::to_string(i), 30.0f * static_cast<float>(i), 0.0f);
}

void GameFixture::start() {
    Object* bird = w.addPrefabBird({0, 0.2f, -20});
    // Set before settle() runs the first frames, so that the controller has its bird by then.
    game.bird = bird;
    w.settle();
}

void GameFixture::noAdverts() {
    engine::Adverts::of(w.world).setProvider(nullptr);
    // Cleared along with the provider it was borrowed from, so tests can't follow it afterwards.
    ads = nullptr;
}

void GameFixture::startGame() {
    game.RestartScene();
    game.GetStarted();
}

bool GameFixture::runUntilHandOff(float limit) {
    // Compares with the count on entry, so a hand-off from an earlier game in the same test
    // doesn't end the wait. The default limit of 200 s leaves ample room for a 90 s game and the 3
    // s after it.
    const int before = menu->gamesOver();
    for (float t = 0; t < limit; t += w.fixedStep()) {
        w.step();
        if (menu->gamesOver() > before) return true;
    }
    return false;
}

int GameFixture::liveChildren(const std::string& name) const {
    int n = 0;
    for (const Object* c : game.object()->children())
        n += !c->isDestroyed() && c->name() == name;
    return n;
}

std::vector<int> GameFixture::batchStars() const {
    std::vector<int> stars;
    for (const auto& m : game.messages())
        if (const Object* o = m.get(); o && !o->isDestroyed())
            stars.push_back(o->get<game::messageScript>()->stars);
    return stars;
}

const std::string& GameFixture::text(const engine::Text* t) const {
    return t->text;
}

bool GameFixture::shown(const engine::Text* t) const {
    return t->object()->activeInHierarchy();
}

} // namespace gameplaytest
