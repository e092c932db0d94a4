// Game controllers through SDL's virtual joystick: a recognised controller whose sticks, triggers
// and buttons the test sets, read back through the shipped input settings.
#include "engine/input/VirtualAxis.h"
#include "tests/engine/input/InputTestWorld.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

using testsupport::InputTestWorld;

namespace {

// SDL's virtual controller: six axes and fifteen buttons in SDL's own order.
int attachPad() {
    return SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                     SDL_CONTROLLER_BUTTON_MAX, 0);
}

class Controllers : public testing::Test {
protected:
    void SetUp() override {
        // Headless runs never have the focus (the test's environment also sets this).
        SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
        ASSERT_TRUE(engine::Input::startControllers());
    }
    void TearDown() override {
        if (pad) SDL_JoystickClose(pad);
        world.reset();
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
        unsetenv("SDL_GAMECONTROLLERCONFIG");
    }
    void plugIn() {
        const int index = attachPad();
        ASSERT_GE(index, 0) << SDL_GetError();
        pad = SDL_JoystickOpen(index);
        ASSERT_NE(pad, nullptr) << SDL_GetError();
        // A virtual axis starts at the middle of its range, which for a trigger is half pulled.
        SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_TRIGGERLEFT, -32768);
        SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, -32768);
    }
    void unplug() {
        SDL_JoystickClose(pad);
        pad = nullptr;
        SDL_JoystickDetachVirtual(0);
    }
    InputTestWorld& w() {
        if (!world) world = std::make_unique<InputTestWorld>();
        return *world;
    }

    SDL_Joystick* pad = nullptr;
    std::unique_ptr<InputTestWorld> world;
};

struct PadCase {
    const char* what;
    int axis;   // SDL controller axis, or -1
    int button; // SDL controller button, or -1
    Sint16 raw;
    const char* virtualAxis;
    float value;
};

class PadAxes : public Controllers, public testing::WithParamInterface<PadCase> {};

TEST_P(PadAxes, arrive_in_the_numbered_virtual_axes) {
    const PadCase& c = GetParam();
    plugIn();
    w().frame();
    ASSERT_EQ(w().input.controllerCount(), 1);
    if (c.axis >= 0) SDL_JoystickSetVirtualAxis(pad, c.axis, c.raw);
    if (c.button >= 0) SDL_JoystickSetVirtualButton(pad, c.button, SDL_PRESSED);
    w().frame();
    EXPECT_NEAR(w().input.getAxis(c.virtualAxis), c.value, 1e-3f);
}

constexpr float kHalf = (16384.0f / 32767.0f - 0.19f) / 0.81f; // half way, past the 0.19 dead zone

INSTANTIATE_TEST_SUITE_P(
    Shipped, PadAxes,
    testing::Values(PadCase{"left_stick_right", SDL_CONTROLLER_AXIS_LEFTX, -1, 32767, "Axis 1", -1.0f},
                    PadCase{"left_stick_left", SDL_CONTROLLER_AXIS_LEFTX, -1, -32768, "Axis 1", 1.0f},
                    PadCase{"left_stick_half_right", SDL_CONTROLLER_AXIS_LEFTX, -1, 16384, "Axis 1", -kHalf},
                    PadCase{"left_stick_within_the_dead_zone", SDL_CONTROLLER_AXIS_LEFTX, -1, 5000, "Axis 1",
                            0.0f},
                    PadCase{"left_stick_up", SDL_CONTROLLER_AXIS_LEFTY, -1, -32768, "Axis 2", 1.0f},
                    PadCase{"right_stick_right", SDL_CONTROLLER_AXIS_RIGHTX, -1, 32767, "Axis 3", 1.0f},
                    PadCase{"right_stick_up", SDL_CONTROLLER_AXIS_RIGHTY, -1, -32768, "Axis 4", 1.0f},
                    PadCase{"left_trigger", SDL_CONTROLLER_AXIS_TRIGGERLEFT, -1, 32767, "Axis 5", 1.0f},
                    PadCase{"right_trigger", SDL_CONTROLLER_AXIS_TRIGGERRIGHT, -1, 32767, "Axis 6", 1.0f},
                    PadCase{"dpad_up", -1, SDL_CONTROLLER_BUTTON_DPAD_UP, 0, "Axis 7", 1.0f},
                    PadCase{"dpad_down", -1, SDL_CONTROLLER_BUTTON_DPAD_DOWN, 0, "Axis 7", -1.0f}),
    [](const testing::TestParamInfo<PadCase>& i) { return std::string(i.param.what); });

