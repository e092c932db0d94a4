// The colour scene on the real scene loader and a real settings store: the list of unlocked sets,
// picking a set (stored at once, worn after a new launch), the done button, the bird on show, and
// keyboard, controller, mouse and touch use.
#include "engine/anim/Animator.h"
#include "engine/asset/AssetDatabase.h"
#include "engine/input/Input.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/Image.h"
#include "engine/ui/ScrollList.h"
#include "engine/ui/Text.h"
#include "engine/ui/UiSystem.h"
#include "game/data/DB.h"
#include "game/data/RecordJson.h"
#include "game/menus/MenuNavigation.h"
#include "game/menus/birdColorSelectorScript.h"
#include "game/menus/colorsetButtonScript.h"
#include "game/menus/colorsetScript.h"
#include "game/menus/setBirdColorScript.h"
#include "tests/game/menus/ColorSceneWorld.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using Assets::Data::DB;
using Assets::Data::RecordJson;
using menutest::birdMaterial;
using menutest::colorOf;
using menutest::ColorSceneWorld;
using menutest::shippedColor;

namespace {

// A button without a set gives 0, so the comparison fails with a readable list instead of
// crashing.
std::vector<int> idsOf(const std::vector<game::colorsetButtonScript*>& buttons) {
    std::vector<int> ids;
    for (const auto* b : buttons)
        ids.push_back(b->bc ? b->bc->Id : 0);
    return ids;
}

// The scene the done button leads to: the current level's, while the game has none the sandbox.
std::string levelSceneOr(int level, const std::string& fallback) {
    // Looked up under the database's present root, which done_names_the_scene_of_the_current_level
    // moves for a while.
    const std::string file = "Assets/Scenes/" + std::to_string(level) + ".json";
    return std::filesystem::exists(engine::AssetDatabase::instance().fullPath(file)) ? std::to_string(level)
                                                                                     : fallback;
}

// Each case gets a world of its own, so nothing stored or worn carries over to the next one.
TEST(ColorScene, lists_a_button_for_each_unlocked_set_in_list_order_and_says_how_many_are_locked) {
    struct Case {
        const char* what;
        std::optional<std::set<int>> open;
        std::vector<int> listed;
        std::string hint; // empty: the hint is hidden
    };
    // The hint counts the eight shipped sets less the listed ones: three open leave 5 more. The
    // case with one left checks the singular wording, and the last one that the hint disappears.
    const Case cases[] = {
        {"a first start: what the resource unlocks", std::nullopt, {1}, "7 more sets unlock with XP"},
        {"some sets unlocked since", std::set<int>{1, 3, 5}, {1, 3, 5}, "5 more sets unlock with XP"},
        {"set 1 locked, the last open", std::set<int>{2, 8}, {2, 8}, "6 more sets unlock with XP"},
        {"one left", std::set<int>{1, 2, 3, 4, 5, 6, 7}, {1, 2, 3, 4, 5, 6, 7}, "1 more set unlocks with XP"},
        {"every set", std::set<int>{1, 2, 3, 4, 5, 6, 7, 8}, {1, 2, 3, 4, 5, 6, 7, 8}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ColorSceneWorld w(c.open);
        w.open();
        const auto buttons = w.buttons();
        EXPECT_EQ(idsOf(buttons), c.listed);
        for (const auto* b : buttons) {
            SCOPED_TRACE(b->bc->Id);
            // Ids run from 1 in list order, so set 3 is at index 2. Pointers are compared, not
            // colours, so an equal copy would fail.
            EXPECT_EQ(b->bc, (*DB::birdColors)[static_cast<size_t>(b->bc->Id - 1)])
                << "the store's very item";
            EXPECT_EQ(b->object()->parent(), w.controller().scrollPanel.get());
            EXPECT_TRUE(b->object()->activeInHierarchy());
            EXPECT_EQ(b->body->color.toHex(), shippedColor(b->bc->Id, "body"));
            EXPECT_EQ(b->belly->color.toHex(), shippedColor(b->bc->Id, "belly"));
        }
        EXPECT_FALSE(w.controller().button->activeSelf()) << "the template stays hidden";
        const engine::Text& hint = *w.controller().lockedHint;
        EXPECT_EQ(hint.object()->activeSelf(), !c.hint.empty());
        if (!c.hint.empty()) {
            EXPECT_EQ(hint.text, c.hint);
        }
        EXPECT_EQ(DB::currentColor->Id, 1);
        // Set 1 is worn even where it is locked. With {2, 8} open no button stands for it, so no
        // mark shows and the result is 0.
        EXPECT_EQ(w.wornMark(), c.listed.front() == 1 ? 1 : 0) << "set 1 is worn at a first start";
    }
}

// Follows one pick through everything it must change: the current set, the five shared materials,
// the mark and the stored text. It then starts again from the store alone.
TEST(ColorScene, a_picked_set_is_worn_stored_at_once_and_kept_by_the_next_launch) {
    ColorSceneWorld w(std::set<int>{1, 3, 5});
    w.open();
    w.tap(*w.buttonFor(3)->object());

    ASSERT_TRUE(DB::currentColor);
    EXPECT_EQ(DB::currentColor, (*DB::birdColors)[2]) << "the very item of the list, not a copy";
    // All five parts are checked, since a pick that recoloured only some of them would leave a
    // mixed bird.
    for (const char* part : {"body", "belly", "beak", "neck", "eye"})
        EXPECT_EQ(colorOf(birdMaterial(part)), shippedColor(3, part)) << part;
    EXPECT_EQ(w.wornMark(), 3);
    // Stored at once: the file already holds the choice.
    EXPECT_EQ(w.progress.store().getText("BirdColor"), RecordJson::write(DB::currentColor));

    // The next launch: the store read afresh from its file, the level's bird coloured at its start.
    w.progress.relaunch();
    // No set is picked in this scene, so the colours checked below have to come from the stored
    // choice.
    w.open("sandbox");
    ASSERT_TRUE(DB::currentColor);
    EXPECT_EQ(DB::currentColor->Id, 3);
    for (const char* part : {"body", "belly", "beak", "neck", "eye"})
        EXPECT_EQ(colorOf(birdMaterial(part)), shippedColor(3, part)) << part;
}

TEST(ColorScene, every_bird_model_of_the_level_wears_the_worn_set) {
    // Set 5 is stored as the choice beforehand, so the level has to colour its birds without the
    // colour scene having run.
    ColorSceneWorld w(std::set<int>{1, 5}, menutest::shippedSet(5));
    w.open("sandbox");
    // The five colours of set 5. A material drawn in any other colour is one that the painting
    // missed.
    std::set<std::string> worn;
    for (const char* part : {"body", "belly", "beak", "neck", "eye"})
        worn.insert(shippedColor(5, part));
    // The flying bird and the ragdoll template that a crash shows in its place.
    for (const char* name : {"Bird", "BirdRagdoll"}) {
        SCOPED_TRACE(name);
        engine::Object* bird = w.scene->world.findObject(name);
        ASSERT_NE(bird, nullptr);
        std::vector<engine::MeshRenderer*> renderers;
        bird->getAllInChildren(renderers, true);
        // Without this, the loop below would pass on a model that has nothing to draw.
        ASSERT_FALSE(renderers.empty());
        for (const engine::MeshRenderer* r : renderers)
            for (const auto& m : r->materials())
                EXPECT_TRUE(worn.count(colorOf(m))) << r->object()->path() << " draws " << colorOf(m);
    }
    const auto* painter = w.scene->world.findObject("Bird")->find("Model")->get<game::setBirdColorScript>();
    ASSERT_NE(painter, nullptr) << "the bird prefab's model colours itself";
    // The loop over the renderers accepts any of the five colours on any mesh. This one ties each
    // colour to its own part.
    for (const char* part : {"body", "belly", "beak", "neck", "eye"})
        EXPECT_EQ(colorOf(birdMaterial(part)), shippedColor(5, part)) << part;
    // Compares pointers: painting a private copy with the right colour would leave the other
    // models unchanged.
    EXPECT_EQ(painter->materials.body, birdMaterial("body")) << "the shared material itself";
}

TEST(ColorScene, picking_the_worn_set_again_changes_nothing_but_saves_again) {
    ColorSceneWorld w(std::set<int>{1, 2});
    w.open();
    w.tap(*w.buttonFor(2)->object());
    const std::string chosen = *w.progress.store().getText("BirdColor");
    // The colour's stored text is the same whether or not it is saved again, so another value has
    // to reveal the save.
    DB::XP = 1234; // changed in memory only: the next save writes it
    w.tap(*w.buttonFor(2)->object());
    EXPECT_EQ(w.progress.store().getText("BirdColor"), chosen);
    EXPECT_EQ(w.progress.store().getInt("XP"), 1234) << "saved again";
    EXPECT_EQ(DB::currentColor, (*DB::birdColors)[1]);
    EXPECT_EQ(w.wornMark(), 2);
}

// The worn set and the list are stored separately, so the choice can be one that no button offers.
// The bird must still wear it, and a later pick must replace it as usual.
TEST(ColorScene, a_stored_choice_that_is_not_in_the_list_is_worn_until_another_is_picked) {
    struct Case {
        const char* what;
        std::string chosen;
        std::string body;
    };
    // Set 9 is in no shipped list, and its colours can come only from the stored record. Set 7 is
    // in the list but locked, as only 1 and 2 are open.
    const Case cases[] = {
        {"a set the list no longer has",
         R"({"Id":9,"body":"123456","belly":"ABCDEF","beak":"000000","neck":"222222","eye":"FFFFFF","xp":18000,"locked":false})",
         "123456"},
        {"a set that is locked again", menutest::shippedSet(7), shippedColor(7, "body")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ColorSceneWorld w(std::set<int>{1, 2}, c.chosen);
        w.open();
        EXPECT_EQ(idsOf(w.buttons()), (std::vector<int>{1, 2}));
        // 0 rather than -1: the mark is absent, not doubled.
        EXPECT_EQ(w.wornMark(), 0) << "no button stands for the worn set";
        EXPECT_EQ(colorOf(birdMaterial("body")), c.body) << "the bird wears the stored choice";

        w.tap(*w.buttonFor(2)->object());
        EXPECT_EQ(DB::currentColor, (*DB::birdColors)[1]);
        EXPECT_EQ(colorOf(birdMaterial("body")), shippedColor(2, "body"));
        EXPECT_EQ(w.wornMark(), 2);
    }
}

// Paints bare materials without loading a scene, so each log line counted comes from the painting
// itself.
TEST(ColorScene, a_colour_text_that_cannot_be_read_falls_back_to_the_first_sets_colour_and_says_so_once) {
    struct Case {
        const char* what;
        const char* body; // JSON of the body member
        const char* logged;
    };
    // The body is given as raw JSON, quotes included, so that the same splice can also produce a
    // null member.
    const Case cases[] = {
        {"a letter that is not hexadecimal", R"("12345G")", "\"12345G\" is not six hexadecimal digits"},
        {"a leading #", R"("#3F86CF")", "\"#3F86CF\" is not six hexadecimal digits"},
        {"eight digits", R"("3F86CFFF")", "\"3F86CFFF\" is not six hexadecimal digits"},
        {"empty", R"("")", "\"\" is not six hexadecimal digits"},
        {"none", "null", "has no body colour"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Only the body is bad. The belly is a valid colour and shows that one unreadable part
        // doesn't spoil the others.
        const std::string set =
            std::string(R"([{"Id":1,"body":)") + c.body +
            R"(,"belly":"F2D43A","beak":"2A2A2A","neck":"1F3F7A","eye":"0F0F0F","xp":0,"locked":false}])";
        testsupport::ScratchProgress progress;
        progress.store().setText("BirdColors", set);
        // Must follow setText, since it reads the sets from the store.
        DB::Load();
        game::BirdMaterials m;
        // Only body and belly get a material here. Whatever painting does about the other three
        // parts must log nothing, because exactly one line is expected.
        m.body = std::make_shared<engine::Material>();
        m.belly = std::make_shared<engine::Material>();
        // Created after the load, so that only what painting logs is counted.
        testsupport::LogRecorder log;
        m.paint(*DB::currentColor);
        // The stored list's own set 1 holds the bad text, so this colour can't have come from the
        // store.
        EXPECT_EQ(m.body->mainColor().toHex(), "8B5A3C") << "the first set's body";
        EXPECT_EQ(m.belly->mainColor().toHex(), "F2D43A") << "the other parts as stored";
        EXPECT_EQ(log.lines.size(), 1u);
        EXPECT_EQ(log.count(c.logged), 1u) << (log.lines.empty() ? "" : log.lines.front());
    }
}

// Valid whether or not the current level has a scene file: levelSceneOr works out which of the two
// outcomes to expect.
TEST(ColorScene, done_opens_the_current_levels_scene_and_the_sandbox_while_there_is_none) {
    ColorSceneWorld w(std::set<int>{1, 2});
    w.open();
    w.tap(*w.buttonFor(2)->object());
    w.tap(w.doneButton());
    EXPECT_EQ(w.currentScene(), levelSceneOr(DB::currentLevelID, "sandbox"));
    EXPECT_EQ(colorOf(birdMaterial("body")), shippedColor(2, "body")) << "the level's bird wears the pick";
    // Only the fallback is logged. The text names level 1, so the fresh store has to start on that
    // level.
    if (w.currentScene() == "sandbox") {
        EXPECT_EQ(w.log.count("level 1 has no scene"), 1u);
    }
}

TEST(ColorScene, done_names_the_scene_of_the_current_level) {
    testsupport::ScratchProgress progress;
    // The database is shared by the whole process, so the root is kept here and put back at the
    // end for the tests that follow.
    const std::string root = engine::AssetDatabase::instance().root();
    const auto dir = progress.dir().path() / "Assets";
    std::filesystem::create_directories(dir / "Scenes");
    // An empty object is enough, because the scene is only named here and never loaded.
    std::ofstream(dir / "Scenes" / "2.json") << "{}";
    // The root is the Assets folder itself: the asset path Assets/Scenes/2.json is found at
    // Scenes/2.json below it.
    engine::AssetDatabase::instance().setRoot(dir.string());
    struct Case {
        int level;
        std::string scene;
    };
    // Level 2 has the file made above, while 3 and -1 have none and fall back to the sandbox.
    for (const Case& c : {Case{2, "2"}, Case{3, "sandbox"}, Case{-1, "sandbox"}}) {
        DB::currentLevelID = c.level;
        // A new recorder for each case, so the count starts from zero: one line for a fallback,
        // none for a level found.
        testsupport::LogRecorder log;
        EXPECT_EQ(game::colorsetScript::doneScene(), c.scene) << c.level;
        EXPECT_EQ(log.lines.size(), c.scene == "sandbox" ? 1u : 0u);
    }
    engine::AssetDatabase::instance().setRoot(root);
}

TEST(ColorScene, the_bird_on_show_flaps_and_celebrates_a_pick) {
    ColorSceneWorld w(std::set<int>{1, 2});
    w.open();
    game::birdColorSelectorScript& s = w.selector();
    engine::Animator& anim = *s.anim;
    EXPECT_FLOAT_EQ(anim.getFloat("Flap"), 1.0f) << "set when it starts";
    // Speed and resting place are read before the pick, since the celebration changes both and
    // must restore them.
    const float speed = anim.getFloat("FlapSpeed");
    const engine::Vector3 rest = anim.object()->localPosition();

    w.tap(*w.buttonFor(2)->object());
    EXPECT_TRUE(s.celebrating());
    EXPECT_FLOAT_EQ(anim.getFloat("FlapSpeed"), game::birdColorSelectorScript::kCelebrateFlapSpeed);
    // A quarter of the way through, the bird has to be more than half the hop height above its
    // perch.
    w.scene->run(game::birdColorSelectorScript::kCelebrateSeconds / 4);
    EXPECT_GT(anim.object()->localPosition().y, rest.y + 0.5f * game::birdColorSelectorScript::kHopHeight)
        << "a hop";
    // With the quarter already run this makes at least 1.25 times the celebration, so it must be
    // over.
    w.scene->run(game::birdColorSelectorScript::kCelebrateSeconds);
    EXPECT_FALSE(s.celebrating());
    EXPECT_FLOAT_EQ(anim.getFloat("FlapSpeed"), speed);
    EXPECT_FLOAT_EQ(anim.object()->localPosition().y, rest.y) << "back on the perch";
    EXPECT_FLOAT_EQ(anim.getFloat("Flap"), 1.0f);
}

// Eight sets in two columns give the rows 1 2, 3 4, 5 6 and 7 8. The keys go from 1 right to 2,
// down to 4, left to 3, then down through 5 and 7 to the done button.
TEST(ColorScene, keys_move_the_highlight_enter_wears_the_set_and_escape_is_done) {
    ColorSceneWorld w(std::set<int>{1, 2, 3, 4, 5, 6, 7, 8});
    w.open();
    game::MenuNavigation& nav = w.navigation();
    EXPECT_FALSE(nav.highlightShown()) << "hidden until a key is used";

    w.key("Down");
    ASSERT_TRUE(nav.highlightShown()) << "the first key shows the highlight";
    EXPECT_EQ(nav.selected(), w.buttonFor(1)->object()) << "at the top-left control, without moving";
    EXPECT_EQ(nav.highlight->parent(), w.buttonFor(1)->object());
    w.key("Right");
    EXPECT_EQ(nav.selected(), w.buttonFor(2)->object());
    w.key("Down");
    EXPECT_EQ(nav.selected(), w.buttonFor(4)->object()) << "two columns: down keeps to the column";
    w.key("Left");
    EXPECT_EQ(nav.selected(), w.buttonFor(3)->object());
    w.key("Return");
    EXPECT_EQ(DB::currentColor->Id, 3);
    EXPECT_EQ(colorOf(birdMaterial("body")), shippedColor(3, "body"));
    // The colour change alone could come from one handler. The celebration shows that the others
    // ran as well.
    EXPECT_TRUE(w.selector().celebrating()) << "Enter runs all of the button's handlers";

    // The last row lies below the list's visible part: reaching it scrolls it into view.
    auto& list = *w.controller().scrollPanel->get<engine::ScrollList>();
    w.key("Down");
    w.key("Down");
    EXPECT_EQ(nav.selected(), w.buttonFor(7)->object());
    EXPECT_GT(list.scrollOffset(), 0.0f);
    engine::UiSystem& ui = engine::UiSystem::of(w.scene->world);
    // Both rectangles are taken after the scrolling, so they show where the item ended up, not
    // where it was laid out.
    const auto view = ui.rectOf(*list.object());
    const auto item = ui.rectOf(*w.buttonFor(7)->object());
    EXPECT_GE(item.y, view.y);
    // Half a unit of slack absorbs rounding in the scroll position.
    EXPECT_LE(item.y + item.height, view.y + view.height + 0.5f);
    w.key("Down");
    EXPECT_EQ(nav.selected(), &w.doneButton()) << "below the list: the done button";

    w.key("Escape");
    EXPECT_EQ(w.currentScene(), levelSceneOr(DB::currentLevelID, "sandbox"));
    EXPECT_EQ(DB::currentColor->Id, 3);
}

TEST(ColorScene, a_held_key_repeats_after_a_pause) {
    ColorSceneWorld w(std::set<int>{1, 2, 3, 4, 5, 6, 7, 8});
    w.open();
    game::MenuNavigation& nav = w.navigation();
    w.key("Down"); // shows the highlight on set 1
    // Pressed directly rather than through key(), which would release it after one frame.
    w.scene->press("Down");
    w.scene->run(0.1f);
    EXPECT_EQ(nav.selected(), w.buttonFor(3)->object()) << "one row at the press";
    // The 0.1 seconds already run put this check and the next about that far past their steps, so
    // frame rounding can't make them come too early. The highlight goes 3, 5, 7: one row at a time
    // in the left column.
    w.scene->run(game::MenuNavigation::kRepeatDelay);
    EXPECT_EQ(nav.selected(), w.buttonFor(5)->object()) << "then one more after the pause";
    w.scene->run(game::MenuNavigation::kRepeatInterval);
    EXPECT_EQ(nav.selected(), w.buttonFor(7)->object()) << "and on at the repeat interval";
    w.scene->release("Down");
}

// Checks that pointer and keyboard use can alternate within one scene, each pick taking effect
// whichever was used last.
TEST(ColorScene, the_mouse_and_a_finger_pick_sets_and_hide_the_highlight) {
    ColorSceneWorld w(std::set<int>{1, 2, 3});
    w.open();
    w.key("Right");
    ASSERT_TRUE(w.navigation().highlightShown());
    w.tap(*w.buttonFor(2)->object(), engine::UiSystem::kMousePointer);
    EXPECT_EQ(DB::currentColor->Id, 2);
    // Makes sure the highlight is showing again, so that the finger press has something to hide.
    w.key("Down");
    ASSERT_TRUE(w.navigation().highlightShown());
    w.tap(*w.buttonFor(3)->object(), 7);
    EXPECT_EQ(DB::currentColor->Id, 3);
    EXPECT_FALSE(w.navigation().highlightShown()) << "a finger press hides it";
    // Checks the object itself too, as the navigation could report it hidden while it is still
    // drawn.
    EXPECT_FALSE(w.navigation().highlight->activeSelf());
}

// Plugs a virtual SDL game controller in and plays it into the scene, so that presses take the
// same way through SDL as those of a real one. Each test creates the world itself once SetUp has
// attached the controller. The helpers need both.
class ColorSceneController : public testing::Test {
protected:
    void SetUp() override {
        // Headless runs never have the focus (the test's environment also sets this).
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        // Comes before the attaching, which needs SDL's joystick system to be running.
        ASSERT_TRUE(engine::Input::startControllers());
        const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                                    SDL_CONTROLLER_BUTTON_MAX, 0);
        ASSERT_GE(index, 0) << SDL_GetError();
        // The virtual buttons and axes are set through this handle, not through the device index.
        pad = SDL_JoystickOpen(index);
        ASSERT_NE(pad, nullptr) << SDL_GetError();
        // A virtual axis starts at 0, the middle of its range, which for a trigger means half
        // pulled. The lowest value is a released one.
        SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_TRIGGERLEFT, -32768);
        SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, -32768);
    }
    void TearDown() override {
        // The scene goes first, while the controller and SDL's subsystem still exist. The handle
        // is then closed before its device is detached.
        world.reset();
        // TearDown also runs when an assertion in SetUp failed, and the handle may then still be
        // null.
        if (pad) SDL_JoystickClose(pad);
        SDL_JoystickDetachVirtual(0);
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    }
    // Held for 0.05 seconds, long enough to be noticed but too short to repeat: a held key has
    // moved only one row after 0.1 seconds. The equal time after the release makes the next call
    // count as a new press.
    void button(SDL_GameControllerButton b) {
        SDL_JoystickSetVirtualButton(pad, b, SDL_PRESSED);
        world->scene->run(0.05f);
        SDL_JoystickSetVirtualButton(pad, b, SDL_RELEASED);
        world->scene->run(0.05f);
    }
    // SDL's y axis points down, so -32768 is fully up and 32767 fully down. Going back to the
    // centre lets the next push count as a new move.
    void stick(Sint16 x, Sint16 y) {
        SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTX, x);
        SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTY, y);
        world->scene->run(0.05f);
        SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTX, 0);
        SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTY, 0);
        world->scene->run(0.05f);
    }

    // Opened in SetUp and closed in TearDown.
    SDL_Joystick* pad = nullptr;
    // Held by pointer so that it can be created after the controller is attached and destroyed
    // before SDL shuts down.
    std::unique_ptr<ColorSceneWorld> world;
};

