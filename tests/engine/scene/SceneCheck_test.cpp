// The scene check: a file is loaded without running, and every problem is reported with the file
// and the object path, names bound at run time included.
#include "app/Registration.h"
#include "engine/reflect/TypeRegistry.h"
#include "engine/scene/SceneCheck.h"
#include "tests/support/Recorder.h"
#include "tests/support/ScratchAssets.h"

#include <gtest/gtest.h>

namespace {

// Hides its hint by a scheduled call, as a game controller would.
class Hinter : public engine::ComponentOf<Hinter> {
public:
    // The first schedules() names a method declared just above it. The second names 'HideHint',
    // while the declared method is 'HideHintNow', so that one call has nothing to bind to. The
    // wrong_scheduled_call case needs exactly this mismatch.
    void describe(engine::Fields& f) override {
        f.method("ShowHint", [] {});
        f.schedules("ShowHint");
        f.method("HideHintNow", [] {});
        f.schedules("HideHint");
    }
};

// Plain substring search: the parts may stand in any order, but all of them must occur in the one
// message. An empty list of parts gives true.
bool mentions(const std::string& message, const std::vector<std::string>& parts) {
    for (const std::string& p : parts)
        if (message.find(p) == std::string::npos) return false;
    return true;
}

class SceneChecking : public testing::Test {
protected:
    // The cases also use Button, Animator and AnimatorController, which are not registered by name
    // here, so the application's types go in first. GoogleTest builds the fixture anew for each
    // test while the registry is reached through one instance, so the same names are registered
    // again each time.
    SceneChecking() {
        app::registerAllTypes();
        auto& r = engine::TypeRegistry::instance();
        r.addComponent<testsupport::Recorder>("Recorder");
        r.addComponent<Hinter>("Hinter");
        // Recorder answers to 'Ping' but not to 'Hop', so next to a Recorder the first event is
        // broken and the second is good. The hook class is unknown wherever this controller is
        // used.
        assets.write("Data/Hop.json", R"({"type": "AnimatorController", "fields": {"layers": [{"name": "Base",
            "states": [{"name": "Jump", "events": [{"time": 0.5, "method": "Hop"}, {"time": 0.6, "method": "Ping"}],
                        "hooks": ["noSuchHook"]}]}]}})");
        // The prefab's root is named 'Sign' and has no id. An instance without a name of its own
        // is therefore reported as object 'Sign'.
        assets.write("Prefabs/Sign.json", R"({"name": "Sign", "components": [{"type": "Recorder"}]})");
    }

    testsupport::ScratchAssets assets;
};