TEST_F(Controllers, buttons_and_triggers_press_the_virtual_buttons) {
    plugIn();
    w().frame();
    SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_A, SDL_PRESSED);
    // A trigger's travel spans the device's whole axis range: 20000 is 80 % of it.
    SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_TRIGGERLEFT, 20000);
    w().frame();
    EXPECT_TRUE(w().input.getButtonDown("Flap"));
    EXPECT_TRUE(w().input.getButton("Rush"));
    SDL_JoystickSetVirtualButton(pad, SDL_CONTROLLER_BUTTON_A, SDL_RELEASED);
    SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_TRIGGERLEFT, -20000); // 20 %
    w().frame();
    EXPECT_TRUE(w().input.getButtonUp("Flap"));
    EXPECT_FALSE(w().input.getButton("Rush"));
}

TEST_F(Controllers, are_picked_up_and_let_go_as_they_are_plugged_in_and_out) {
    w().frame();
    EXPECT_EQ(w().input.controllerCount(), 0);
    plugIn(); // after the input started
    w().frame();
    EXPECT_EQ(w().input.controllerCount(), 1);
    SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_RIGHTX, 32767);
    w().frame();
    EXPECT_FLOAT_EQ(w().input.getAxis("Axis 3"), 1.0f);

    unplug();
    w().frame();
    EXPECT_EQ(w().input.controllerCount(), 0);
    EXPECT_FLOAT_EQ(w().input.getAxis("Axis 3"), 0.0f);

    plugIn();
    w().frame();
    EXPECT_EQ(w().input.controllerCount(), 1);
    SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_RIGHTX, -32768);
    w().frame();
    EXPECT_FLOAT_EQ(w().input.getAxis("Axis 3"), -1.0f);
}

TEST_F(Controllers, a_controller_connected_before_the_input_started_is_found) {
    plugIn();
    SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
    SDL_PumpEvents();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT); // its "added" event is gone
    w().frame();
    EXPECT_EQ(w().input.controllerCount(), 1);
    w().frame(); // SDL reports a newly opened controller's values from its next update on
    EXPECT_FLOAT_EQ(w().input.getAxis("Axis 6"), 1.0f);
}

TEST_F(Controllers, mappings_from_SDL_GAMECONTROLLERCONFIG_are_honoured) {
    // The virtual controller's id, with the CRC part cleared as mappings write it.
    plugIn();
    char guid[33];
    SDL_JoystickGetGUIDString(SDL_JoystickGetGUID(pad), guid, sizeof guid);
    std::string id(guid);
    id.replace(4, 4, "0000");
    unplug();
    SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);

    // A pad whose sticks are wired the other way round.
    const std::string mapping =
        id + ",Crossed Pad,a:b0,b:b1,leftx:a1,lefty:a0,rightx:a2,righty:a3,lefttrigger:a4,righttrigger:a5,";
    setenv("SDL_GAMECONTROLLERCONFIG", mapping.c_str(), 1);
    ASSERT_TRUE(engine::Input::startControllers());
    plugIn();
    w().frame();
    SDL_JoystickSetVirtualAxis(pad, 1, 32767); // the device's second axis: this pad's left stick x
    w().frame();
    EXPECT_FLOAT_EQ(w().input.getAxis("Axis 1"), -1.0f);
    EXPECT_FLOAT_EQ(w().input.getAxis("Axis 2"), 0.0f);
}

} // namespace
