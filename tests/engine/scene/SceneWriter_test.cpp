// Scenes written back: load, write and load again gives the same world, and the second write the
// same bytes; prefab instances stay instances with only their overrides.
#include "engine/asset/AssetDatabase.h"
#include "engine/asset/JsonFile.h"
#include "engine/asset/JsonWriter.h"
#include "engine/asset/SceneError.h"
#include "engine/core/World.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/scene/SceneLoader.h"
#include "engine/scene/SceneSnapshot.h"
#include "engine/scene/SceneWriter.h"
#include "tests/support/Recorder.h"
#include "tests/support/ScratchAssets.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

using engine::Object;
using engine::SceneLoader;
using engine::World;
using testsupport::Recorder;
using Json = nlohmann::ordered_json;

namespace {

// Referred to by path from Probe::number, so a written scene must give back the path and not the
// asset's value.
class ProbeNumber : public engine::Asset {
public:
    float Value = 0;
    void describe(engine::Fields& f) override { f.field("Value", Value); }
};

// A list element with a reference inside it, so references have to be written at this depth too
// and not only as direct fields.
struct Leg {
    engine::Vector3 at;
    engine::Ref<Object> marker;
    void describe(engine::Fields& f) {
        f.field("at", at);
        f.field("marker", marker);
    }
};

// Covers the kinds of field the writer must handle. The initial values matter: a field still at
// its default is left out of a written scene unless the file had it, so changing one changes what
// the tests expect.
class Probe : public engine::ComponentOf<Probe> {
public:
    int count = 1;
    float speed = 0.5f;
    std::string label = "probe";
    engine::Vector3 where;
    engine::Quaternion turn;
    engine::Color tint = engine::Color::white();
    std::shared_ptr<ProbeNumber> number;
    engine::Ref<Object> other;
    engine::Ref<Recorder> peer;
    // Any component fits this type, so an object's id would not say which one is meant. The town
    // scene uses the component's own id here.
    engine::Ref<engine::Component> any;
    std::vector<Leg> legs;
    void describe(engine::Fields& f) override {
        f.field("count", count);
        f.field("speed", speed);
        f.field("label", label);
        f.field("where", where);
        f.field("turn", turn);
        f.field("tint", tint);
        f.field("number", number);
        f.field("other", other);
        f.field("peer", peer);
        f.field("any", any);
        f.field("legs", legs);
    }
};

// Both references name id 3, the Bulb: 'other' gets the object and 'peer' the Recorder on it. The
// count of 2 differs from the class default of 1, so the tests can tell whether an instance is
// compared with its prefab or with the class.
const char* const kLamp = R"({
    "name": "Lamp", "id": 1,
    "components": [{"type": "Probe", "id": 2, "fields": {"other": {"ref": 3}, "peer": {"ref": 3}, "count": 2}}],
    "children": [
        {"name": "Bulb", "id": 3, "position": [0, 2, 0], "components": [{"type": "Recorder", "fields": {"tag": "bulb"}}]},
        {"name": "Pole", "scale": [0.1, 2, 0.1]}
    ]})";

// A prefab with instances of another inside it, and overrides of its own.
const char* const kStreet = R"({
    "name": "Street",
    "children": [
        {"prefab": "Assets/Prefabs/Lamp.json", "id": 1, "name": "North", "position": [0, 0, 10]},
        {"prefab": "Assets/Prefabs/Lamp.json", "id": 2, "name": "South", "position": [0, 0, -10],
         "overrides": [{"path": "Bulb", "components": {"Recorder": {"fields": {"tag": "south"}}}}]}
    ]})";

