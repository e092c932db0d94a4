/*
 * Writes small JSON scenes and prefabs into scratch assets, loads them through the world's
 * SceneManager and looks at the objects, field values and references that result. The fixture
 * registers the component and asset types by the names the JSON uses, which has to happen before a
 * load. Most tests load at once from outside a frame; the others ask from an onFrame callback and
 * let world.frame() carry the request out. Refused files are judged by the return value, the
 * logged line and what is left in the world.
 */
#include "engine/asset/AssetDatabase.h"
#include "engine/asset/SceneError.h"
#include "engine/core/World.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/scene/SceneManager.h"
#include "tests/support/LogRecorder.h"
#include "tests/support/Recorder.h"
#include "tests/support/ScratchAssets.h"

#include <gtest/gtest.h>

using engine::Object;
using engine::World;
using testsupport::Recorder;

namespace {

// The JSON names this type itself, as 'SharedNumber', so a field that holds the asset gives only a
// path.
class SharedNumber : public engine::Asset {
public:
    float Value = 0;
    void describe(engine::Fields& f) override { f.field("Value", Value); }
};

// An element of a list field. It is no component, so its describe() is an ordinary member without
// override, and a list entry such as {"at": [1, 0, 0], "marker": {"ref": 3}} is read through it
// member by member.
struct Waypoint {
    engine::Vector3 at;
    engine::Ref<Object> marker;
    void describe(engine::Fields& f) {
        f.field("at", at);
        f.field("marker", marker);
    }
};

// Gathers different kinds of field in one component: asset, number, colour, rotation, list of
// structs and typed reference. A scene with a single Holder can thus exercise the reading of each.
class Holder : public engine::ComponentOf<Holder> {
public:
    std::shared_ptr<SharedNumber> number;
    int count = 0;
    engine::Color tint;
    engine::Quaternion turn;
    std::vector<Waypoint> path;
    // The type matters: an id in the file may name an object, and the loader then looks for a
    // Recorder on it.
    engine::Ref<Recorder> recorder;
    void describe(engine::Fields& f) override {
        f.field("number", number);
        f.field("count", count);
        f.field("tint", tint);
        f.field("turn", turn);
        f.field("path", path);
        f.field("recorder", recorder);
    }
};

class SceneLoading : public testing::Test {
protected:
    // The files are written through the assets member, which is constructed before this body runs.
    // Each test gets a new fixture, and so new files and an empty world, while the type registry
    // is reached through one instance.
    SceneLoading() {
        auto& r = engine::TypeRegistry::instance();
        r.addComponent<Recorder>("Recorder");
        r.addComponent<Holder>("Holder");
        r.addAsset<SharedNumber>("SharedNumber");
        assets.write("Data/Speed.json", R"({"type": "SharedNumber", "fields": {"Value": 2.5}})");
        // The reference starts at the prefab's own id 1, its root, and walks down to 'Bulb' to
        // find the Recorder there. Id 1 has a meaning only inside one instance, so two instances
        // must not share it.
        assets.write("Prefabs/Lamp.json", R"({
            "name": "Lamp", "id": 1,
            "components": [{"type": "Holder", "fields": {"recorder": {"ref": 1, "path": "Bulb"}, "count": 1}}],
            "children": [{"name": "Bulb", "components": [{"type": "Recorder", "fields": {"tag": "bulb"}}]}]
        })");
    }

    // Loads without waiting for a frame's end, so the result can be examined on the next line.
    // Call it only from outside world.frame(); false means that the scene was refused.
    bool load(const std::string& name) { return world.system<engine::SceneManager>().loadNow(world, name); }

    // Declared before the world on purpose of order: members are destroyed in reverse, so the
    // world goes first and the scratch assets after it.
    testsupport::ScratchAssets assets;
    World world;
};

// Loads a scene at once from its frame callback, where load() belongs.
class LoadsAtOnce : public engine::ComponentOf<LoadsAtOnce> {
public:
    void onFrame() override { world().system<engine::SceneManager>().loadNow(world(), "next"); }
};

// Loads a scene by request from its frame callback; it comes at the frame's end.
class LoadsAtTheEnd : public engine::ComponentOf<LoadsAtTheEnd> {
public:
    void onFrame() override { world().system<engine::SceneManager>().load("next"); }
};

