/*
 * Loads a small collectibles level into a running game world, wires its scripts to the game
 * controller, and lets a test fly the bird through objects and look up what is left. The
 * constructor prepares the world and starts the game; loadLevel must follow, because lookups
 * search only the roots it stored in `level`. Loading again replaces the earlier level.
 */
#include "tests/game/collectibles/CollectFixture.h"

#include "engine/asset/JsonFile.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/physics/RigidBody.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/scene/SceneLoader.h"
#include "game/gameplay/ballonScript.h"
#include "game/gameplay/letterHolderScript.h"
#include "game/gameplay/letterScript.h"
#include "game/gameplay/raceScript.h"
#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>

namespace collecttest {

using engine::Object;
using engine::Vector3;

namespace {
// Where the bird waits between passes: high above open ground, far from everything.
const Vector3 kParking{0, 80, -400};
const char* const kOps[] = {"PlayCollect", "PlayPop", "PlayWin", "PlayPickup", "PlayDelivered", "PlayCheer"};
} // namespace

size_t AllSounds::count(const std::string& op) const {
    return static_cast<size_t>(std::count(calls.begin(), calls.end(), op));
}

// Each method, when called, appends its own name to `calls`, which count() then searches. The
// lambda copies `op`, a pointer to a string literal, so it stays valid after the loop.
void AllSounds::describe(engine::Fields& f) {
    for (const char* op : kOps)
        f.method(op, [this, op] { calls.emplace_back(op); });
}

CollectFixture::CollectFixture() {
    engine::TypeRegistry::instance().addComponent<AllSounds>("AllSounds");
    g.noAdverts();
    g.houses(3);
    sounds = g.w.world.create("Sounds")->add<AllSounds>();
    g.game.ss = sounds;
    g.start();
}

void CollectFixture::loadLevel() {
    for (const auto& o : level)
        if (Object* live = o.get()) live->destroy();
    // Old roots have to leave the list before `before` is taken, or the new level's first index
    // would be wrong.
    g.w.world.clearDestroyedNow();
    const std::string file = std::string(ZORVEK_TEST_DATA) + "/collectibles/level.json";
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    const size_t before = g.w.world.roots().size();
    engine::SceneLoader::build(g.w.world, engine::JsonFile::parse(text.str(), "collectibles/level.json"),
                               "collectibles/level.json");
    // The new level is whatever build() appended: with 5 roots before and 8 after, indexes 5 to 7.
    level.assign(g.w.world.roots().begin() + static_cast<long>(before), g.w.world.roots().end());
    std::vector<Object*> built;
    for (const auto& o : level)
        built.push_back(o.get());
    // The references to the game controller, as the level's scene sets them.
    std::vector<game::letterScript*> letters;
    std::vector<game::ballonScript*> balloons;
    std::vector<game::raceScript*> races;
    for (Object* o : built) {
        o->getAllInChildren(letters, true);
        o->getAllInChildren(balloons, true);
        o->getAllInChildren(races, true);
    }
    for (auto* l : letters)
        l->ps = &g.game;
    for (auto* b : balloons)
        b->ps = &g.game;
    // The controller outlives the level, so races of the previous load must go first.
    g.game.raceScripts.clear();
    for (auto* r : races) {
        r->ps = &g.game;
        g.game.raceScripts.emplace_back(r);
    }
    g.game.lhs = find("Letters") ? find("Letters")->get<game::letterHolderScript>() : nullptr;
    // Runs once the references are set but before the level's first frame, so a test can still
    // move objects.
    if (beforeStart) beforeStart(*this);
    g.frame(0.0f);
    g.w.world.clearDestroyedNow();
}

// Reads the target's position before stepping, as the touch may destroy it. Parking the bird
// afterwards ends the contact, so a later pass enters afresh.
void CollectFixture::flyThrough(const Object* target) {
    Object* bird = g.game.bird.get();
    auto* body = bird->get<engine::RigidBody>();
    bird->setPosition(target->position());
    body->setVelocity(Vector3::zero());
    g.w.step(2);
    bird->setPosition(kParking);
    body->setVelocity(Vector3::zero());
    g.w.step(1);
}

void CollectFixture::flyThrough(const std::string& path) {
    const Object* o = find(path);
    ASSERT_NE(o, nullptr) << path;
    flyThrough(o);
}

// "A/B/C" looks for a live root "A", then asks it for "B/C". Only the first matching root is
// tried.
Object* CollectFixture::find(const std::string& path) const {
    const size_t slash = path.find('/');
    const std::string top = path.substr(0, slash);
    for (const auto& ref : level) {
        Object* o = ref.get();
        if (!o || o->isDestroyed() || o->name() != top) continue;
        return slash == std::string::npos ? o : o->find(path.substr(slash + 1));
    }
    return nullptr;
}

game::raceScript* CollectFixture::race(const std::string& name) const {
    Object* o = find(name);
    return o && !o->isDestroyed() ? o->get<game::raceScript>() : nullptr;
}

// Matches the script's id, not the object's name, and skips destroyed balloons still awaiting
// removal.
game::ballonScript* CollectFixture::balloon(int id) const {
    Object* placer = find("Balloons");
    if (!placer) return nullptr;
    for (Object* b : placer->children())
        if (auto* s = b->get<game::ballonScript>(); s && !b->isDestroyed() && s->id == id) return s;
    return nullptr;
}

// Zero-based: rings 0 and 2 active give {0, 2}. An unknown race also gives an empty list.
std::vector<int> CollectFixture::shownRings(const std::string& name) const {
    std::vector<int> shown;
    if (game::raceScript* r = race(name))
        for (size_t i = 0; i < r->racespots.size(); ++i)
            if (r->racespots[i]->activeSelf()) shown.push_back(static_cast<int>(i));
    return shown;
}

} // namespace collecttest