// Packed with cases that are easy to lose: a tiny number, a negative zero, one close to the
// largest float, a non-ASCII letter, rotations as three and as four numbers, and instances with
// added parts. Ids are local to their file: in Lamp B's override, {"ref": 3} means the scene's
// Fountain and not the prefab's Bulb, which also has id 3. The highest id is 20.
const char* const kTown = R"({
    "settings": {"fixedDeltaTime": 0.01, "gravity": [0, -3.5, 0]},
    "objects": [
        {"name": "Square", "id": 1, "position": [1.5, 0, -2.25], "rotation": [0, -35, 0], "keep": true,
         "components": [
            {"type": "Probe", "id": 2, "fields": {
                "count": 7, "speed": 0.1, "label": "sq\u00fcare", "where": [1e-7, -0.0, 3.4e38], "turn": [10, 20, 30],
                "tint": "FF8000", "number": "Data/Speed.json", "other": {"ref": 3}, "peer": {"ref": 3},
                "any": {"ref": 4},
                "legs": [{"at": [1, 0, 0], "marker": {"ref": 3}}, {"at": [2, 0, 0], "marker": {"ref": 11, "path": "Bulb"}}]}},
            {"type": "Recorder", "id": 4, "enabled": false}],
         "children": [
            {"name": "Fountain", "id": 3, "active": false, "rotation": [0.1, 0.2, 0.3, 0.9273618],
             "components": [{"type": "Recorder", "fields": {"tag": "water", "other": {"ref": 1}}}]},
            {"name": "Bench", "scale": 1.5}]},
        {"prefab": "Assets/Prefabs/Lamp.json", "id": 10, "name": "Lamp A", "position": [5, 0, 0]},
        {"prefab": "Assets/Prefabs/Lamp.json", "id": 11, "name": "Lamp B",
         "overrides": [
            {"path": "", "components": {"Probe": {"fields": {"count": 9, "other": {"ref": 3}}}}},
            {"path": "Bulb", "active": false, "rotation": [0, 45, 0], "components": {"Recorder": {"enabled": false}}}
         ]},
        {"prefab": "Assets/Prefabs/Lamp.json", "id": 12, "name": "Lamp C",
         "components": [{"type": "Recorder", "id": 13, "fields": {"tag": "added"}}],
         "children": [{"name": "Shade", "components": [{"type": "Recorder", "fields": {"peer": {"ref": 13}}}]},
                      {"prefab": "Assets/Prefabs/Lamp.json", "name": "Spare"}]},
        {"prefab": "Assets/Prefabs/Street.json", "id": 20,
         "overrides": [{"path": "South/Bulb", "position": [0, 3, 0]}]},
        {"name": "Switch", "components": [{"type": "Recorder", "fields": {
            "other": {"ref": 20, "path": "North/Bulb"}, "peer": {"ref": 11, "path": "Bulb"}}}]}
    ]})";

class SceneWriting : public testing::Test {
protected:
    // Both prefabs must be on disk before a scene is loaded, and Lamp is also needed by Street,
    // which holds two instances of it.
    SceneWriting() {
        auto& r = engine::TypeRegistry::instance();
        r.addComponent<Recorder>("Recorder");
        r.addComponent<Probe>("Probe");
        r.addAsset<ProbeNumber>("ProbeNumber");
        assets.write("Data/Speed.json", R"({"type": "ProbeNumber", "fields": {"Value": 2.5}})");
        assets.write("Prefabs/Lamp.json", kLamp);
        assets.write("Prefabs/Street.json", kStreet);
    }

    // Builds straight from the text; the scene itself is never on disk. The file name is handed on
    // for the loader's use.
    static void load(World& world, const std::string& text,
                     const std::string& file = "Assets/Scenes/town.json") {
        SceneLoader::build(world, engine::JsonFile::parse(text, file), file);
    }
    // The settings come from the source text and not from the world, so the caller must pass the
    // text the world was loaded from. The objects come from the world as it is now.
    static std::string write(World& world, const std::string& sourceText,
                             const std::string& file = "Assets/Scenes/town.json") {
        const auto settings = SceneLoader::settings(engine::JsonFile::parse(sourceText, file), file);
        return engine::JsonWriter::text(engine::SceneWriter::scene(world, settings, file));
    }

