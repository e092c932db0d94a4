/*
 * Feeds key and mouse input to a test world, runs a frame and reads the named axes and buttons
 * from the settings the world was built with. Input has to be sent before the frame that should
 * see it, and a key stays held over later frames until its release is sent. Key axes move towards
 * their target over time, mouse axes give one frame's motion, and buttons combine several keys and
 * mouse buttons into one state.
 */
#include "tests/engine/input/InputTestWorld.h"
#include "tests/support/CaseName.h"
#include "tests/support/LogRecorder.h"

#include <SDL.h>
#include <gtest/gtest.h>

using engine::VirtualAxis;
using engine::VirtualButton;
using testsupport::InputTestWorld;
using testsupport::settingsWith;

namespace {

// Left and A push towards +1, Right and D towards -1. A test that only cares about the final value
// passes 0 for sensitivity and gravity, which makes the axis jump there in one frame.
VirtualAxis keyAxis(const char* name, float sensitivity, float gravity, bool snap) {
    VirtualAxis a;
    a.name = name;
    a.positiveKey = "Left";
    a.negativeKey = "Right";
    a.altPositiveKey = "A";
    a.altNegativeKey = "D";
    a.sensitivity = sensitivity;
    a.gravity = gravity;
    a.snap = snap;
    return a;
}

// One frame of 0.1 s with these keys held, and the value the axis has after it.
struct Step {
    // These are held states and not key events, and both may be true at once.
    bool positive;
    bool negative;
    float value;
};

struct SmoothingCase {
    // Also becomes the name of the test through caseName, so it must differ from case to case:
    // gtest refuses duplicate names.
    const char* what;
    // Sensitivity and gravity are in units per second: with frames of 0.1 s, a sensitivity of 2
    // moves the axis by 0.2 a frame.
    float sensitivity;
    float gravity;
    // Whether a reversal drops the old value to zero before moving the other way.
    bool snap;
    std::vector<Step> steps;
};

class KeySmoothing : public testing::TestWithParam<SmoothingCase> {};

TEST_P(KeySmoothing, moves_at_the_sensitivity_and_falls_back_at_the_gravity) {
    const SmoothingCase& c = GetParam();
    InputTestWorld w(settingsWith({keyAxis("Roll", c.sensitivity, c.gravity, c.snap)}));
    bool positive = false, negative = false;
    for (size_t i = 0; i < c.steps.size(); ++i) {
        const Step& s = c.steps[i];
        // Only changes are sent, as a held key needs no further events.
        if (s.positive != positive) InputTestWorld::key("Left", s.positive);
        if (s.negative != negative) InputTestWorld::key("Right", s.negative);
        positive = s.positive;
        negative = s.negative;
        w.frame(0.1f);
        EXPECT_NEAR(w.input.getAxis("Roll"), s.value, 1e-4f) << "after step " << i + 1;
        // The raw value skips the smoothing: it is 1, -1 or 0 at once, and 0 when both keys are
        // down.
        EXPECT_FLOAT_EQ(w.input.getAxisRaw("Roll"),
                        static_cast<float>(positive) - static_cast<float>(negative));
    }
}

// A sensitivity of 5 gives steps of 0.5 and a gravity of 4 gives steps of 0.4. Falling back goes
// 1, 0.6, 0.2 and then 0, without overshooting to -0.2. Reversing from 1 gives -0.5 with snap, but
// 0.5, 0, -0.5 without it. Both keys together count as no input, so the value falls by the
// gravity, from 0.5 to 0.1 to 0.
INSTANTIATE_TEST_SUITE_P(
    Cases, KeySmoothing,
    testing::Values(
        SmoothingCase{"rises to one and stays",
                      2,
                      4,
                      true,
                      {{true, false, 0.2f},
                       {true, false, 0.4f},
                       {true, false, 0.6f},
                       {true, false, 0.8f},
                       {true, false, 1.0f},
                       {true, false, 1.0f}}},
        SmoothingCase{"falls back at the gravity",
                      5,
                      4,
                      true,
                      {{true, false, 0.5f},
                       {true, false, 1.0f},
                       {false, false, 0.6f},
                       {false, false, 0.2f},
                       {false, false, 0.0f},
                       {false, false, 0.0f}}},
        SmoothingCase{"with snap, reversing starts from zero",
                      5,
                      4,
                      true,
                      {{true, false, 0.5f}, {true, false, 1.0f}, {false, true, -0.5f}, {false, true, -1.0f}}},
        SmoothingCase{"without snap, reversing sweeps through",
                      5,
                      4,
                      false,
                      {{true, false, 0.5f},
                       {true, false, 1.0f},
                       {false, true, 0.5f},
                       {false, true, 0.0f},
                       {false, true, -0.5f}}},
        SmoothingCase{"both directions held cancel out",
                      5,
                      4,
                      true,
                      {{true, false, 0.5f}, {true, true, 0.1f}, {true, true, 0.0f}}},
        SmoothingCase{"zero sensitivity and gravity jump at once",
                      0,
                      0,
                      true,
                      {{true, false, 1.0f}, {false, true, -1.0f}, {false, false, 0.0f}}}),
    [](const testing::TestParamInfo<SmoothingCase>& i) { return testsupport::caseName(i.param.what); });

TEST(Axes, alternative_keys_drive_the_same_axis_and_invert_flips_it) {
    VirtualAxis roll = keyAxis("Roll", 0, 0, true);
    VirtualAxis flipped = keyAxis("Flipped", 0, 0, true);
    flipped.invert = true;
    InputTestWorld w(settingsWith({roll, flipped}));
    InputTestWorld::key("D", true);
    w.frame();
    EXPECT_FLOAT_EQ(w.input.getAxis("Roll"), -1.0f);
    EXPECT_FLOAT_EQ(w.input.getAxis("Flipped"), 1.0f);
    // Inversion applies to the raw value as well.
    EXPECT_FLOAT_EQ(w.input.getAxisRaw("Flipped"), 1.0f);
}

TEST(Axes, a_mouse_axis_gives_this_frames_motion_times_the_sensitivity) {
    VirtualAxis look;
    look.name = "Look";
    look.mouseAxis = "x";
    look.sensitivity = 0.1f;
    InputTestWorld w(settingsWith({look}));
    // The arguments are the position and then the motion since the last event.
    InputTestWorld::mouseMotion(40, 0, 40, 0);
    w.frame();
    // 40 * 0.1 = 4: a mouse axis is neither limited to 1 nor scaled by the frame time. The raw
    // value leaves out the sensitivity.
    EXPECT_FLOAT_EQ(w.input.getAxis("Look"), 4.0f);
    EXPECT_FLOAT_EQ(w.input.getAxisRaw("Look"), 40.0f);
    w.frame();
    // No motion in this frame means zero at once, with no gradual fall.
    EXPECT_FLOAT_EQ(w.input.getAxis("Look"), 0.0f);
}

TEST(Axes, of_several_axes_with_one_name_the_one_pushed_furthest_wins) {
    VirtualAxis keys = keyAxis("Roll", 0, 0, true);
    VirtualAxis mouse;
    mouse.name = "Roll";
    mouse.mouseAxis = "x";
    mouse.sensitivity = 0.01f;
    InputTestWorld w(settingsWith({keys, mouse}));
    InputTestWorld::mouseMotion(50, 0, 50, 0); // 0.5
    w.frame();
    EXPECT_FLOAT_EQ(w.input.getAxis("Roll"), 0.5f);
    InputTestWorld::key("Right", true);
    InputTestWorld::mouseMotion(80, 0, 30, 0); // 0.3, less than the key's -1
    w.frame();
    // The sizes are compared without their signs: 1 beats 0.3, where a plain maximum would pick
    // 0.3.
    EXPECT_FLOAT_EQ(w.input.getAxis("Roll"), -1.0f);
}

TEST(Buttons, held_while_any_key_or_mouse_button_is_held_with_edges_of_their_own) {
    VirtualButton flap;
    flap.name = "Flap";
    flap.keys = {"Space", "Return"};
    flap.mouseButtons = {"right"};
    InputTestWorld w(settingsWith({}, {flap}));
    InputTestWorld::key("Space", true);
    w.frame();
    EXPECT_TRUE(w.input.getButton("Flap"));
    EXPECT_TRUE(w.input.getButtonDown("Flap"));
    InputTestWorld::key("Return", true); // a second key: still the same press
    w.frame();
    EXPECT_FALSE(w.input.getButtonDown("Flap"));
    // Both keys go up in the same frame in which the mouse button goes down. The button as a whole
    // never stops being held, so there is no release edge until the mouse button goes up too.
    InputTestWorld::key("Space", false);
    InputTestWorld::key("Return", false);
    InputTestWorld::mouseButton(SDL_BUTTON_RIGHT, true, 0, 0);
    w.frame();
    EXPECT_TRUE(w.input.getButton("Flap"));
    EXPECT_FALSE(w.input.getButtonUp("Flap"));
    InputTestWorld::mouseButton(SDL_BUTTON_RIGHT, false, 0, 0);
    w.frame();
    EXPECT_FALSE(w.input.getButton("Flap"));
    EXPECT_TRUE(w.input.getButtonUp("Flap"));
}

// A wrong name gives 0 or false and a log message instead of stopping the program. Yaw is read
// twice but logged once, so a misspelt name read every frame doesn't flood the log.
TEST(Axes, a_name_the_settings_do_not_have_reads_zero_and_is_reported_once) {
    InputTestWorld w(settingsWith({keyAxis("Roll", 1, 1, true)}));
    testsupport::LogRecorder log;
    w.frame();
    EXPECT_FLOAT_EQ(w.input.getAxis("Yaw"), 0.0f);
    EXPECT_FLOAT_EQ(w.input.getAxis("Yaw"), 0.0f);
    EXPECT_FALSE(w.input.getButton("Jump"));
    EXPECT_EQ(log.count("no virtual axis named 'Yaw'"), 1u);
    EXPECT_EQ(log.count("no virtual button named 'Jump'"), 1u);
}

} // namespace