TEST_F(SceneChecking, each_broken_name_is_reported_with_its_file_and_object_path) {
    // The name serves as the scene's file name and as the label of a failure, so it must be
    // unique. The objects text is only the list; the loop wraps it into a whole scene.
    struct Case {
        const char* name;
        const char* objects;
        std::vector<std::string> mentions;
    };
    // Indexes in field paths count from zero. In wrong_handler the 'Ping' at onClick[0] resolves
    // against id 1 and the 'Pong' at onClick[1] does not, so the expected path ends in [1]. In
    // missing_prefab the object has no name to show, and the path takes 'Bench' from the prefab's
    // file name.
    const Case cases[] = {
        {"missing_reference",
         R"([{"name": "Root", "children": [{"name": "Arrow", "components": [
             {"type": "Recorder", "fields": {"other": {"ref": 99}}}]}]}])",
         {"object 'Root/Arrow', component 'Recorder', field 'other'", "no object or component with id 99"}},
        {"wrong_handler",
         R"([{"name": "Menu", "children": [
             {"name": "Sound", "id": 1, "components": [{"type": "Recorder"}]},
             {"name": "Play", "components": [{"type": "Button", "fields": {"onClick": [
                 {"target": {"ref": 1}, "method": "Ping"}, {"target": {"ref": 1}, "method": "Pong"}]}}]}]}])",
         {"object 'Menu/Play', component 'Button', field 'onClick[1]'", "UI handler 'Pong' has no target",
          "no method 'Pong' on 'Menu/Sound'"}},
        {"handler_without_target",
         R"([{"name": "Quit", "components": [{"type": "Button", "fields": {"onClick": [{"method": "Ping"}]}}]}])",
         {"object 'Quit', component 'Button', field 'onClick[0]'", "UI handler 'Ping' has no target"}},
        {"wrong_scheduled_call",
         R"([{"name": "Clock", "components": [{"type": "Hinter"}]}])",
         {"object 'Clock', component 'Hinter'", "scheduled call 'HideHint' has no target"}},
        {"wrong_event",
         R"([{"name": "Bird", "children": [{"name": "Model", "components": [
             {"type": "Animator", "fields": {"controller": "Assets/Data/Hop.json"}}, {"type": "Recorder"}]}]}])",
         {"object 'Bird/Model', component 'Animator'", "animation event 'Hop' has no target",
          "state 'Jump' of Assets/Data/Hop.json"}},
        {"unknown_hook_class",
         R"([{"name": "Bird", "components": [{"type": "Animator", "fields": {"controller": "Assets/Data/Hop.json"}}]}])",
         {"object 'Bird', component 'Animator'", "hook class 'noSuchHook' has no target"}},
        {"unknown_field",
         R"([{"name": "Street", "children": [{"name": "Lamp", "components": [{"type": "Recorder", "fields": {"tga": "x"}}]}]}])",
         {"object 'Street/Lamp', component 'Recorder', field 'tga'", "no such field"}},
        {"unknown_type",
         R"([{"name": "Gate", "components": [{"type": "Recorderr"}]}])",
         {"object 'Gate', component 'Recorderr'", "unknown component type"}},
        {"missing_prefab",
         R"([{"name": "Park", "children": [{"prefab": "Assets/Prefabs/Bench.json"}]}])",
         {"object 'Park/Bench'", "prefab Assets/Prefabs/Bench.json: cannot be read"}},
    };
    // A case may raise more problems than the one it is about: unknown_hook_class has no Recorder
    // beside the Animator, for example. The loop therefore asks for one matching problem and not
    // for an exact count.
    for (const Case& c : cases) {
        // ScratchAssets takes paths below the asset folder, while the check takes them with
        // 'Assets/' in front, so the same file is spelled in two ways.
        const std::string file = std::string("Assets/Scenes/") + c.name + ".json";
        assets.write(std::string("Scenes/") + c.name + ".json",
                     std::string(R"({"objects": )") + c.objects + "}");
        const std::vector<std::string> problems = engine::SceneCheck::check(file);
        // All parts have to come from a single message. A path in one problem and the reason in
        // another do not count as a find.
        bool found = false;
        for (const std::string& p : problems)
            found = found || mentions(p, c.mentions);
        EXPECT_TRUE(found) << c.name << ": " << testing::PrintToString(problems);
        // With start position 0, rfind can match only at the beginning, so this is a starts-with
        // test. It covers the extra problems too, not just the expected one.
        for (const std::string& p : problems)
            EXPECT_EQ(p.rfind(file + ": object '", 0), 0u) << c.name << ": " << p;
    }
}