    // Loads `text`, writes it, loads what was written and writes that again: the worlds and the
    // two written texts must agree. Returns the written text.
    std::string roundTrip(const std::string& text) {
        World first;
        load(first, text);
        const std::string once = write(first, text);
        World second;
        load(second, once);
        // The snapshots show that nothing was lost or altered on the way. Comparing the bytes on
        // the next line shows something else, that ids, order and number format settle after one
        // write.
        EXPECT_EQ(engine::SceneSnapshot::of(second), engine::SceneSnapshot::of(first));
        EXPECT_EQ(write(second, once), once);
        return once;
    }

    // The written object with this name among the scene's top-level objects.
    static Json written(const std::string& text, const std::string& name) {
        // The parsed scene is local, so the match is returned as a copy. Only the top level is
        // searched: a nested object such as Fountain is not found.
        const Json scene = Json::parse(text);
        for (const Json& o : scene["objects"])
            if (o.value("name", "") == name) return o;
        // No match gives a JSON null. An instance written without a name also ends here, as the
        // search takes its missing name for an empty one.
        return nullptr;
    }

    testsupport::ScratchAssets assets;
};

TEST_F(SceneWriting, a_written_scene_loads_to_the_same_world_and_writes_the_same_bytes_again) {
    const std::string text = roundTrip(kTown);
    const Json settings = Json::parse(text)["settings"];
    EXPECT_EQ(engine::JsonWriter::line(settings), R"({"fixedDeltaTime": 0.01, "gravity": [0, -3.5, 0]})");
    const Json square = written(text, "Square");
    EXPECT_EQ(engine::JsonWriter::line(square["rotation"]), "[0, -35, 0]") << "Euler angles as written";
    EXPECT_EQ(square["keep"], true);
    EXPECT_EQ(square["components"][0]["fields"]["tint"], "FF8000");
    // The source said 'Data/Speed.json'. The writer gives the full form with 'Assets/' in front.
    EXPECT_EQ(square["components"][0]["fields"]["number"], "Assets/Data/Speed.json");
    // Index 1 is the Recorder, as the components keep the order of the file.
    EXPECT_EQ(square["components"][1]["enabled"], false);
}

TEST_F(SceneWriting, fields_at_their_defaults_are_left_out_unless_the_file_wrote_them) {
    // The count equals Probe's default of 1 and the speed of 2 does not. Dropping the count would
    // lose something its author wrote, while adding label or tint would fill the file with values
    // nobody chose.
    const std::string text = roundTrip(R"({"objects": [
        {"name": "A", "components": [{"type": "Probe", "fields": {"count": 1, "speed": 2}}]}]})");
    const Json fields = written(text, "A")["components"][0]["fields"];
    EXPECT_EQ(engine::JsonWriter::line(fields), R"({"count": 1, "speed": 2})")
        << "count is the default but was written; nothing else is set";
}

TEST_F(SceneWriting, a_prefab_instance_is_written_with_only_its_overrides) {
    const std::string text = roundTrip(kTown);
    // The instance has a count of 2 from the prefab against a class default of 1, and yet there is
    // no override. The comparison is with the prefab, not with the class.
    const Json a = written(text, "Lamp A");
    EXPECT_EQ(engine::JsonWriter::line(a),
              R"({"prefab": "Assets/Prefabs/Lamp.json", "id": 10, "name": "Lamp A", "position": [5, 0, 0]})");
    const Json b = written(text, "Lamp B");
    // Unlike Lamp A, this instance differs from its prefab at the root and at the Bulb, giving one
    // override for each path. The inner 'peer' reference is unchanged and so is not listed.
    EXPECT_FALSE(b.contains("children")) << "the prefab's objects are not copied into the scene";
    EXPECT_EQ(engine::JsonWriter::line(b["overrides"]),
              R"([{"path": "", "components": {"Probe": {"fields": {"count": 9, "other": {"ref": 3}}}}}, )"
              R"({"path": "Bulb", "active": false, "rotation": [0, 45, 0], )"
              R"("components": {"Recorder": {"enabled": false}}}])");
    const Json c = written(text, "Lamp C");
    // The instance holds two components, the prefab's Probe and the added Recorder, but only the
    // second is listed.
    EXPECT_EQ(c["components"].size(), 1u) << "the added component, not the prefab's";
    EXPECT_EQ(c["children"].size(), 2u) << "the added children, not the prefab's";
    // An added child may itself be an instance. It must be written as one, by its prefab path, and
    // not spelled out object by object.
    EXPECT_EQ(c["children"][1]["prefab"], "Assets/Prefabs/Lamp.json");
    // Found by index since it has no written name: Square, Lamp A, Lamp B and Lamp C come before
    // it.
    const Json street = Json::parse(text)["objects"][4];
    EXPECT_FALSE(street.contains("name")) << "the prefab's own name needs no writing";
    // South's changed tag is an override inside Street's own file. It belongs there and must not
    // be repeated in the scene.
    EXPECT_EQ(engine::JsonWriter::line(street["overrides"]),
              R"([{"path": "South/Bulb", "position": [0, 3, 0]}])");
}