TEST_F(SceneLoading, a_scene_requested_inside_a_frame_loads_at_its_end) {
    assets.write("Scenes/next.json", R"({"objects": [{"name": "Next"}]})");
    // The asking object does not come from a scene file and is not marked to be kept, so the load
    // takes it away with everything else.
    world.create("asks")->add<LoadsAtTheEnd>();
    // One frame is enough: the request is made during it and carried out before the call returns.
    world.frame(0.016f);
    EXPECT_NE(world.findObject("Next"), nullptr);
    EXPECT_EQ(world.findObject("asks"), nullptr);
}

#ifndef NDEBUG
// Built only where NDEBUG is not defined, so a release build does not expect the program to stop.
TEST_F(SceneLoading, a_scene_loaded_at_once_inside_a_frame_stops_the_program) {
    // The threadsafe style runs the test binary again for the child process instead of going on
    // from a bare fork, which matters if other threads exist.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    assets.write("Scenes/next.json", R"({"objects": [{"name": "Next"}]})");
    world.create("asks")->add<LoadsAtOnce>();
    // The frame runs in the child process, and the text is matched against what the child writes
    // to stderr. The world of the parent stays as it was.
    EXPECT_DEATH(world.frame(0.016f), "SceneManager::loadNow was called inside a frame");
}
#endif

TEST_F(SceneLoading, objects_components_fields_references_and_shared_assets) {
    // Root refers to id 3 before the object with that id appears, so references can be resolved
    // only once all objects exist. The same asset is given once with 'Assets/' in front and once
    // without.
    assets.write("Scenes/town.json", R"({
        "settings": {"fixedDeltaTime": 0.01},
        "objects": [
            {"name": "Root", "id": 1, "position": [1, 2, 3], "rotation": [0, 90, 0],
             "components": [{"type": "Holder", "id": 2, "fields": {
                 "number": "Assets/Data/Speed.json", "count": 7, "tint": "FF8000", "turn": [0, 0, 90],
                 "path": [{"at": [1, 0, 0], "marker": {"ref": 3}}, {"at": [2, 0, 0], "marker": null}],
                 "recorder": {"ref": 3}}}],
             "children": [{"name": "Child", "id": 3, "active": false,
                           "components": [{"type": "Recorder", "fields": {"tag": "kid", "peer": {"ref": 3}}}]}]},
            {"name": "Other", "components": [{"type": "Holder", "fields": {"number": "Data/Speed.json"}}]}
        ]})");
    // The rest reads through pointers into the scene, so a failed load ends the test here and
    // prints the loader's reason.
    ASSERT_TRUE(load("town")) << world.system<engine::SceneManager>().lastError();
    EXPECT_FLOAT_EQ(world.time().fixedDeltaTime, 0.01f);
    Object* root = world.findObject("Root");
    ASSERT_NE(root, nullptr);
    EXPECT_FLOAT_EQ(root->position().y, 2);
    auto* h = root->get<Holder>();
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->count, 7);
    EXPECT_FLOAT_EQ(h->number->Value, 2.5f);
    // This compares the pointers, not the values: both spellings of the path must lead to the same
    // asset object, not to two equal copies.
    EXPECT_EQ(h->number, world.findObject("Other")->get<Holder>()->number) << "one asset per path";
    // In 'FF8000' the green byte is hexadecimal 80, which is 128, so the channel is 128 / 255,
    // about 0.502.
    EXPECT_FLOAT_EQ(h->tint.g, 128.0f / 255.0f);
    ASSERT_EQ(h->path.size(), 2u);
    Object* child = root->find("Child");
    // The marker is a reference to an Object, so id 3 gives the child itself. The recorder field
    // below has the same id and gets a component.
    EXPECT_EQ(h->path[0].marker.get(), child);
    // A null in the file is a valid value and leaves the reference empty; it is not an error.
    EXPECT_FALSE(h->path[1].marker);
    EXPECT_EQ(h->recorder.get(), child->get<Recorder>())
        << "an object id picks the component of the field's type";
    EXPECT_FALSE(child->activeSelf());
    EXPECT_EQ(child->get<Recorder>()->tag, "kid");
}

