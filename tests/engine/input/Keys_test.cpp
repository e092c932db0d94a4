/*
 * Pushes key and mouse events, advances a world frame by frame and checks what the input reports
 * as held, just pressed and just released. An event has no effect until a frame takes it. Edges,
 * mouse motion and wheel last for that one frame, while the held state stays until a release or
 * the loss of focus.
 */
#include "tests/engine/input/InputTestWorld.h"

#include <SDL.h>
#include <gtest/gtest.h>

using testsupport::InputTestWorld;

namespace {

TEST(Keys, a_key_down_edge_belongs_to_the_frame_of_the_press_only) {
    InputTestWorld w;
    InputTestWorld::key("k", true);
    EXPECT_FALSE(w.input.getKeyDown("k")); // the frame has not taken the event yet
    w.frame();
    EXPECT_TRUE(w.input.getKeyDown("k"));
    EXPECT_TRUE(w.input.getKey("k"));
    w.frame();
    EXPECT_FALSE(w.input.getKeyDown("k"));
    EXPECT_TRUE(w.input.getKey("k"));
    // The third argument marks the event as a repeat: the key stays held, but no second press edge
    // may appear.
    InputTestWorld::key("k", true, true); // key repeat while held
    w.frame();
    EXPECT_FALSE(w.input.getKeyDown("k"));
    InputTestWorld::key("k", false);
    w.frame();
    EXPECT_TRUE(w.input.getKeyUp("k"));
    EXPECT_FALSE(w.input.getKey("k"));
    w.frame();
    EXPECT_FALSE(w.input.getKeyUp("k"));
    InputTestWorld::key("k", true);
    w.frame();
    EXPECT_TRUE(w.input.getKeyDown("k")); // each further press is a new edge
}

TEST(Keys, names_are_sdl_key_names) {
    InputTestWorld w;
    InputTestWorld::key("Left Shift", true);
    InputTestWorld::key("k", true);
    w.frame();
    EXPECT_TRUE(w.input.getKey("Left Shift"));
    EXPECT_TRUE(w.input.getKeyDown("K")); // letters in either case
    EXPECT_FALSE(w.input.getKey("Right Shift"));
    // A name that no key has, and an empty one, simply read as not held.
    EXPECT_FALSE(w.input.getKey("No Such Key"));
    EXPECT_FALSE(w.input.getKey(""));
}

TEST(Keys, a_tap_within_one_frame_is_seen_as_held_for_that_frame) {
    InputTestWorld w;
    // Press and release are both queued before the frame, so one frame takes the two. If only the
    // final state counted, code that polls getKey would miss the tap.
    InputTestWorld::key("Space", true);
    InputTestWorld::key("Space", false);
    w.frame();
    EXPECT_TRUE(w.input.getKeyDown("Space"));
    EXPECT_TRUE(w.input.getKey("Space"));
    EXPECT_TRUE(w.input.getKeyUp("Space"));
    w.frame();
    EXPECT_FALSE(w.input.getKey("Space"));
}

TEST(Keys, losing_the_focus_lets_go_of_held_keys_and_buttons) {
    InputTestWorld w;
    InputTestWorld::key("Up", true);
    InputTestWorld::mouseButton(SDL_BUTTON_RIGHT, true, 10, 10);
    w.frame();
    // No release events are sent; the loss of focus alone has to clear the held state and produce
    // the up edges.
    InputTestWorld::focusLost();
    w.frame();
    EXPECT_FALSE(w.input.getKey("Up"));
    EXPECT_TRUE(w.input.getKeyUp("Up"));
    EXPECT_FALSE(w.input.getMouseButton(SDL_BUTTON_RIGHT));
    EXPECT_TRUE(w.input.getMouseButtonUp(SDL_BUTTON_RIGHT));
}

TEST(Mouse, buttons_position_motion_and_wheel) {
    InputTestWorld w;
    // The first motion only sets a starting point and carries no relative movement, so the frame's
    // delta is 30, -10 from the second one, and the position is the last one sent.
    InputTestWorld::mouseMotion(100, 50, 0, 0);
    InputTestWorld::mouseMotion(130, 40, 30, -10);
    InputTestWorld::mouseButton(SDL_BUTTON_LEFT, true, 130, 40);
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.y = 2;
    wheel.wheel.preciseY = 2.0f;
    SDL_PushEvent(&wheel);
    w.frame();
    EXPECT_EQ(w.input.mousePosition(), (engine::Vector2{130, 40}));
    EXPECT_EQ(w.input.mouseDelta(), (engine::Vector2{30, -10}));
    EXPECT_FLOAT_EQ(w.input.mouseWheel(), 2.0f);
    EXPECT_TRUE(w.input.getMouseButtonDown(SDL_BUTTON_LEFT));
    w.frame();
    EXPECT_EQ(w.input.mouseDelta(), (engine::Vector2{}));
    EXPECT_FLOAT_EQ(w.input.mouseWheel(), 0.0f);
    EXPECT_TRUE(w.input.getMouseButton(SDL_BUTTON_LEFT));
    EXPECT_FALSE(w.input.getMouseButtonDown(SDL_BUTTON_LEFT));
}

TEST(Mouse, touches_do_not_move_or_press_the_mouse) {
    InputTestWorld w;
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    // SDL marks mouse events it makes from touches with this id. The press must be ignored as a
    // whole, so the position stays at zero instead of 500, 500.
    e.button.which = SDL_TOUCH_MOUSEID;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = 500;
    e.button.y = 500;
    SDL_PushEvent(&e);
    w.frame();
    EXPECT_FALSE(w.input.getMouseButton(SDL_BUTTON_LEFT));
    EXPECT_EQ(w.input.mousePosition(), (engine::Vector2{}));
}

} // namespace
