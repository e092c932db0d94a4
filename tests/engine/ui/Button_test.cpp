/*
 * Presses simulated pointers on buttons in a headless UiTestWorld and checks which bound method
 * names land in a log component. A press goes in through the UI system, which picks the object
 * under the pointer; the button raises its onClick list when the release completes a click. Two
 * logs are in play: ui.log collects the methods called, while a local LogRecorder collects the
 * text messages about handlers that could not be called. A recorder has to exist before the click
 * whose message it should catch.
 */
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiSystem.h"
#include "tests/support/CaseName.h"
#include "tests/support/LogRecorder.h"
#include "tests/support/UiTestWorld.h"

#include <gtest/gtest.h>

using engine::UiSystem;
using engine::Vector2;
using testsupport::UiTestWorld;

namespace {

constexpr int kMouse = UiSystem::kMousePointer;

TEST(Button, a_click_raises_the_bound_method_once) {
    UiTestWorld ui;
    engine::Object* b = ui.button("Play", {960, 540}, {300, 120}, "Hit");
    ui.click(*b);
    EXPECT_EQ(ui.log->calls, (std::vector<std::string>{"Hit"}));
    // One more frame without input shows that the click is not raised again by the frame that
    // follows it.
    ui.frame();
    EXPECT_EQ(ui.log->count("Hit"), 1u);
}

TEST(Button, every_handler_of_the_list_runs_in_order_and_a_target_object_finds_the_method_on_its_components) {
    UiTestWorld ui;
    engine::Object* b = ui.button("Play", {960, 540}, {300, 120}, "Hit");
    // Given as the object: its first component (an image here) has no "Up", the log does.
    engine::Object* holder = ui.world.create("Holder");
    holder->add<engine::Image>();
    auto* second = holder->add<testsupport::HandlerLog>();
    // The target is the image, yet the method belongs to its neighbour, so the lookup has to go
    // through the image's object.
    b->get<engine::Button>()->onClick.push_back({holder->get<engine::Image>(), "Up"});
    ui.click(*b);
    EXPECT_EQ(ui.log->calls, (std::vector<std::string>{"Hit"}));
    EXPECT_EQ(second->calls, (std::vector<std::string>{"Up"}));
}

TEST(Button, a_copy_of_a_template_calls_its_own_handler) {
    // A list of level buttons copied from one template, each bound to a script on itself.
    UiTestWorld ui;
    engine::Object* tmpl = ui.button("Template", {300, 300}, {200, 100}, "Hit");
    auto* own = tmpl->add<testsupport::HandlerLog>();
    // This replaces the handler that the helper bound, so the template targets a component on
    // itself. Copying must redirect that target to the copy's own component; if it kept the old
    // pointer, the click below would be logged in own.
    tmpl->get<engine::Button>()->onClick = {{own, "Hit"}};
    engine::Object* copy = ui.world.instantiate(*tmpl, ui.canvas);
    copy->get<engine::UiRect>()->position = {900, 300};
    // The copy spans x 800 to 1000 and the template 200 to 400, so they do not overlap. With the
    // template off as well, the result depends on the copy's binding alone.
    tmpl->setActive(false);
    ui.click(*copy);
    EXPECT_EQ(copy->get<testsupport::HandlerLog>()->count("Hit"), 1u);
    EXPECT_TRUE(own->calls.empty());
}

// What happens between the press and the release decides whether it is a click.
struct PressCase {
    const char* what;
    Vector2 press;
    Vector2 release;
    size_t clicks;
};

class ButtonPress : public testing::TestWithParam<PressCase> {};

TEST_P(ButtonPress, clicks_only_when_pressed_and_released_over_it) {
    UiTestWorld ui; // button covers x 810..1110, y 480..600
    ui.button("Play", {960, 540}, {300, 120}, "Hit");
    ui.ui.pointerDown(kMouse, GetParam().press);
    // The move to the midpoint makes the path a drag as well as two end points. For the first case
    // it passes through (950, 540), still inside the button, and must not cost the click.
    ui.ui.pointerMove(kMouse, (GetParam().press + GetParam().release) * 0.5f);
    ui.ui.pointerUp(kMouse, GetParam().release);
    EXPECT_EQ(ui.log->count("Hit"), GetParam().clicks);
}

// x = 1200 lies 90 pixels beyond the button's right edge at 1110. The two mixed cases use the same
// two points in opposite order, so both ends of the press have to be over the button.
INSTANTIATE_TEST_SUITE_P(
    Paths, ButtonPress,
    testing::Values(PressCase{"inside", {900, 500}, {1000, 580}, 1},
                    PressCase{"pressed inside, released outside", {900, 500}, {1200, 500}, 0},
                    PressCase{"pressed outside, released inside", {1200, 500}, {900, 500}, 0},
                    PressCase{"both outside", {100, 100}, {120, 100}, 0}),
    [](const testing::TestParamInfo<PressCase>& i) { return testsupport::caseName(i.param.what); });

TEST(Button, does_not_click_when_not_interactable_hidden_switched_off_or_covered) {
    struct Case {
        const char* what;
        // A plain function pointer is enough because the lambdas capture nothing; the world and
        // the button are passed in.
        void (*spoil)(UiTestWorld&, engine::Object& button);
    };
    const Case cases[] = {
        {"not interactable",
         [](UiTestWorld&, engine::Object& b) { b.get<engine::Button>()->interactable = false; }},
        {"hidden", [](UiTestWorld&, engine::Object& b) { b.setActive(false); }},
        {"button switched off",
         [](UiTestWorld&, engine::Object& b) { b.get<engine::Button>()->setEnabled(false); }},
        {"covered by a panel",
         [](UiTestWorld& ui, engine::Object&) {
             // The panel is created after the button, so it lies on top, and its image takes the
             // pointer across the whole screen although it has no handler.
             ui.box("Panel", {960, 540}, {1920, 1080})->add<engine::Image>();
         }},
    };
    for (const Case& c : cases) {
        // A fresh world for each case keeps one case's change from hiding the click in the next.
        UiTestWorld ui;
        engine::Object* b = ui.button("Play", {960, 540}, {300, 120}, "Hit");
        c.spoil(ui, *b);
        ui.ui.pointerDown(kMouse, {960, 540});
        ui.ui.pointerUp(kMouse, {960, 540});
        EXPECT_EQ(ui.log->calls.size(), 0u) << c.what;
    }
}

TEST(Button, a_panel_that_lets_pointers_through_does_not_cover) {
    UiTestWorld ui;
    ui.button("Play", {960, 540}, {300, 120}, "Hit");
    ui.box("Glass", {960, 540}, {1920, 1080})->add<engine::Image>()->raycastTarget = false;
    ui.click(*ui.world.findObject("Play"));
    EXPECT_EQ(ui.log->count("Hit"), 1u);
}

TEST(Button, hiding_it_while_held_cancels_the_click_and_the_press_tint) {
    UiTestWorld ui;
    engine::Object* b = ui.button("Play", {960, 540}, {300, 120}, "Hit");
    auto* button = b->get<engine::Button>();
    ui.ui.pointerDown(kMouse, {960, 540});
    // The press has to be seen to take hold first; otherwise the checks after hiding would pass
    // without anything having been cancelled.
    EXPECT_TRUE(button->pressed());
    EXPECT_EQ(button->tint(), button->pressedColor);
    b->setActive(false);
    ui.ui.pointerUp(kMouse, {960, 540});
    EXPECT_FALSE(button->pressed());
    EXPECT_TRUE(ui.log->calls.empty());
}

TEST(Button, the_later_of_two_overlapping_buttons_takes_the_click) {
    UiTestWorld ui;
    ui.button("Under", {960, 540}, {300, 120}, "Down");
    ui.button("Over", {1000, 540}, {300, 120}, "Up");
    // x = 1000 is inside both buttons, which cover 810 to 1110 and 850 to 1150, so the order of
    // creation decides.
    ui.ui.pointerDown(kMouse, {1000, 540});
    ui.ui.pointerUp(kMouse, {1000, 540});
    EXPECT_EQ(ui.log->calls, (std::vector<std::string>{"Up"}));
}

TEST(Button, a_handler_that_cannot_be_found_is_reported_once_with_the_button) {
    UiTestWorld ui;
    engine::Object* b = ui.button("Play", {960, 540}, {300, 120}, "NoSuchMethod");
    testsupport::LogRecorder log;
    ui.click(*b);
    ui.click(*b);
    // Both clicks fail in the same way, but the message appears once, so a broken binding does not
    // fill the log.
    EXPECT_EQ(log.count("no method 'NoSuchMethod'"), 1u);
    EXPECT_TRUE(log.contains("Canvas/Play"));

    // A null target is a different failure from a missing method and has its own message, which
    // still appears after the earlier report.
    b->get<engine::Button>()->onClick = {{nullptr, "Hit"}};
    ui.click(*b);
    EXPECT_TRUE(log.contains("handler 'Hit' has no target"));
}

TEST(Button, a_destroyed_target_is_skipped) {
    UiTestWorld ui;
    engine::Object* b = ui.button("Play", {960, 540}, {300, 120}, "Hit");
    ui.log->object()->destroy();
    // The frame lets the destruction finish before the click. From here on ui.log must not be
    // read, as its object is gone, so the check uses the recorded text.
    ui.frame();
    testsupport::LogRecorder log;
    ui.click(*b);
    EXPECT_TRUE(log.contains("has no target"));
}

} // namespace
