// Touches and the mouse as the platform delivers them: synthetic SDL events through the world's
// event pump, handled in the frame's first phase.
#include "engine/ui/Joystick.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/UiSystem.h"
#include "tests/support/UiTestWorld.h"

#include <SDL.h>
#include <gtest/gtest.h>

using engine::Joystick;
using engine::PointerEvents;
using engine::Vector2;

namespace {

// An ordinary device id, distinct from SDL_MOUSE_TOUCHID (-1), which SDL keeps for touches made
// from the mouse.
constexpr SDL_TouchID kTouchScreen = 7;

class Touches : public testing::Test {
protected:
    // The event subsystem has to be up before a test pushes events. Boxes are placed by their
    // centre, so the stick covers x 200..400, y 700..900 and the flap x 1600..1800 at the same
    // height. A finger 100 pixels from the stick's centre is therefore at full deflection.
    void SetUp() override {
        ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0) << SDL_GetError();
        stickObject = ui.box("Stick", {300, 800}, {200, 200});
        stick = stickObject->add<Joystick>();
        flapObject = ui.box("Flap", {1700, 800}, {200, 200});
        auto* flap = flapObject->add<PointerEvents>();
        flap->onPointerDown.push_back({ui.log, "Down"});
        flap->onPointerUp.push_back({ui.log, "Up"});
    }
    void TearDown() override { SDL_QuitSubSystem(SDL_INIT_EVENTS); }

    // A finger event at reference pixel (x, y) of the 1920 x 1080 screen.
    static void finger(Uint32 type, SDL_FingerID id, Vector2 at, SDL_TouchID device = kTouchScreen) {
        SDL_Event e{};
        e.type = type;
        e.tfinger.touchId = device;
        e.tfinger.fingerId = id;
        // SDL gives finger positions as fractions of the window, not pixels: x 300 becomes 300 /
        // 1920 = 0.15625.
        e.tfinger.x = at.x / 1920.0f;
        e.tfinger.y = at.y / 1080.0f;
        e.tfinger.pressure = 1.0f;
        // SDL_PushEvent returns 1 when the event is queued, 0 when a filter drops it and a
        // negative number on failure, so anything but 1 would leave the test without its input.
        ASSERT_EQ(SDL_PushEvent(&e), 1);
    }
    // Unlike fingers, mouse events carry whole window pixels. A which of SDL_TOUCH_MOUSEID marks
    // an event that SDL derived from a touch.
    static void mouseButton(Uint32 type, Vector2 at, Uint32 which = 0) {
        SDL_Event e{};
        e.type = type;
        e.button.which = which;
        e.button.button = SDL_BUTTON_LEFT;
        e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
        e.button.clicks = 1;
        e.button.x = static_cast<Sint32>(at.x);
        e.button.y = static_cast<Sint32>(at.y);
        ASSERT_EQ(SDL_PushEvent(&e), 1);
    }
    // The button mask in the event stays 0, so a drag is known only from the button press queued
    // before it.
    static void mouseMotion(Vector2 at) {
        SDL_Event e{};
        e.type = SDL_MOUSEMOTION;
        e.motion.x = static_cast<Sint32>(at.x);
        e.motion.y = static_cast<Sint32>(at.y);
        ASSERT_EQ(SDL_PushEvent(&e), 1);
    }

    testsupport::UiTestWorld ui;
    engine::Object* stickObject = nullptr;
    engine::Object* flapObject = nullptr;
    Joystick* stick = nullptr;
};