// Four sets give the rows 1 2 and 3 4. The first press only shows the highlight on 1, then the
// moves go down to 3, right to 4 and up to 2.
TEST_F(ColorSceneController, the_d_pad_and_stick_move_a_wears_the_set_and_b_is_done) {
    world = std::make_unique<ColorSceneWorld>(std::set<int>{1, 2, 3, 4});
    world->open();
    world->scene->run(0.1f);
    game::MenuNavigation& nav = world->navigation();
    button(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    ASSERT_TRUE(nav.highlightShown());
    EXPECT_EQ(nav.selected(), world->buttonFor(1)->object());
    button(SDL_CONTROLLER_BUTTON_DPAD_DOWN);
    EXPECT_EQ(nav.selected(), world->buttonFor(3)->object());
    stick(32767, 0);
    EXPECT_EQ(nav.selected(), world->buttonFor(4)->object()) << "the stick pushed right";
    stick(0, -32768);
    EXPECT_EQ(nav.selected(), world->buttonFor(2)->object()) << "the stick pushed up";
    button(SDL_CONTROLLER_BUTTON_A);
    EXPECT_EQ(DB::currentColor->Id, 2);
    // The highlight is still on set 2 here, so B has to finish the scene without the done button
    // being selected.
    button(SDL_CONTROLLER_BUTTON_B);
    EXPECT_EQ(world->currentScene(), levelSceneOr(DB::currentLevelID, "sandbox"));
}

} // namespace
