// Every way a scene, prefab or asset file can be bad JSON (or JSON with values no world can hold)
// ends in the loader's refusal: one message naming the file and, for bad text, the line and
// column; nothing of the file stays in the world.
#include "app/Registration.h"
#include "engine/asset/AssetDatabase.h"
#include "engine/asset/SceneError.h"
#include "engine/core/Log.h"
#include "engine/core/Quoted.h"
#include "engine/core/World.h"
#include "engine/reflect/Fields.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/scene/SceneCheck.h"
#include "engine/scene/SceneLoader.h"
#include "engine/scene/SceneManager.h"
#include "tests/support/LogRecorder.h"
#include "tests/support/ScratchAssets.h"

#include <gtest/gtest.h>

namespace {

using engine::Object;
using engine::World;

class JsonNumber : public engine::Asset {
public:
    float Value = 0;
    engine::Color tint;
    void describe(engine::Fields& f) override {
        f.field("Value", Value);
        f.field("tint", tint);
    }
};

class JsonHolder : public engine::ComponentOf<JsonHolder> {
public:
    std::shared_ptr<JsonNumber> number;
    float speed = 0;
    void describe(engine::Fields& f) override {
        f.field("number", number);
        f.field("speed", speed);
    }
};

class JsonFailures : public testing::Test {
protected:
    JsonFailures() {
        auto& r = engine::TypeRegistry::instance();
        r.addComponent<JsonHolder>("JsonHolder");
        r.addAsset<JsonNumber>("JsonNumber");
    }

    bool load(const std::string& name) { return world.system<engine::SceneManager>().loadNow(world, name); }

    // Loading the scene `name` is refused with one line that mentions each of `mentions`, and
    // nothing of the refused files stays in the world.
    void expectRefused(const std::string& name, const std::vector<std::string>& mentions) {
        testsupport::LogRecorder log;
        EXPECT_FALSE(load(name));
        ASSERT_EQ(log.lines.size(), 1u);
        for (const std::string& m : mentions)
            EXPECT_NE(log.lines[0].find(m), std::string::npos)
                << "missing \"" << m << "\" in: " << log.lines[0];
        EXPECT_TRUE(world.roots().empty()) << "nothing of a refused file stays";
    }

