// The touch controls of the flight sandbox on a desktop: shown at the start and whenever a finger
// touches the screen or the mouse presses one of them; faded out after some seconds of keyboard or
// controller play; never faded with the setting on. The sandbox runs whole (physics, bird, camera).
#include "engine/input/Input.h"
#include "engine/ui/TouchControls.h"
#include "engine/ui/UiGroup.h"
#include "engine/ui/UiSystem.h"
#include "tests/game/input_camera/InjectedInput.h"
#include "tests/game/input_camera/SandboxFlight.h"

#include <SDL.h>
#include <gtest/gtest.h>

using engine::TouchControls;
using inputtest::SandboxFlight;

namespace {

class TouchControlsFade : public testing::Test {
protected:
    SandboxFlight sandbox;
    TouchControls* controls = nullptr;

    void SetUp() override {
        ASSERT_TRUE(sandbox.loaded()) << sandbox.error();
        controls = sandbox.world.findObject("HUD")->get<TouchControls>();
        ASSERT_NE(controls, nullptr);
    }
    void TearDown() override { TouchControls::keepShown = false; }

    float alpha() const { return sandbox.world.findObject("HUD")->get<engine::UiGroup>()->alpha; }
    engine::Vector2 centreOf(const char* path) {
        const auto r =
            engine::UiSystem::of(sandbox.world).rectOf(*sandbox.world.findObject("HUD")->find(path));
        return {r.x + r.width / 2, r.y + r.height / 2};
    }
    // Flies by keyboard for `seconds`: banks left and right by turns.
    void keyboardPlay(float seconds) {
        for (float t = 0; t < seconds; t += 0.5f) {
            const char* key = static_cast<int>(t * 2) % 2 ? "Left" : "Right";
            sandbox.press(key);
            sandbox.run(0.5f);
            sandbox.release(key);
        }
    }
    void click(engine::Vector2 at, int pointer = engine::UiSystem::kMousePointer) {
        auto& ui = engine::UiSystem::of(sandbox.world);
        ui.pointerDown(pointer, at);
        sandbox.run(0.05f);
        ui.pointerUp(pointer, at);
    }
};

TEST_F(TouchControlsFade, shown_at_the_start_and_while_nothing_is_played) {
    sandbox.run(10.0f);
    EXPECT_TRUE(controls->shown());
    EXPECT_EQ(alpha(), 1.0f);
}

TEST_F(TouchControlsFade, keyboard_play_fades_them_after_some_seconds) {
    keyboardPlay(controls->fadeAfter - 1.0f);
    EXPECT_EQ(alpha(), 1.0f) << "not yet";
    keyboardPlay(2.0f + controls->fadeSeconds);
    EXPECT_FALSE(controls->shown());
    EXPECT_EQ(alpha(), 0.0f);
}

TEST_F(TouchControlsFade,
       a_click_on_them_or_a_touch_anywhere_shows_them_again_but_a_click_elsewhere_does_not) {
    struct Case {
        const char* what;
        const char* on; // nullptr: the middle of the screen, away from them
        int pointer;
        bool shows;
    };
    for (const Case& c : {Case{"mouse on the stick", "Stick", engine::UiSystem::kMousePointer, true},
                          Case{"mouse on the flap button", "Flap", engine::UiSystem::kMousePointer, true},
                          Case{"finger on the sky", nullptr, 7, true},
                          Case{"mouse on the sky", nullptr, engine::UiSystem::kMousePointer, false}}) {
        SCOPED_TRACE(c.what);
        keyboardPlay(controls->fadeAfter + controls->fadeSeconds + 0.5f);
        ASSERT_EQ(alpha(), 0.0f);
        click(c.on ? centreOf(c.on) : engine::Vector2{960, 200}, c.pointer);
        sandbox.run(0.5f);
        EXPECT_EQ(controls->shown(), c.shows);
        EXPECT_EQ(alpha(), c.shows ? 1.0f : 0.0f);
    }
}

TEST_F(TouchControlsFade, controller_play_fades_them_too) {
    inputtest::VirtualPad pad;
    ASSERT_TRUE(pad.attached()) << pad.error();
    sandbox.run(0.5f);
    ASSERT_FALSE(engine::Input::of(sandbox.world).keysOrControllerInUse()) << "an idle controller is no play";

    pad.setAxis(SDL_CONTROLLER_AXIS_LEFTX, 30000); // banking, held
    sandbox.run(controls->fadeAfter + controls->fadeSeconds + 0.5f);
    EXPECT_EQ(alpha(), 0.0f);
}

TEST_F(TouchControlsFade, the_setting_keeps_them_shown) {
    TouchControls::keepShown = true;
    keyboardPlay(controls->fadeAfter * 2);
    EXPECT_TRUE(controls->shown());
    EXPECT_EQ(alpha(), 1.0f);
}

} // namespace