TEST_F(SceneLoading, prefab_instances_get_their_own_inner_references_and_overrides) {
    // An override path is relative to the instance's root: the empty path is the root and 'Bulb'
    // its child. Lamp A has no overrides and shows what the prefab gives unchanged.
    assets.write("Scenes/street.json", R"({"objects": [
        {"prefab": "Assets/Prefabs/Lamp.json", "id": 10, "name": "Lamp A", "position": [5, 0, 0]},
        {"prefab": "Assets/Prefabs/Lamp.json", "id": 11, "name": "Lamp B",
         "overrides": [{"path": "", "components": {"Holder": {"fields": {"count": 9}}}},
                       {"path": "Bulb", "active": false}]},
        {"name": "Switch", "components": [{"type": "Recorder", "fields": {"other": {"ref": 11, "path": "Bulb"}}}]}
    ]})");
    ASSERT_TRUE(load("street")) << world.system<engine::SceneManager>().lastError();
    Object* a = world.findObject("Lamp A");
    Object* b = world.findObject("Lamp B");
    ASSERT_TRUE(a && b);
    EXPECT_FLOAT_EQ(a->position().x, 5);
    // The prefab says 1 and only Lamp B overrides it with 9. A value of 9 here would mean that an
    // override had leaked into the prefab or its other instance.
    EXPECT_EQ(a->get<Holder>()->count, 1);
    EXPECT_EQ(b->get<Holder>()->count, 9);
    // Both instances carry the same inner reference to id 1. Each must end at its own Bulb, which
    // a single id table for the whole scene could not give.
    EXPECT_EQ(a->get<Holder>()->recorder.get(), a->find("Bulb")->get<Recorder>());
    EXPECT_EQ(b->get<Holder>()->recorder.get(), b->find("Bulb")->get<Recorder>());
    EXPECT_FALSE(b->find("Bulb")->activeSelf());
    // Id 11 is the instance in the scene, and the path leads from its root to an object that has
    // no id at all.
    EXPECT_EQ(world.findObject("Switch")->get<Recorder>()->other.get(), b->find("Bulb"));
}

TEST_F(SceneLoading, a_bad_file_is_refused_with_one_message_naming_file_object_and_field) {
    // 300 opening and 300 closing brackets make well-formed JSON that is deeper than the limit of
    // 256, so the refusal comes from the depth and not from the syntax.
    std::string deep(300, '[');
    deep += std::string(300, ']');
    // The text is the whole file and not just its objects, so a case can also break the top level,
    // as notobject does. It is a std::string because the deep case is put together at run time.
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::string> mentions;
    };
    // The cases fail at different stages: reading the text, finding types and fields, converting
    // values, and resolving references and assets. In bigint, 9999999999 is a whole number but
    // exceeds 2147483647, the largest 32-bit int, so it must be refused rather than cut down.
    const Case cases[] = {
        {"syntax", R"({"objects": [ {"name": "A",, } ]})", {"Assets/Scenes/syntax.json", "not valid JSON"}},
        {"unknowntype",
         R"({"objects": [{"name": "A", "children": [{"name": "B", "components": [{"type": "Nope"}]}]}]})",
         {"Assets/Scenes/unknowntype.json", "'A/B'", "'Nope'", "unknown component type"}},
        {"unknownfield",
         R"({"objects": [{"name": "A", "components": [{"type": "Holder", "fields": {"cuont": 1}}]}]})",
         {"'A'", "'Holder'", "'cuont'", "no such field"}},
        {"wrongkind",
         R"({"objects": [{"name": "A", "components": [{"type": "Holder", "fields": {"count": "seven"}}]}]})",
         {"'A'", "'count'", "whole number"}},
        {"bigint",
         R"({"objects": [{"name": "A", "components": [{"type": "Holder", "fields": {"count": 9999999999}}]}]})",
         {"'count'", "out of range"}},
        {"badref",
         R"({"objects": [{"name": "A", "components": [{"type": "Holder", "fields": {"recorder": {"ref": 99}}}]}]})",
         {"'recorder'", "id 99"}},
        {"badasset",
         R"({"objects": [{"name": "A", "components": [{"type": "Holder", "fields": {"number": "../secret.json"}}]}]})",
         {"'number'", "not a valid asset path"}},
        {"missingasset",
         R"({"objects": [{"name": "A", "components": [{"type": "Holder", "fields": {"number": "Data/None.json"}}]}]})",
         {"'number'", "Assets/Data/None.json", "cannot be read"}},
        {"deep", R"({"objects": )" + deep + "}", {"Assets/Scenes/deep.json", "nested deeper than 256"}},
        {"notobject", R"([1, 2])", {"one JSON object"}},
    };
    for (const Case& c : cases) {
        assets.write(std::string("Scenes/") + c.name + ".json", c.text);
        // A new recorder for each case, so that the count below covers this load alone.
        testsupport::LogRecorder log;
        EXPECT_FALSE(load(c.name)) << c.name;
        // Exactly one line: a refusal must not be silent, nor be logged again at each level it
        // passes through. ASSERT also guards the access to lines[0].
        ASSERT_EQ(log.lines.size(), 1u) << c.name;
        for (const std::string& m : c.mentions)
            EXPECT_NE(log.lines[0].find(m), std::string::npos) << c.name << ": " << log.lines[0];
    }
    // Checked once after all cases, as objects left behind by any of them would still be here.
    // badref matters most, since its fault lies in a reference and not in the object's structure.
    EXPECT_TRUE(world.roots().empty()) << "nothing of a refused scene stays";

    testsupport::LogRecorder log;
    // A name that leads out of the scene folder is turned down by the request itself; no frame has
    // to run to learn of it.
    EXPECT_FALSE(world.system<engine::SceneManager>().load("../etc/passwd"));
    EXPECT_FALSE(load("nosuchscene"));
    EXPECT_TRUE(log.contains("not"));
}