TEST_F(SceneWriting, a_reference_into_a_prefab_instance_stays_a_reference_into_it) {
    const std::string text = roundTrip(kTown);
    const Json fields = written(text, "Switch")["components"][0]["fields"];
    // The path crosses an instance within an instance: id 20 is the Street, North a Lamp in it,
    // and Bulb an object of that Lamp.
    EXPECT_EQ(engine::JsonWriter::line(fields["other"]), R"({"ref": 20, "path": "North/Bulb"})");
    // The source had no 'component' member. The writer adds it because this field refers to a
    // component, whereas 'other' above refers to an object.
    EXPECT_EQ(engine::JsonWriter::line(fields["peer"]),
              R"({"ref": 11, "path": "Bulb", "component": "Recorder"})");

    // The text alone does not prove that the loader understands it, so the written scene is loaded
    // and the pointers are compared.
    World world;
    load(world, text);
    Object* bulb = world.findObject("Lamp B")->find("Bulb");
    EXPECT_EQ(world.findObject("Switch")->get<Recorder>()->peer.get(), bulb->get<Recorder>());
    EXPECT_EQ(world.findObject("Switch")->get<Recorder>()->other.get(),
              world.findObject("Street")->find("North/Bulb"));
}

TEST_F(SceneWriting, what_changed_in_the_world_is_written_also_inside_prefab_instances) {
    World world;
    load(world, kTown);
    Object* lampA = world.findObject("Lamp A");
    // The edits go through the world and not the text, so the writer must find them by comparing
    // the instance with its prefab.
    lampA->find("Pole")->setLocalPosition({0, 0.5f, 0});
    // The prefab points 'other' at the Bulb. Pole has no id, so the new target can be written only
    // as a path from the instance, {"ref": 10, "path": "Pole"}.
    lampA->get<Probe>()->other = lampA->find("Pole");
    world.findObject("Square")->get<Probe>()->count = 8;
    // A new object, referred to from the scene and referring into an instance.
    Object* made = world.create("Made");
    made->add<Recorder>()->other = lampA->find("Bulb");
    // The new object is now the target of a reference and so needs an id in the file. Together
    // with the line above, this tests references into an instance and out to a new object.
    world.findObject("Fountain")->get<Recorder>()->other = made;

    const std::string text = write(world, kTown);
    const Json a = written(text, "Lamp A");
    EXPECT_EQ(
        engine::JsonWriter::line(a["overrides"]),
        R"([{"path": "", "components": {"Probe": {"fields": {"other": {"ref": 10, "path": "Pole"}}}}}, )"
        R"({"path": "Pole", "position": [0, 0.5, 0]}])");
    const Json m = written(text, "Made");
    // The town's highest id is 20, so the new object gets 21. Reusing a lower number could clash
    // with an id already in the file.
    EXPECT_EQ(m["id"], 21) << "the next id after the highest the file had";

    World again;
    load(again, text);
    // Confirms the edits that no text above checks, such as Square's count of 8.
    EXPECT_EQ(engine::SceneSnapshot::of(again), engine::SceneSnapshot::of(world));
}