    testsupport::ScratchAssets assets;
    World world;
};

// A scene whose one object holds a JsonHolder with these fields.
std::string holding(const std::string& fields) {
    return R"({"objects": [{"name": "A", "components": [{"type": "JsonHolder", "fields": )" + fields +
           "}]}]}";
}

// A scene file and what its refusal must mention.
struct Case {
    const char* name;
    std::string text;
    std::vector<std::string> mentions;
};

TEST_F(JsonFailures, every_kind_of_bad_json_is_refused_with_file_and_position) {
    const std::string deep = std::string(300, '[') + std::string(300, ']');
    const Case cases[] = {
        {"overflow",
         R"({"objects": [1e999]})",
         {"Assets/Scenes/overflow.json", "line 1, column 14", "overflow"}},
        {"negoverflow",
         "{\n  \"objects\": [\n    {\"position\": [-1e400, 0, 0]}]}",
         {"Assets/Scenes/negoverflow.json", "line 3, column 19"}},
        {"steptime",
         R"({"settings": {"fixedDeltaTime": 1e999}})",
         {"steptime.json", "column 33", "overflow"}},
        {"badutf8", "{\"objects\": [{\"name\": \"caf\xc3\x28\"}]}", {"badutf8.json", "line 1", "UTF-8"}},
        {"overlong", "{\"objects\": [{\"name\": \"\xc0\xaf\"}]}", {"overlong.json", "UTF-8"}},
        {"deep",
         "{\"objects\":\n" + deep + "}",
         {"deep.json", "nested deeper than 256", "line 2, column 256"}},
        {"truncated", R"({"objects": [{"name": "A", "posi)", {"truncated.json", "line 1", "not valid JSON"}},
        {"empty", "", {"empty.json", "not valid JSON"}},
        {"trailing", R"({"objects": []} {})", {"trailing.json", "column 17"}},
        {"wrongtype", R"({"objects": {"name": "A"}})", {"wrongtype.json", "\"objects\" must be a list"}},
        {"nametype", R"({"objects": [{"name": 5}]})", {"nametype.json", "\"name\" must be a text"}},
        {"fieldtype", holding(R"({"speed": "fast"})"), {"fieldtype.json", "'speed'", "expected a number"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        assets.write(std::string("Scenes/") + c.name + ".json", c.text);
        expectRefused(c.name, c.mentions);
    }
}

// Numbers JSON can hold but a float cannot: a pose, a step setting or a field beyond the float
// range would put infinities into the physics world.
TEST_F(JsonFailures, poses_settings_and_fields_beyond_a_float_are_refused) {
    const Case cases[] = {
        {"position", R"({"objects": [{"name": "A", "position": [1e300, 0, 0]}]})", {"'A'", "\"position\""}},
        {"euler", R"({"objects": [{"name": "A", "rotation": [0, 1e39, 0]}]})", {"'A'", "\"rotation\""}},
        {"quaternion", R"({"objects": [{"name": "A", "rotation": [0, 0, 0, -1e39]}]})", {"\"rotation\""}},
        {"scale", R"({"objects": [{"name": "A", "scale": 1e39}]})", {"'A'", "\"scale\""}},
        {"scalelist", R"({"objects": [{"name": "A", "scale": [1, 1e39, 1]}]})", {"\"scale\""}},
        {"gravity", R"({"settings": {"gravity": [0, -1e300, 0]}})", {"settings", "'gravity'"}},
        {"steptime", R"({"settings": {"fixedDeltaTime": 1e300}})", {"settings", "'fixedDeltaTime'"}},
        {"field", holding(R"({"speed": 1e39})"), {"'A'", "'speed'", "out of range"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        assets.write(std::string("Scenes/") + c.name + ".json", c.text);
        std::vector<std::string> mentions = c.mentions;
        mentions.push_back(std::string("Assets/Scenes/") + c.name + ".json");
        expectRefused(c.name, mentions);
    }
}

// An asset or prefab a scene refers to fails the same way, and the message names that file.
TEST_F(JsonFailures, a_bad_asset_or_prefab_is_refused_naming_its_own_file) {
    struct Referred {
        const char* file;
        std::string text;
        std::string scene;
        std::vector<std::string> mentions;
    };
    const Referred cases[] = {
        {"Data/Colour.json",
         R"({"type": "JsonNumber", "fields": {"tint": [1, 0.5, 1e999]}})",
         holding(R"({"number": "Data/Colour.json"})"),
         {"Assets/Data/Colour.json", "column 52", "overflow"}},
        {"Data/Wide.json",
         R"({"type": "JsonNumber", "fields": {"tint": [1, 0.5, 1e300]}})",
         holding(R"({"number": "Data/Wide.json"})"),
         {"Assets/Data/Wide.json", "'tint'", "out of range"}},
        {"Data/Short.json",
         R"({"type": "JsonNumber", "fie)",
         holding(R"({"number": "Data/Short.json"})"),
         {"Assets/Data/Short.json", "not valid JSON"}},
        {"Data/Typed.json",
         R"({"type": 7})",
         holding(R"({"number": "Data/Typed.json"})"),
         {"Assets/Data/Typed.json", "\"type\" text"}},
        {"Prefabs/Far.json",
         R"({"name": "Far", "position": [0, 0, 1e999]})",
         R"({"objects": [{"prefab": "Prefabs/Far.json"}]})",
         {"Assets/Prefabs/Far.json", "overflow"}},
        {"Prefabs/Bent.json",
         "{\"name\": \"\xff\"}",
         R"({"objects": [{"prefab": "Prefabs/Bent.json"}]})",
         {"Assets/Prefabs/Bent.json", "UTF-8"}},
    };
    int n = 0;
    for (const Referred& c : cases) {
        SCOPED_TRACE(c.file);
        assets.write(c.file, c.text);
        const std::string scene = "uses" + std::to_string(n++);
        assets.write("Scenes/" + scene + ".json", c.scene);
        expectRefused(scene, c.mentions);
    }
    assets.write("Prefabs/Huge.json", R"({"name": "Huge", "scale": [1e999, 1, 1]})");
    EXPECT_THROW(engine::SceneLoader::instantiatePrefab(world, "Prefabs/Huge.json"), engine::SceneError);
    EXPECT_TRUE(world.roots().empty());
}

} // namespace

namespace {

// Scenes made to break the game: numbers that turn non-finite in play, keys written twice, files
// and names of any size, names that would drive a terminal. Each is refused naming what is wrong,
// in one short line with no control character; the check of a scene reports the same.
TEST_F(JsonFailures, hostile_scenes_are_refused_naming_the_field_or_key_in_a_short_safe_line) {
    app::registerAllTypes();
    std::string nested = R"({"name": "L7", "scale": 1000000})";
    for (int level = 6; level >= 1; --level)
        nested = R"({"name": "L)" + std::to_string(level) + R"(", "scale": 1000000, "children": [)" + nested +
                 "]}";
    const Case cases[] = {
        {"bigscale",
         R"({"objects": [{"name": "A", "scale": 3e38}]})",
         {"'A'", "\"scale\": 3e+38 is beyond ±1000000"}},
        {"bigposition",
         R"({"objects": [{"name": "A", "position": [0, -2000000, 0]}]})",
         {"'A'", "\"position\""}},
        {"centre",
         R"({"objects": [{"name": "A", "components": [{"type": "BoxCollider", "fields": {"center": [3e38, 0, 0]}}]}]})",
         {"'A'", "component 'BoxCollider', field \"center\" in the world", "beyond ±1000000"}},
        {"size",
         R"({"objects": [{"name": "A", "components": [{"type": "BoxCollider", "fields": {"size": [1e8, 1, 1]}}]}]})",
         {"'A'", "component 'BoxCollider', field \"size\" in the world"}},
        {"composed",
         R"({"objects": [{"name": "P", "scale": 100000, "children": [{"name": "C", "position": [100000, 0, 0]}]}]})",
         {"'P/C'", "world \"position\" (1e+10, 0, 0)", "once composed with its parents"}},
        {"nested", R"({"objects": [)" + nested + "]}", {"'L1/L2'", "world \"scale\" (1e+12, 1e+12, 1e+12)"}},
        {"dupscene",
         R"({"objects": [{"name": "A", "name": "B"}]})",
         {"the key 'name' is written twice in one object"}},
        {"dupfield", holding(R"({"speed": 1, "speed": 2})"), {"the key 'speed' is written twice"}},
        {"escape",
         "{\"objects\": [{\"name\": \"A\", \"bad\\u001b[2Jkey\": 1}]}",
         {"unknown member 'bad\\e[2Jkey'"}},
        {"bell", "{\"objects\": [{\"name\": \"ring\\u0007\", \"nope\": 1}]}", {"object 'ring\\x07'"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        assets.write(std::string("Scenes/") + c.name + ".json", c.text);
        std::vector<std::string> mentions = c.mentions;
        mentions.push_back(std::string("Assets/Scenes/") + c.name + ".json");
        testsupport::LogRecorder log;
        expectRefused(c.name, mentions);
        ASSERT_EQ(log.lines.size(), 1u);
        EXPECT_EQ(log.lines[0].find('\x1b'), std::string::npos);
        EXPECT_EQ(log.lines[0].find('\x07'), std::string::npos);
        // The check of the file names the same fault.
        const std::vector<std::string> problems =
            engine::SceneCheck::check("Assets/Scenes/" + std::string(c.name) + ".json");
        ASSERT_FALSE(problems.empty());
        bool named = false;
        for (const std::string& p : problems)
            named = named || p.find(c.mentions.back()) != std::string::npos;
        EXPECT_TRUE(named) << problems.front();
    }

    // A duplicate key in a prefab names the prefab file.
    assets.write("Prefabs/Twice.json", R"({"name": "T", "components": [], "components": []})");
    assets.write("Scenes/twice.json", R"({"objects": [{"prefab": "Assets/Prefabs/Twice.json"}]})");
    expectRefused("twice", {"Assets/Prefabs/Twice.json", "the key 'components' is written twice"});

    // A member name of 20 MB: quoted in 80 bytes with its length.
    assets.write("Scenes/longname.json",
                 "{\"objects\": [{\"name\": \"A\", \"" + std::string(20 << 20, 'n') + "\": 1}]}");
    {
        testsupport::LogRecorder log;
        EXPECT_FALSE(load("longname"));
        ASSERT_EQ(log.lines.size(), 1u);
        EXPECT_LT(log.lines[0].size(), 300u);
        EXPECT_NE(log.lines[0].find("…' (20971520 bytes)"), std::string::npos) << log.lines[0];
    }

    // A file beyond the bound is refused by its size before anything reads it (here a file of
    // 200 MB that takes no disk: it is all a hole).
    assets.write("Scenes/huge.json", "{}");
    std::filesystem::resize_file(assets.root() / "Scenes" / "huge.json", 200ull << 20);
    expectRefused("huge",
                  {"Assets/Scenes/huge.json", "209715200 bytes is too large (files over 32 MB are refused)"});
}

TEST_F(JsonFailures, an_assets_folder_that_does_not_exist_is_named_as_such) {
    const std::string missing = (assets.root() / "no-such-folder").string();
    engine::AssetDatabase::instance().setRoot(missing);
    testsupport::LogRecorder log;
    EXPECT_FALSE(load("loading"));
    engine::AssetDatabase::instance().setRoot(assets.root().string());
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0], "the assets folder '" + missing + "' does not exist");
}

TEST(LogLines, a_line_is_bounded_and_carries_no_control_character_but_line_breaks_and_tabs) {
    testsupport::LogRecorder log;
    engine::Log::setStderr(false);
    engine::Log::write("name ", std::string(100000, 'x'));
    engine::Log::write("bell\a esc\x1b[2J tab\tline\nend");
    engine::Log::setStderr(true);
    ASSERT_EQ(log.lines.size(), 2u);
    EXPECT_LT(log.lines[0].size(), engine::Log::kMaxLineBytes + 64);
    EXPECT_NE(log.lines[0].find("(line cut, 100005 bytes)"), std::string::npos);
    EXPECT_EQ(log.lines[1], "bell\\x07 esc\\x1b[2J tab\tline\nend");
    EXPECT_EQ(engine::quoteName(std::string(200, 'a')), "'" + std::string(80, 'a') + "…' (200 bytes)");
    EXPECT_EQ(engine::quoteName("a\x1b"
                                "b\n"),
              "'a\\eb\\n'");
}

} // namespace