TEST_F(SceneLoading, a_refused_scene_leaves_the_running_scene_alone) {
    assets.write("Scenes/good.json", R"({"objects": [{"name": "Keep me"}]})");
    assets.write("Scenes/bad.json", R"({"objects": [{"name": "X", "components": [{"type": "Nope"}]}]})");
    ASSERT_TRUE(load("good"));
    EXPECT_FALSE(load("bad"));
    // A frame runs before looking, so that a removal or load left pending by the refused scene
    // would show up.
    world.frame(0.02f);
    EXPECT_NE(world.findObject("Keep me"), nullptr);
    EXPECT_EQ(world.findObject("X"), nullptr);
    EXPECT_EQ(world.system<engine::SceneManager>().currentScene(), "good");
}

TEST_F(SceneLoading, a_load_requested_mid_frame_happens_at_its_end_and_keeps_surviving_objects) {
    // Only Store is marked with 'keep', so it must outlive the change to scene two while Old must
    // not.
    assets.write("Scenes/one.json", R"({"objects": [{"name": "Old"}, {"name": "Store", "keep": true}]})");
    assets.write("Scenes/two.json",
                 R"({"objects": [{"name": "New", "components": [{"type": "Recorder"}]}]})");
    ASSERT_TRUE(load("one"));

    // A component that asks for the next scene from its per-frame callback, and looks around after.
    struct Asker : engine::ComponentOf<Asker> {
        bool sawOldAfterAsking = false;
        // load() only notes the request. Looking for Old straight afterwards, in the same
        // callback, proves that the world is not swapped under a running component.
        void onFrame() override {
            world().system<engine::SceneManager>().load("two");
            sawOldAfterAsking = world().findObject("Old") != nullptr;
        }
    };
    // The component sits on the kept object. On Old it would be destroyed with the first scene,
    // and reading the pointer after the frame would be invalid.
    auto* asker = world.findObject("Store")->add<Asker>();
    world.frame(0.02f);
    EXPECT_TRUE(asker->sawOldAfterAsking);
    EXPECT_EQ(world.findObject("Old"), nullptr);
    EXPECT_NE(world.findObject("New"), nullptr);
    EXPECT_NE(world.findObject("Store"), nullptr);
    EXPECT_EQ(world.system<engine::SceneManager>().currentScene(), "two");
}

} // namespace
