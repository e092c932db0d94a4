// What the loader remembers of each object and component, and that it forgets the gone ones.
#include "engine/asset/JsonFile.h"
#include "engine/core/World.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/scene/SceneLoader.h"
#include "engine/scene/SceneProvenance.h"
#include "tests/support/Recorder.h"
#include "tests/support/ScratchAssets.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using engine::Object;
using engine::SceneProvenance;
using engine::World;
using testsupport::Recorder;

namespace {

class Provenance : public testing::Test {
protected:
    // The prefab has ids, a rotation and a tag of its own. They are there so that the test can
    // tell what the prefab wrote from what the scene wrote.
    Provenance() {
        engine::TypeRegistry::instance().addComponent<Recorder>("Recorder");
        assets.write("Prefabs/Post.json", R"({"name": "Post", "id": 1, "children": [
            {"name": "Light", "id": 2, "rotation": [0, 90, 0], "components": [{"type": "Recorder", "id": 3, "fields": {"tag": "lit"}}]}]})");
    }
    testsupport::ScratchAssets assets;
};

TEST_F(Provenance, the_loaded_file_ids_prefabs_and_written_members_are_remembered) {
    World world;
    const std::string file = "Assets/Scenes/yard.json";
    // The scene is parsed from text and never saved; the path is only passed along as its name.
    // The prefab, in contrast, is read from the scratch assets.
    engine::SceneLoader::build(world,
                               engine::JsonFile::parse(R"({"objects": [
        {"name": "Gate", "id": 7, "rotation": [0, -30, 0], "active": false,
         "components": [{"type": "Recorder", "id": 8, "enabled": true, "fields": {"tag": "gate"}}]},
        {"prefab": "Assets/Prefabs/Post.json", "id": 9, "name": "Post A", "position": [1, 0, 0],
         "overrides": [{"path": "Light", "active": false, "components": {"Recorder": {"fields": {"peer": null}}}}]}
    ]})",
                                                       file),
                               file);
    const auto& p = world.system<SceneProvenance>();

    Object* gate = world.findObject("Gate");
    const SceneProvenance::ObjectOrigin* g = p.find(*gate);
    ASSERT_NE(g, nullptr);
    EXPECT_FALSE(g->fromPrefab);
    EXPECT_EQ(g->id, 7);
    EXPECT_TRUE(g->prefab.empty());
    // The set holds the members that carry values. The id has its own field in the record, and the
    // component list is kept with the components.
    EXPECT_EQ(g->written, (std::set<std::string, std::less<>>{"name", "rotation", "active"}));
    // The angles are remembered as they stood in the file, because a rotation can be expressed by
    // more than one set of angles and -30 might not come back from a quaternion.
    ASSERT_TRUE(g->euler.has_value());
    EXPECT_EQ(*g->euler, engine::Vector3(0, -30, 0));
    const SceneProvenance::ComponentOrigin* gc = p.find(*gate->get<Recorder>());
    ASSERT_NE(gc, nullptr);
    EXPECT_EQ(gc->id, 8);
    // The component's own 'enabled' and the names of its fields share one set. 'enabled' is listed
    // although true may well be what it would be anyway: being written counts, not being
    // different.
    EXPECT_EQ(gc->written, (std::set<std::string, std::less<>>{"enabled", "tag"}));

    Object* post = world.findObject("Post A");
    const SceneProvenance::ObjectOrigin* r = p.find(*post);
    ASSERT_NE(r, nullptr);
    EXPECT_FALSE(r->fromPrefab) << "the instance's root is the scene's";
    EXPECT_EQ(r->prefab, "Assets/Prefabs/Post.json");
    EXPECT_EQ(r->id, 9) << "the id the scene gave the instance, not the prefab's own";
    // The override is missing from this set, since it belongs to Light and is recorded there.
    EXPECT_EQ(r->written, (std::set<std::string, std::less<>>{"name", "position"}));

    Object* light = post->find("Light");
    const SceneProvenance::ObjectOrigin* l = p.find(*light);
    ASSERT_NE(l, nullptr);
    EXPECT_TRUE(l->fromPrefab);
    EXPECT_FALSE(l->id.has_value()) << "prefab ids belong to the prefab";
    // The prefab also wrote a name and a rotation for Light. They are left out, so the set tells
    // what this scene says about the object.
    EXPECT_EQ(l->written, (std::set<std::string, std::less<>>{"active"})) << "what the override wrote";
    const SceneProvenance::ComponentOrigin* lc = p.find(*light->get<Recorder>());
    ASSERT_NE(lc, nullptr);
    EXPECT_TRUE(lc->fromPrefab);
    // Writing null still counts as writing. The tag 'lit' comes from the prefab and is therefore
    // absent.
    EXPECT_EQ(lc->written, (std::set<std::string, std::less<>>{"peer"}));
}

TEST_F(Provenance, a_game_that_keeps_spawning_prefabs_keeps_a_bounded_table) {
    World world;
    // The peak is tracked over all rounds, so a table that swells and is emptied only near the end
    // fails as well.
    size_t largest = 0;
    for (int i = 0; i < 3000; ++i) {
        Object* post = engine::SceneLoader::instantiatePrefab(world, "Assets/Prefabs/Post.json");
        // Looked up while the instance is alive: the bound must come from dropping the records of
        // gone objects, not from failing to record new ones.
        EXPECT_EQ(world.system<SceneProvenance>().find(*post)->prefab, "Assets/Prefabs/Post.json");
        // destroy() comes before the frame, so that the frame can clear the object away and its
        // records can be dropped.
        post->destroy();
        world.frame(0.02f);
        largest = std::max(largest, world.system<SceneProvenance>().size());
    }
    // The limit is loose on purpose of the rule tested: gone records may be cleared in batches,
    // but their number must not follow the number of spawns.
    EXPECT_LT(largest, 1000u) << "3000 spawns left records of 12000 gone objects and components";
}

} // namespace
