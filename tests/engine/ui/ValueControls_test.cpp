/*
 * Drives a toggle and a slider both from code and through the pointer, and checks the value, the
 * visual that shows it, and the log of handlers raised. A change from code updates the visual but
 * raises nothing, while a change by the player raises each handler once, in list order. Each test
 * builds its own world, whose constructor wires the control, its visual and two handlers, then
 * runs one frame so that the visual starts out in step with the control.
 */
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiSystem.h"
#include "tests/support/UiTestWorld.h"

#include <gtest/gtest.h>

using engine::Slider;
using engine::Toggle;
using engine::UiSystem;
using testsupport::UiTestWorld;

namespace {

constexpr int kMouse = UiSystem::kMousePointer;

struct ToggleWorld : UiTestWorld {
    ToggleWorld() {
        object = box("Sound", {960, 540}, {80, 80});
        toggle = object->add<Toggle>();
        mark = world.create("Check", object);
        toggle->checkmark = mark;
        // Flag receives the new state and logs it, as in Flag:on, while Changed takes no argument.
        // One list may hold both kinds.
        toggle->onValueChanged.push_back({log, "Flag"});
        toggle->onValueChanged.push_back({log, "Changed"});
        frame();
    }
    engine::Object* object;
    Toggle* toggle;
    engine::Object* mark;
};

TEST(Toggle, setting_it_from_code_raises_no_handler_and_shows_the_state) {
    ToggleWorld t;
    EXPECT_FALSE(t.mark->activeSelf());
    t.toggle->setIsOn(true);
    EXPECT_TRUE(t.toggle->isOn());
    EXPECT_TRUE(t.mark->activeSelf());
    t.toggle->setIsOn(false);
    // Setting the state it already has must be as quiet as a real change.
    t.toggle->setIsOn(false);
    t.frame();
    EXPECT_FALSE(t.mark->activeSelf());
    EXPECT_TRUE(t.log->calls.empty());
}

TEST(Toggle, a_click_flips_it_and_raises_each_handler_once_with_the_new_state) {
    ToggleWorld t;
    t.click(*t.object);
    EXPECT_TRUE(t.toggle->isOn());
    EXPECT_TRUE(t.mark->activeSelf());
    EXPECT_EQ(t.log->calls, (std::vector<std::string>{"Flag:on", "Changed"}));
    t.click(*t.object);
    EXPECT_FALSE(t.toggle->isOn());
    EXPECT_EQ(t.log->calls, (std::vector<std::string>{"Flag:on", "Changed", "Flag:off", "Changed"}));
}

TEST(Toggle, a_handler_reading_the_toggle_sees_the_new_state) {
    // The options panel reads every toggle in its handler.
    ToggleWorld t;
    // Starts as the opposite of the expected state, so the test also fails if the handler never
    // runs.
    bool seen = false;
    struct Reader : engine::ComponentOf<Reader> {
        Toggle* toggle = nullptr;
        bool* seen = nullptr;
        void describe(engine::Fields& f) override {
            // Handlers are bound by name, so the method must be published here to be found as
            // Read. It follows both pointers without a check, so they are set before the click.
            f.method("Read", [this] { *seen = toggle->isOn(); });
        }
    };
    auto* reader = t.world.create("Reader")->add<Reader>();
    reader->toggle = t.toggle;
    reader->seen = &seen;
    // Replaces the whole list, dropping the two log handlers.
    t.toggle->onValueChanged = {{reader, "Read"}};
    t.click(*t.object);
    EXPECT_TRUE(seen);
}

TEST(Toggle, not_interactable_it_keeps_its_state) {
    ToggleWorld t;
    t.toggle->interactable = false;
    t.click(*t.object);
    EXPECT_FALSE(t.toggle->isOn());
    EXPECT_TRUE(t.log->calls.empty());
}

struct SliderWorld : UiTestWorld {
    // A bar from x 760 to 1160 (no knob inset: the fill marks the value).
    SliderWorld() {
        object = box("Music", {960, 540}, {400, 40});
        slider = object->add<Slider>();
        fill = box("Fill", {}, {}, object)->get<engine::UiRect>();
        slider->fill = fill;
        // The range 0..2 keeps the value and the filled fraction apart: a value of 1.5 fills 0.75,
        // so mixing them up would show.
        slider->minValue = 0;
        slider->maxValue = 2;
        slider->onValueChanged.push_back({log, "Amount"});
        slider->onValueChanged.push_back({log, "Changed"});
        frame();
    }
    engine::Object* object;
    Slider* slider;
    engine::UiRect* fill;
};

TEST(Slider, setting_the_value_from_code_raises_no_handler_clamps_and_moves_the_fill) {
    SliderWorld s;
    s.slider->setValue(1.5f);
    EXPECT_FLOAT_EQ(s.slider->value(), 1.5f);
    // The fill's right anchor is (value - min) / (max - min), here 1.5 / 2. It is read without a
    // frame in between, so setValue itself has to move it.
    EXPECT_FLOAT_EQ(s.fill->anchorMax.x, 0.75f);
    s.slider->setValue(7.0f);
    EXPECT_FLOAT_EQ(s.slider->value(), 2.0f);
    s.slider->setValue(-1.0f);
    EXPECT_FLOAT_EQ(s.slider->value(), 0.0f);
    s.frame();
    EXPECT_TRUE(s.log->calls.empty());
}

TEST(Slider, pressing_and_dragging_set_the_value_under_the_pointer_and_raise_the_handlers_on_change) {
    SliderWorld s;
    // The bar starts at x 760 and is 400 wide: (860 - 760) / 400 = 0.25, which over the range 0..2
    // is 0.5.
    s.ui.pointerDown(kMouse, {860, 540}); // a quarter along
    EXPECT_FLOAT_EQ(s.slider->value(), 0.5f);
    s.ui.pointerMove(kMouse, {1060, 560}); // three quarters
    EXPECT_FLOAT_EQ(s.slider->value(), 1.5f);
    // The bar spans y 520..560, so this point is off it: once pressed, the slider keeps following
    // the pointer, and only x counts.
    s.ui.pointerMove(kMouse, {1060, 600}); // same x: no change, no handler
    // The fraction would be (2000 - 760) / 400 = 3.1; it is held at 1, giving the maximum of 2.
    s.ui.pointerMove(kMouse, {2000, 600}); // beyond the end
    s.ui.pointerUp(kMouse, {2000, 600});
    EXPECT_FLOAT_EQ(s.slider->value(), 2.0f);
    EXPECT_FLOAT_EQ(s.fill->anchorMax.x, 1.0f);
    // Three changes with two handlers each make six entries. The press counts as a change, the
    // release does not.
    EXPECT_EQ(s.log->calls, (std::vector<std::string>{"Amount:0.500000", "Changed", "Amount:1.500000",
                                                      "Changed", "Amount:2.000000", "Changed"}));
}

} // namespace
