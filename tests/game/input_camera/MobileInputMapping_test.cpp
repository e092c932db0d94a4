// The touch controls on the real UI: a canvas with the on-screen stick and the flap and stall buttons
// bound to the mapping's handlers by name, pressed with injected pointers.
#include "engine/ui/Joystick.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/UiCanvas.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiSystem.h"
#include "game/data/DB.h"
#include "game/gameplay/perchScript.h"
#include "game/input_camera/InputMapping.h"
#include "game/input_camera/mobileInputMapping.h"
#include "tests/game/input_camera/InjectedInput.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Assets::Data::DB;
using engine::Vector2;
using inputtest::InjectedInput;
using inputtest::valueOf;

namespace {

// Wires a small HUD the way a scene would: injected pointers hit the UI, PointerEvents calls the
// mapping's handlers by name, and the mapping writes the four float values the tests read. Stick
// and flap values arrive with the next frame, so most tests run one between a press and its check.
class MobileInputMappingTest : public ::testing::Test {
protected:
    InjectedInput in{InjectedInput::settingsWith({}, {{"Flap", "Space"}})};
    // Taken from the world inside `in`, so it has to stay declared below it: members are
    // initialised in order of declaration.
    engine::UiSystem& ui = engine::UiSystem::of(in.world);
    game::mobileInputMapping* mapping = nullptr;
    game::perchScript* game = nullptr;
    engine::Object* stick = nullptr;
    engine::Object* flapButton = nullptr;
    engine::Object* stallButton = nullptr;
    std::shared_ptr<game::FloatValue> roll = valueOf(0), pitch = valueOf(0), flap = valueOf(0),
                                      stall = valueOf(0);
    // The two options are static and outlive the test, so their values are kept here and TearDown
    // puts them back for whichever test runs next.
    bool ihorz = DB::ihorz, ivert = DB::ivert;

    void SetUp() override {
        ui.setScreenSize({1920, 1080});
        engine::Object* hud = in.world.create("HUD");
        hud->add<engine::UiCanvas>();
        game = in.world.create("Game")->add<game::perchScript>();
        // Created before the buttons are bound, because bind copies this pointer into each call as
        // its target.
        mapping = hud->add<game::mobileInputMapping>();

        stick = control(hud, "Stick", {300, 800});
        mapping->joystick = stick->add<engine::Joystick>();
        flapButton = control(hud, "Flap", {1700, 900});
        stallButton = control(hud, "Stall", {1450, 900});
        bind(flapButton, "onFlapDown", "onFlapUp");
        bind(stallButton, "onStallDown", "onStallUp");

        mapping->PropagateInputAxis1 = {roll};
        mapping->PropagateInputAxis2 = {pitch};
        mapping->PropagateInputButton0 = {flap};
        mapping->stallValue = stall;
        mapping->ps = game;
        in.frame();
    }
    void TearDown() override {
        DB::ihorz = ihorz;
        DB::ivert = ivert;
    }