TEST_F(SceneWriting, a_prefab_file_is_written_back_as_itself) {
    // Lamp is a plain prefab and Street one made of instances, so both ways of writing a child are
    // covered.
    for (const char* name : {"Lamp", "Street"}) {
        const std::string file = std::string("Assets/Prefabs/") + name + ".json";
        World first;
        Object* root = SceneLoader::buildPrefabFile(
            first, engine::JsonFile::parse(name == std::string("Lamp") ? kLamp : kStreet, file), file);
        // The writer starts from the root that buildPrefabFile returned, as a prefab has one root
        // object and no settings.
        const std::string once = engine::JsonWriter::text(engine::SceneWriter::prefab(*root, file));
        World second;
        Object* again = SceneLoader::buildPrefabFile(second, engine::JsonFile::parse(once, file), file);
        EXPECT_EQ(engine::SceneSnapshot::of(second), engine::SceneSnapshot::of(first)) << name;
        EXPECT_EQ(engine::JsonWriter::text(engine::SceneWriter::prefab(*again, file)), once) << name;
        const Json parsed = Json::parse(once);
        // Lamp has its id on the root. Street's root has none, so its second child, South with id
        // 2, is taken instead. The reference points into parsed, which lives until the end of the
        // round.
        const Json& withId = name == std::string("Lamp") ? parsed : parsed["children"][1];
        // The fallback of 0 matches neither expected id, so a missing id fails the comparison
        // instead of throwing.
        EXPECT_EQ(withId.value("id", 0), name == std::string("Lamp") ? 1 : 2)
            << name << ": the prefab's own ids stay";
    }
}

TEST_F(SceneWriting, what_a_scene_file_cannot_say_is_refused_with_a_message) {
    // The edit is a plain function pointer, so the lambdas below cannot capture anything and reach
    // the world only through their argument.
    struct Case {
        const char* name;
        void (*edit)(World&);
        const char* mentions;
    };
    // The first four change an instance in ways that an override cannot express. Adding a
    // component or a child is refused only below the instance's root; Lamp C does both at the root
    // and is written. The last case is about the value itself, as JSON has no way to write NaN.
    const Case cases[] = {
        {"component deep in an instance",
         [](World& w) { w.findObject("Lamp A")->find("Bulb")->add<Probe>(); },
         "only the instance's root takes added components"},
        {"child deep in an instance",
         [](World& w) { w.create("Extra", w.findObject("Lamp A")->find("Bulb")); },
         "only the instance's root takes added children"},
        {"renamed inside an instance",
         [](World& w) { w.findObject("Lamp A")->find("Pole")->setName("Post"); },
         "renamed inside a prefab instance"},
        {"removed from an instance",
         [](World& w) {
             // destroy() is followed by clearDestroyedNow() so that the child is really gone when
             // the writer looks, without running a frame that could change other things.
             w.findObject("Lamp A")->find("Pole")->destroy();
             w.clearDestroyedNow();
         },
         "no longer has the children of its prefab"},
        {"not a finite number", [](World& w) { w.findObject("Square")->get<Probe>()->speed = NAN; },
         "field 'speed': the value is not a finite number"},
    };
    for (const Case& c : cases) {
        // Each case gets its own world, because an edit leaves it in a state that cannot be
        // written and would make the next case fail for the wrong reason.
        World world;
        load(world, kTown);
        c.edit(world);
        try {
            write(world, kTown);
            // Reached only if write() returned, so a missing refusal is a failure and not a silent
            // pass.
            ADD_FAILURE() << c.name << ": written";
        } catch (const engine::SceneError& e) {
            EXPECT_NE(std::string(e.what()).find(c.mentions), std::string::npos)
                << c.name << ": " << e.what();
            // The message must also name the file and the object, since the reason alone would not
            // lead anyone to the right place in a large scene.
            EXPECT_NE(std::string(e.what()).find("Assets/Scenes/town.json: object '"), std::string::npos)
                << c.name << ": " << e.what();
        }
    }
}

} // namespace
