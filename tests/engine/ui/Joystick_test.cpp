/*
 * Drags simulated pointers over a Joystick and checks the values it reports, who may steer it and
 * when it returns to zero. StickWorld supplies a stick of known size, and its drag() presses at
 * the centre before moving, since the stick follows only a pointer that was pressed on it. Offsets
 * are given in radii with y downwards, as on screen, while the stick reports up as positive, so
 * vertical signs flip between input and expectation.
 */
#include "engine/ui/Joystick.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiSystem.h"
#include "tests/support/CaseName.h"
#include "tests/support/UiTestWorld.h"

#include <gtest/gtest.h>

using engine::Joystick;
using engine::Vector2;
using testsupport::UiTestWorld;

namespace {

// A stick of radius 100 centred at (300, 800), dead zone 0.1.
struct StickWorld : UiTestWorld {
    StickWorld() {
        // The position must agree with centre below, and the 200 x 200 size gives the radius of
        // 100 that drag() multiplies by.
        object = box("Stick", {300, 800}, {200, 200});
        stick = object->add<Joystick>();
        stick->deadZone = 0.1f;
    }
    // Presses at the centre and drags to centre + offset (radii, y downwards as on screen).
    void drag(Vector2 offset, int pointer = 1) {
        ui.pointerDown(pointer, centre);
        ui.pointerMove(pointer, centre + offset * 100.0f);
    }
    const Vector2 centre{300, 800};
    engine::Object* object;
    Joystick* stick;
};

struct DragCase {
    const char* what;
    Vector2 offset; // in radii, screen y downwards
    Vector2 value;  // horizontal, vertical (up positive)
};

class StickDrag : public testing::TestWithParam<DragCase> {};

TEST_P(StickDrag, gives_values_in_minus_one_to_one_with_the_dead_zone) {
    StickWorld w;
    w.drag(GetParam().offset);
    EXPECT_NEAR(w.stick->horizontal(), GetParam().value.x, 1e-4f);
    EXPECT_NEAR(w.stick->vertical(), GetParam().value.y, 1e-4f);
}

// Outside the dead zone the length is stretched to (length - 0.1) / 0.9, so 0.55 gives 0.5 and the
// value grows from zero without a jump. The dead zone is round: (0.06, -0.06) has length 0.085 and
// counts as rest. Beyond the rim the length is cut to 1, so (1.2, 1.6), of length 2, becomes (0.6,
// -0.8).
INSTANTIATE_TEST_SUITE_P(
    Drags, StickDrag,
    testing::Values(DragCase{"inside the dead zone", {0.08f, 0.0f}, {0, 0}},
                    DragCase{"diagonal inside the dead zone", {0.06f, -0.06f}, {0, 0}},
                    DragCase{"full right", {1.0f, 0.0f}, {1, 0}}, DragCase{"full up", {0.0f, -1.0f}, {0, 1}},
                    DragCase{"full down", {0.0f, 1.0f}, {0, -1}},
                    DragCase{"half way right, stretched past the dead zone", {0.55f, 0.0f}, {0.5f, 0}},
                    DragCase{"beyond the rim is full deflection", {3.0f, 0.0f}, {1, 0}},
                    DragCase{"on the rim, up and left", {-0.6f, -0.8f}, {-0.6f, 0.8f}},
                    DragCase{"beyond the rim keeps the direction", {1.2f, 1.6f}, {0.6f, -0.8f}}),
    [](const testing::TestParamInfo<DragCase>& i) { return testsupport::caseName(i.param.what); });

TEST(Joystick, letting_go_returns_it_to_zero) {
    StickWorld w;
    w.drag({1, 0});
    EXPECT_TRUE(w.stick->held());
    w.ui.pointerUp(1, w.centre + Vector2{100, 0});
    EXPECT_FALSE(w.stick->held());
    EXPECT_EQ(w.stick->value(), Vector2{});
}

TEST(Joystick, only_the_pointer_that_took_it_moves_it) {
    StickWorld w;
    w.drag({1, 0}, 1);
    w.ui.pointerDown(2, w.centre);
    w.ui.pointerMove(2, w.centre + Vector2{0, -100});
    EXPECT_NEAR(w.stick->horizontal(), 1.0f, 1e-4f);
    EXPECT_NEAR(w.stick->vertical(), 0.0f, 1e-4f);
    // The release of the second finger must not let go of a stick that the first still holds.
    w.ui.pointerUp(2, w.centre);
    EXPECT_TRUE(w.stick->held());
}

TEST(Joystick, a_drag_that_leaves_the_stick_keeps_steering_it) {
    StickWorld w;
    w.ui.pointerDown(1, w.centre);
    w.ui.pointerMove(1, {900, 800}); // far to the right, outside its rectangle
    EXPECT_NEAR(w.stick->horizontal(), 1.0f, 1e-4f);
}

TEST(Joystick, axis_restriction_and_snapping) {
    StickWorld w;
    w.stick->axes = "Horizontal";
    w.drag({0.5f, -0.5f});
    // The vertical part is dropped before the dead zone is applied: 0.5 alone gives 0.444, whereas
    // the full diagonal length would have given about 0.477.
    EXPECT_NEAR(w.stick->horizontal(), (0.5f - 0.1f) / 0.9f, 1e-4f);
    EXPECT_FLOAT_EQ(w.stick->vertical(), 0.0f);
    // Letting go first allows the next drag to take the stick with a new press.
    w.ui.pointerUp(1, w.centre);

    w.stick->axes = "Both";
    w.stick->snapX = w.stick->snapY = true;
    w.drag({0.3f, 0.4f});
    // Snapping turns a partial deflection into a full one on each axis, keeping its sign.
    EXPECT_FLOAT_EQ(w.stick->horizontal(), 1.0f);
    EXPECT_FLOAT_EQ(w.stick->vertical(), -1.0f);
}

TEST(Joystick, hiding_it_while_held_returns_it_to_zero) {
    StickWorld w;
    w.drag({1, 0});
    w.object->setActive(false);
    EXPECT_EQ(w.stick->value(), Vector2{});
    EXPECT_FALSE(w.stick->held());
}

TEST(Joystick, a_knob_follows_the_deflection_in_reference_pixels) {
    StickWorld w;
    auto* knob = w.box("Knob", {}, {60, 60}, w.object)->get<engine::UiRect>();
    knob->anchorMin = knob->anchorMax = {0.5f, 0.5f};
    w.stick->knob = knob;
    w.drag({2, 0});
    // The drag of two radii is cut to the rim, so the knob moves 100 and not 200.
    EXPECT_NEAR(knob->position.x, 100.0f, 1e-3f);
    EXPECT_NEAR(knob->position.y, 0.0f, 1e-3f);
    w.ui.pointerUp(1, w.centre);
    EXPECT_EQ(knob->position, Vector2{});
}

TEST(Joystick, works_the_same_on_a_smaller_screen) {
    StickWorld w;
    w.ui.setScreenSize({960, 540}); // the stick is now radius 50 at (150, 400)
    // drag() cannot be used here, as its centre and radius are those of the full-size screen.
    // Moving up 25 pixels is half of the new radius of 50.
    w.ui.pointerDown(1, {150, 400});
    w.ui.pointerMove(1, {150, 375});
    EXPECT_NEAR(w.stick->vertical(), (0.5f - 0.1f) / 0.9f, 1e-4f);
}

} // namespace