// Unlike the single cases above, the number of problems matters here: a check that stops early
// gives too few, and one that reports follow-on errors gives too many.
TEST_F(SceneChecking, every_problem_of_a_file_is_reported_not_only_the_first) {
    // The faults are spread over four objects: three in A, two in B, three in C and one in the
    // prefab instance, nine in all. The Button in C targets id 5, which is B. B's own broken
    // references must not keep that target from being found, so the handler fails on the method
    // name alone.
    assets.write("Scenes/many.json", R"({"objects": [
        {"name": "A", "components": [{"type": "Nope"}, {"type": "Recorder", "fields": {"tga": 1, "tag": 2}}]},
        {"name": "B", "id": 5, "components": [{"type": "Recorder", "fields": {"other": {"ref": 98}, "peer": {"ref": 99}}}]},
        {"name": "C", "position": [1, 2], "colour": "red",
         "components": [{"type": "Button", "fields": {"onClick": [{"target": {"ref": 5}, "method": "Pong"}]}}]},
        {"prefab": "Assets/Prefabs/Sign.json", "overrides": [{"path": "Post"}]}
    ]})");
    const std::vector<std::string> problems = engine::SceneCheck::check("Assets/Scenes/many.json");
    // Each entry pairs the place with the reason. The order follows the file for reading only; the
    // search below accepts any order.
    const std::vector<std::vector<std::string>> expected = {
        {"object 'A', component 'Nope'", "unknown component type"},
        {"object 'A', component 'Recorder', field 'tga'", "no such field"},
        {"object 'A', component 'Recorder', field 'tag'", "expected a text"},
        {"object 'B', component 'Recorder', field 'other'", "id 98"},
        {"object 'B', component 'Recorder', field 'peer'", "id 99"},
        {"object 'C'", "\"position\" must be a list of 3 numbers"},
        {"object 'C'", "unknown member 'colour'"},
        {"object 'C', component 'Button', field 'onClick[0]'", "UI handler 'Pong'"},
        {"object 'Sign'", "override path 'Post' names no object of the prefab"},
    };
    // EXPECT lets the test go on after a wrong count, so that the loop can still say which problem
    // is missing.
    EXPECT_EQ(problems.size(), expected.size()) << testing::PrintToString(problems);
    for (const auto& parts : expected) {
        bool found = false;
        for (const std::string& p : problems)
            found = found || mentions(p, parts);
        EXPECT_TRUE(found) << parts[0] << " / " << parts[1] << " in " << testing::PrintToString(problems);
    }
}

// The counterpart of the failing cases: a check that complained about everything would pass those
// and fail here. The scene has a resolved reference, a bound handler, settings and a renamed
// prefab instance.
TEST_F(SceneChecking, a_sound_scene_and_a_sound_prefab_have_no_problems) {
    assets.write("Scenes/good.json", R"({"settings": {"fixedDeltaTime": 0.02}, "objects": [
        {"name": "Menu", "children": [
            {"name": "Sound", "id": 1, "components": [{"type": "Recorder"}]},
            {"name": "Play", "components": [{"type": "Button", "fields": {"onClick": [{"target": {"ref": 1}, "method": "Ping"}]}}]}]},
        {"prefab": "Assets/Prefabs/Sign.json", "name": "Sign A"}]})");
    EXPECT_EQ(engine::SceneCheck::check("Assets/Scenes/good.json"), std::vector<std::string>{});
    // The same call accepts a prefab file, whose top level is one object and not a list under
    // 'objects'.
    EXPECT_EQ(engine::SceneCheck::check("Assets/Prefabs/Sign.json"), std::vector<std::string>{});
}

TEST_F(SceneChecking, a_file_that_cannot_be_read_is_one_problem) {
    // The list is opened with a square bracket and closed with a brace, so parsing fails before
    // any object exists. That is why the message carries the file but no object path.
    assets.write("Scenes/syntax.json", R"({"objects": [}")");
    const auto syntax = engine::SceneCheck::check("Assets/Scenes/syntax.json");
    // ASSERT stops the test here, since the next line reads element 0 and would be out of bounds
    // on an empty result.
    ASSERT_EQ(syntax.size(), 1u);
    EXPECT_TRUE(mentions(syntax[0], {"Assets/Scenes/syntax.json", "not valid JSON"})) << syntax[0];
    // No such file is written, so this takes the read failure and not the parse failure.
    const auto missing = engine::SceneCheck::check("Assets/Scenes/nowhere.json");
    ASSERT_EQ(missing.size(), 1u);
    EXPECT_TRUE(mentions(missing[0], {"Assets/Scenes/nowhere.json", "cannot be read"})) << missing[0];
}

} // namespace