TEST_F(Touches, a_stick_and_a_button_are_held_by_two_fingers_at_once) {
    finger(SDL_FINGERDOWN, 11, {300, 800});
    finger(SDL_FINGERMOTION, 11, {400, 800});
    finger(SDL_FINGERDOWN, 12, {1700, 800});
    EXPECT_TRUE(ui.log->calls.empty()); // nothing happens until the frame takes the events
    ui.frame();
    EXPECT_NEAR(stick->horizontal(), 1.0f, 1e-4f);
    EXPECT_EQ(ui.log->calls, (std::vector<std::string>{"Down"}));

    // Lifting the button's finger leaves the stick held, and moving the stick's finger presses nothing.
    finger(SDL_FINGERUP, 12, {1700, 800});
    // Screen y grows downwards but the stick's vertical axis points up: from 800 to 700 is +1.
    finger(SDL_FINGERMOTION, 11, {300, 700});
    ui.frame();
    EXPECT_EQ(ui.log->calls, (std::vector<std::string>{"Down", "Up"}));
    EXPECT_TRUE(stick->held());
    EXPECT_NEAR(stick->horizontal(), 0.0f, 1e-4f);
    EXPECT_NEAR(stick->vertical(), 1.0f, 1e-4f);

    finger(SDL_FINGERUP, 11, {300, 700});
    ui.frame();
    EXPECT_FALSE(stick->held());
    EXPECT_EQ(stick->value(), Vector2{});
    EXPECT_EQ(ui.ui.pointersDown(), 0);
}

// SDL finger ids are told apart only within one device, so a pointer has to be keyed by device and
// finger together. Keyed by finger alone, the second press would collide with the first.
TEST_F(Touches, the_same_finger_number_on_two_devices_is_two_pointers) {
    finger(SDL_FINGERDOWN, 1, {300, 800}, 1);
    finger(SDL_FINGERDOWN, 1, {1700, 800}, 2);
    finger(SDL_FINGERMOTION, 1, {300, 900}, 1);
    ui.frame();
    EXPECT_NEAR(stick->vertical(), -1.0f, 1e-4f);
    EXPECT_EQ(ui.log->calls, (std::vector<std::string>{"Down"}));
    EXPECT_EQ(ui.ui.pointersDown(), 2);
}

TEST_F(Touches, the_mouse_acts_as_a_finger) {
    mouseButton(SDL_MOUSEBUTTONDOWN, {300, 800});
    mouseMotion({300, 700});
    ui.frame();
    EXPECT_NEAR(stick->vertical(), 1.0f, 1e-4f);
    mouseButton(SDL_MOUSEBUTTONUP, {300, 700});
    // A press and its release queued within one frame must both be raised, in order, after the
    // stick's own release.
    mouseButton(SDL_MOUSEBUTTONDOWN, {1700, 800});
    mouseButton(SDL_MOUSEBUTTONUP, {1700, 800});
    ui.frame();
    EXPECT_EQ(stick->value(), Vector2{});
    EXPECT_EQ(ui.log->calls, (std::vector<std::string>{"Down", "Up"}));
}

TEST_F(Touches, a_touch_that_also_arrives_as_mouse_events_counts_once) {
    finger(SDL_FINGERDOWN, 3, {1700, 800});
    // Were these two events handled as a mouse as well, the log would hold a second Down and Up.
    mouseButton(SDL_MOUSEBUTTONDOWN, {1700, 800}, SDL_TOUCH_MOUSEID);
    mouseButton(SDL_MOUSEBUTTONUP, {1700, 800}, SDL_TOUCH_MOUSEID);
    finger(SDL_FINGERUP, 3, {1700, 800});
    ui.frame();
    EXPECT_EQ(ui.log->calls, (std::vector<std::string>{"Down", "Up"}));
}

// Focus loss ends each press as a release does: the flap gets its Up and the stick goes back to
// rest. The pointers are forgotten at that moment, which is why the late finger-up events find
// nothing to release.
TEST_F(Touches, losing_the_focus_lets_go_of_everything) {
    finger(SDL_FINGERDOWN, 1, {400, 800});
    finger(SDL_FINGERDOWN, 2, {1700, 800});
    ui.frame();
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    SDL_PushEvent(&e);
    ui.frame();
    EXPECT_EQ(ui.log->calls, (std::vector<std::string>{"Down", "Up"}));
    EXPECT_FALSE(stick->held());
    EXPECT_EQ(ui.ui.pointersDown(), 0);
    // The fingers' own releases, arriving later, change nothing.
    finger(SDL_FINGERUP, 1, {400, 800});
    finger(SDL_FINGERUP, 2, {1700, 800});
    ui.frame();
    EXPECT_EQ(ui.log->count("Up"), 1u);
}

} // namespace
