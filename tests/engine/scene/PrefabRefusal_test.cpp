// A prefab the loader refuses, whatever the reason and wherever it was to go, leaves the world as
// it was: nothing of it stays, and nothing that was there before is touched.
#include "engine/asset/SceneError.h"
#include "engine/core/World.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/scene/SceneLoader.h"
#include "tests/support/Recorder.h"
#include "tests/support/ScratchAssets.h"

#include <gtest/gtest.h>

using engine::Object;
using engine::World;

namespace {

// Every object below `o` (and `o`), depth first, with its destroyed flag.
void collect(const Object* o, std::vector<std::pair<const Object*, bool>>& out) {
    // The object goes in before its children, so the list keeps the tree's order and two lists
    // compare equal only if the order matches too.
    out.emplace_back(o, o->isDestroyed());
    for (const Object* c : o->children())
        collect(c, out);
}

// Entries hold the object's address, not its name: an object deleted and rebuilt alike at another
// address would count as a change. Comparing two snapshots follows no pointer.
std::vector<std::pair<const Object*, bool>> snapshot(const World& world) {
    std::vector<std::pair<const Object*, bool>> all;
    for (const Object* r : world.roots())
        collect(r, all);
    return all;
}

TEST(PrefabRefusal, every_kind_of_refused_prefab_leaves_the_world_as_it_was) {
    // Registered so that BadField.json gets past the type lookup and fails on its field, a number
    // where the other types in the file are known; "Nope" stays unregistered.
    engine::TypeRegistry::instance().addComponent<testsupport::Recorder>("Recorder");
    testsupport::ScratchAssets assets;
    assets.write("Prefabs/Broken.json", "{ \"name\": ");
    assets.write("Prefabs/Instance.json", R"({"prefab": "Assets/Prefabs/Lamp.json"})");
    assets.write("Prefabs/UnknownType.json",
                 R"({"name": "U", "children": [{"name": "V", "components": [{"type": "Nope"}]}]})");
    // Refused only after its objects were built: the field is read last.
    assets.write(
        "Prefabs/BadField.json",
        R"({"name": "B", "children": [{"name": "C"}], "components": [{"type": "Recorder", "fields": {"tag": 3}}]})");
    // The prefab names itself as its own child, so building it would never end.
    assets.write("Prefabs/Loop.json",
                 R"({"name": "L", "children": [{"prefab": "Assets/Prefabs/Loop.json"}]})");
    // The child "Ok" comes before the missing one, so a sibling that is fine by itself must not
    // stay either.
    assets.write("Prefabs/InnerMissing.json",
                 R"({"name": "I", "children": [{"name": "Ok"}, {"prefab": "Assets/Prefabs/None.json"}]})");
    assets.write(
        "Prefabs/BadOverride.json",
        R"({"name": "O", "children": [{"prefab": "Assets/Prefabs/UnknownType.json", "overrides": [{"path": "Nowhere"}]}]})");

    // None.json is never written, and "../outside.json" climbs out of the assets folder.
    const char* refused[] = {
        "Assets/Prefabs/None.json",        "../outside.json",
        "Assets/Prefabs/Broken.json",      "Assets/Prefabs/Instance.json",
        "Assets/Prefabs/UnknownType.json", "Assets/Prefabs/BadField.json",
        "Assets/Prefabs/Loop.json",        "Assets/Prefabs/InnerMissing.json",
        "Assets/Prefabs/BadOverride.json",
    };

    World world;
    Object* town = world.create("Town");
    world.create("House", town);
    world.create("Well", town);
    world.create("Unrelated");
    world.frame(0.02f);
    const auto before = snapshot(world);

    // One world serves all 18 rounds, nine paths with two parents each, so whatever a refusal
    // leaves behind also fails the rounds after it.
    for (const char* path : refused) {
        // The cast is needed: a braced list of a bare nullptr and an Object* has no single element
        // type to deduce.
        for (Object* parent : {static_cast<Object*>(nullptr), town}) {
            SCOPED_TRACE(std::string(path) + (parent ? " under Town" : " at the top"));
            EXPECT_THROW(engine::SceneLoader::instantiatePrefab(world, path, parent), engine::SceneError);
            // The flags are read straight after the refusal, before another frame runs.
            for (const auto& [object, destroyed] : before)
                EXPECT_FALSE(object->isDestroyed()) << object->path() << " was destroyed";
            world.frame(0.02f);
            // One object too many makes the lists differ in length, even if it is already marked
            // destroyed.
            EXPECT_EQ(snapshot(world), before);
        }
    }
}

} // namespace
