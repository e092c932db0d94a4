/*
 * Stores the chosen colour sets and worn set in a scratch settings store, then runs the game's
 * scenes on that store and drives them with taps and keys. The constructor writes and flushes the
 * store first, because a scene has to find its data there when it loads. The accessors look things
 * up in the running scene and dereference what they find, so a scene holding those objects must
 * have been opened before. Expected values come from the same shipped resource that the game
 * reads.
 */
#include "tests/game/menus/ColorSceneWorld.h"

#include "engine/asset/AssetDatabase.h"
#include "engine/platform/TextResources.h"
#include "engine/render/Material.h"
#include "engine/scene/SceneManager.h"
#include "engine/ui/UiSystem.h"
#include "game/data/RecordJson.h"
#include "game/menus/MenuNavigation.h"
#include "game/menus/birdColorSelectorScript.h"
#include "game/menus/colorsetButtonScript.h"
#include "game/menus/colorsetScript.h"

#include <cctype>
#include <stdexcept>

namespace menutest {

using Assets::Data::BirdColor;
using Assets::Data::RecordJson;
using Assets::Data::RecordList;

namespace {

// Throws instead of returning a null list, so the callers below may dereference the result at
// once.
RecordList<BirdColor> shippedSets() {
    RecordList<BirdColor> sets;
    std::string problem;
    const std::optional<std::string> text = engine::TextResources::load("birdcolors");
    // The last check catches text that reads without error but yields no list.
    if (!text || !RecordJson::read(*text, sets, problem) || !sets)
        throw std::runtime_error("the shipped colour sets cannot be read: " + problem);
    return sets;
}

template <class T> T* component(engine::World& world, const char* object) {
    engine::Object* o = world.findObject(object);
    return o ? o->get<T>() : nullptr;
}

} // namespace

std::string shippedSetsWithOpen(const std::set<int>& open) {
    RecordList<BirdColor> sets = shippedSets();
    // The flag is overwritten on every set, so the shipped flags don't matter: with {1, 3, 5}
    // open, set 2 becomes locked. Ids that no shipped set has are ignored.
    for (const auto& c : *sets)
        c->locked = !open.count(c->Id);
    return RecordJson::write(sets);
}

// An unknown id gives the JSON text null, not an empty string.
std::string shippedSet(int id) {
    const RecordList<BirdColor> sets = shippedSets();
    for (const auto& c : *sets)
        if (c->Id == id) return RecordJson::write(c);
    return "null";
}

std::string shippedColor(int id, const std::string& part) {
    const RecordList<BirdColor> sets = shippedSets();
    for (const auto& c : *sets)
        if (c->Id == id) {
            // Any name other than the first four is taken as the eye. A colour the set lacks comes
            // back as empty text.
            const std::optional<std::string>& t = part == "body"    ? c->body
                                                  : part == "belly" ? c->belly
                                                  : part == "beak"  ? c->beak
                                                  : part == "neck"  ? c->neck
                                                                    : c->eye;
            return t.value_or("");
        }
    return "";
}

std::shared_ptr<engine::Material> birdMaterial(const std::string& part) {
    std::string name = part == "eye" ? "Eye" : part;
    // Turns "body" into "Body", which names BirdBody.json. The cast is needed because toupper is
    // undefined for negative char values.
    name[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[0])));
    return engine::AssetDatabase::instance().load<engine::Material>("Assets/Data/Materials/Bird" + name +
                                                                    ".json");
}

// "none" can't equal a six-digit colour, so a missing material shows up as a failed comparison.
std::string colorOf(const std::shared_ptr<engine::Material>& m) {
    return m ? m->mainColor().toHex() : "none";
}

ColorSceneWorld::ColorSceneWorld(const std::optional<std::set<int>>& open, const std::string& chosen) {
    if (open) progress.store().setText("BirdColors", shippedSetsWithOpen(*open));
    if (!chosen.empty()) progress.store().setText("BirdColor", chosen);
    progress.store().flush();
}

// Members are destroyed in reverse order, so the scene goes while the log and the store still
// exist.
ColorSceneWorld::~ColorSceneWorld() = default;

void ColorSceneWorld::open(const std::string& name) {
    // The scene before goes first: it hands the asset database back as it found it.
    scene.reset();
    scene = std::make_unique<inputtest::SandboxFlight>(name);
    if (!scene->loaded()) throw std::runtime_error(scene->error());
    scene->run(inputtest::SandboxFlight::kFrameSeconds);
}

void ColorSceneWorld::openDrawn(int width, int height, const std::string& name) {
    // Without this, the assignment below would build the new scene first and destroy the old one
    // only afterwards.
    scene.reset();
    scene = std::make_unique<inputtest::SandboxFlight>(width, height, name);
    if (!scene->loaded()) throw std::runtime_error(scene->error());
    scene->run(inputtest::SandboxFlight::kFrameSeconds);
}

game::colorsetScript& ColorSceneWorld::controller() const {
    return *component<game::colorsetScript>(scene->world, "Colour sets");
}

std::vector<game::colorsetButtonScript*> ColorSceneWorld::buttons() const {
    std::vector<game::colorsetButtonScript*> out;
    for (const auto& b : controller().buttons())
        if (b.get()) out.push_back(b.get());
    return out;
}

// Null when the list has no button for the set, as for a locked one.
game::colorsetButtonScript* ColorSceneWorld::buttonFor(int id) const {
    for (game::colorsetButtonScript* b : buttons())
        if (b->bc && b->bc->Id == id) return b;
    return nullptr;
}

game::birdColorSelectorScript& ColorSceneWorld::selector() const {
    return *component<game::birdColorSelectorScript>(scene->world, "Bird on show");
}

game::MenuNavigation& ColorSceneWorld::navigation() const {
    return *component<game::MenuNavigation>(scene->world, "Canvas");
}

engine::Object& ColorSceneWorld::doneButton() const {
    return *scene->world.findObject("Canvas")->find("Done");
}

int ColorSceneWorld::wornMark() const {
    int found = 0;
    // Marks on sets 2 and 5 take found from 0 to 2 to -1, and a third keeps it at -1. This relies
    // on no set having Id 0.
    for (game::colorsetButtonScript* b : buttons())
        if (b->worn.get() && b->worn->activeSelf()) found = found ? -1 : b->bc->Id;
    return found;
}

void ColorSceneWorld::tap(const engine::Object& o, int pointer) {
    engine::UiSystem& ui = engine::UiSystem::of(scene->world);
    const engine::UiSystem::Rect r = ui.rectOf(o);
    const engine::Vector2 at{r.x + r.width / 2, r.y + r.height / 2};
    // Held for a frame, as a finger or a click always is.
    ui.pointerDown(pointer, at);
    scene->run(inputtest::SandboxFlight::kFrameSeconds);
    ui.pointerUp(pointer, at);
    // Tests read the outcome as soon as tap returns, so the release gets a frame too.
    scene->run(inputtest::SandboxFlight::kFrameSeconds);
}

void ColorSceneWorld::key(const std::string& name) {
    scene->press(name);
    scene->run(inputtest::SandboxFlight::kFrameSeconds);
    scene->release(name);
    scene->run(inputtest::SandboxFlight::kFrameSeconds);
}

const std::string& ColorSceneWorld::currentScene() const {
    return scene->world.system<engine::SceneManager>().currentScene();
}

} // namespace menutest