    engine::Object* control(engine::Object* parent, const std::string& name, Vector2 centre) {
        engine::Object* o = in.world.create(name, parent);
        auto* rect = o->add<engine::UiRect>();
        rect->anchorMin = rect->anchorMax = {0, 0};
        rect->position = centre;
        rect->size = {200, 200};
        return o;
    }
    // The handlers are named by string, so a renamed method in the mapping shows up here as a
    // failing test and not as a build error.
    void bind(engine::Object* button, const char* down, const char* up) {
        auto* events = button->add<engine::PointerEvents>();
        auto call = [&](const char* method) {
            engine::UiCall c;
            c.target = mapping;
            c.method = method;
            return c;
        };
        events->onPointerDown.push_back(call(down));
        events->onPointerUp.push_back(call(up));
    }
    // Read from the finished layout instead of the numbers given to control, so pointers land
    // where the UI really put the rect: one at x 200 that is 200 wide gives 300.
    Vector2 centreOf(const engine::Object* o) const {
        const auto r = ui.rectOf(*o);
        return {r.x + r.width / 2, r.y + r.height / 2};
    }
    // Pointer `id` on a button: down, or up again.
    void press(int id, const engine::Object* button) { ui.pointerDown(id, centreOf(button)); }
    void lift(int id, const engine::Object* button) { ui.pointerUp(id, centreOf(button)); }
    // The stick pushed to its edge and beyond, in screen directions (y down).
    void push(Vector2 direction) {
        // Pointer 7 is kept for the stick, apart from 1 and 2 on the buttons. The move goes 300
        // from the centre of a 200 wide control, well outside it, and the tests still expect a
        // reading of exactly 1.
        ui.pointerDown(7, centreOf(stick));
        ui.pointerMove(7, centreOf(stick) + direction * 300.0f);
    }
};

TEST_F(MobileInputMappingTest, stick_directions_flip_by_the_players_options) {
    struct Case {
        bool ihorz, ivert;
        Vector2 screen; // y down
        float roll, pitch;
    };
    // With ihorz off, roll is the negated screen x; with it on, x passes as it is. With ivert on,
    // pitch is the negated screen y, so up, which is -1, gives 1; with it off, the same push gives
    // -1.
    for (const Case c : {
             Case{false, true, {1, 0}, -1, 0}, // right banks right: the default
             Case{true, true, {1, 0}, 1, 0},
             Case{false, true, {-1, 0}, 1, 0},
             Case{false, true, {0, -1}, 0, 1}, // up noses down: the default
             Case{false, false, {0, -1}, 0, -1},
             Case{true, false, {0, 1}, 0, 1},
         }) {
        SCOPED_TRACE(testing::Message()
                     << "ihorz " << c.ihorz << " ivert " << c.ivert << " push " << c.screen);
        DB::ihorz = c.ihorz;
        DB::ivert = c.ivert;
        push(c.screen);
        in.frame();
        EXPECT_EQ(roll->Value, c.roll);
        EXPECT_EQ(pitch->Value, c.pitch);
        // Letting go has to bring both values back to 0, and it frees the pointer for the next
        // case's push.
        ui.pointerUp(7, centreOf(stick));
        in.frame();
        EXPECT_EQ(roll->Value, 0.0f);
        EXPECT_EQ(pitch->Value, 0.0f);
    }
}

TEST_F(MobileInputMappingTest, flap_and_stall_share_one_flap_value_and_the_last_handler_wins) {
    enum Step { FlapDown, FlapUp, StallDown, StallUp };
    struct Case {
        const char* what;
        std::vector<Step> steps;
        float flap, stall;
    };
    // Stall down sets flap as well as stall, and either button's release clears flap, whatever the
    // other one is doing. So stall down, flap down, flap up leaves flap 0 with stall still 1, and
    // a flap still held loses its 1 when stall is let go.
    const Case cases[] = {
        {"flap held", {FlapDown}, 1, 0},
        {"stall held: flap and rush, a hover", {StallDown}, 1, 1},
        {"stall held, flap pressed and released", {StallDown, FlapDown, FlapUp}, 0, 1},
        {"flap held, stall pressed and released", {FlapDown, StallDown, StallUp}, 0, 0},
        {"both released", {FlapDown, StallDown, FlapUp, StallUp}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (Step s : c.steps) {
            // Each button has its own pointer, as with two fingers, so one can be lifted while the
            // other stays down.
            if (s == FlapDown) press(1, flapButton);
            if (s == FlapUp) lift(1, flapButton);
            if (s == StallDown) press(2, stallButton);
            if (s == StallUp) lift(2, stallButton);
        }
        in.frame();
        EXPECT_EQ(flap->Value, c.flap);
        EXPECT_EQ(stall->Value, c.stall);
        // Some cases end with a finger still down. Cancelling frees pointers 1 and 2, which the
        // next case puts down again.
        ui.cancelPointers();
        in.frame();
    }
}

// The stall handler writes its value directly, while flap is only remembered in the mapping, where
// flapValue() shows it, and copied out by the frame. Between press and frame the two therefore
// differ.
TEST_F(MobileInputMappingTest, stall_writes_at_once_and_flap_at_the_next_frame) {
    press(2, stallButton);
    EXPECT_EQ(stall->Value, 1.0f) << "in the handler";
    EXPECT_EQ(flap->Value, 0.0f) << "not before the mapping's frame";
    EXPECT_EQ(mapping->flapValue(), 1.0f);
    in.frame();
    EXPECT_EQ(flap->Value, 1.0f);
}

TEST_F(MobileInputMappingTest, only_the_first_value_of_the_button_list_receives_flap) {
    auto second = valueOf(0.5f);
    // Unlike InputMapping, which writes its whole list, this mapping serves the first entry alone,
    // so the second keeps its 0.5.
    mapping->PropagateInputButton0 = {flap, second};
    press(1, flapButton);
    in.frame();
    EXPECT_EQ(flap->Value, 1.0f);
    EXPECT_EQ(second->Value, 0.5f);
}

TEST_F(MobileInputMappingTest, the_first_press_starts_the_game_and_later_ones_change_nothing) {
    for (engine::Object* button : {flapButton, stallButton}) {
        SCOPED_TRACE(button->name());
        // Reset for each button, so stall has to start the game by itself and can't pass on what
        // the flap button did.
        game->started = false;
        press(1, button);
        EXPECT_TRUE(game->started);
        lift(1, button);
        press(1, button);
        EXPECT_TRUE(game->started);
        lift(1, button);
    }
}

TEST_F(MobileInputMappingTest, without_a_game_controller_presses_fly_and_start_nothing) {
    // The handlers have to cope with a null ps: both values are still written, and the game
    // object, though still in the world, must stay unstarted.
    mapping->ps = nullptr;
    press(1, flapButton);
    press(2, stallButton);
    in.frame();
    EXPECT_EQ(flap->Value, 1.0f);
    EXPECT_EQ(stall->Value, 1.0f);
    EXPECT_FALSE(game->started);
}

TEST_F(MobileInputMappingTest, keyboard_flaps_never_start_the_game) {
    auto* keys = in.world.create("Keys")->add<game::InputMapping>();
    keys->InputButton0Name = "Flap";
    // Both mappings now hold the same flap value. The key's 1 has to survive the frame although no
    // touch button is down.
    keys->PropagateInputButton0 = {flap};
    in.press("Space");
    in.frame();
    EXPECT_EQ(flap->Value, 1.0f);
    EXPECT_FALSE(game->started);
}

} // namespace
