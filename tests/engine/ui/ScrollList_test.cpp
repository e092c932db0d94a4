#include "engine/ui/ScrollList.h"
#include "engine/ui/UiSystem.h"
#include "tests/support/UiTestWorld.h"

#include <gtest/gtest.h>

using engine::ScrollList;
using engine::UiSystem;
using engine::Vector2;

namespace {

constexpr int kMouse = UiSystem::kMousePointer;

// A list 400 x 500 at (760..1160, 290..790) with ten buttons of 100 and spacing 10, padding 10:
// content 10 + 10 x 100 + 9 x 10 + 10 = 1110, so it scrolls 610 at most.
struct ListWorld : testsupport::UiTestWorld {
    ListWorld() {
        listObject = box("Levels", {960, 540}, {400, 500});
        list = listObject->add<ScrollList>();
        list->padding = 10;
        list->spacing = 10;
        list->wheelStep = 100;
        for (int i = 0; i < 10; ++i)
            buttons.push_back(button("Level" + std::to_string(i + 1), {}, {0, 100}, "Hit", listObject));
    }
    engine::Object* listObject;
    ScrollList* list;
    std::vector<engine::Object*> buttons;
};

TEST(ScrollList, the_wheel_scrolls_within_the_content) {
    ListWorld w;
    w.ui.scroll({960, 540}, -2.0f); // towards the player: further down the list
    EXPECT_FLOAT_EQ(w.list->scrollOffset(), 200.0f);
    EXPECT_FLOAT_EQ(w.ui.rectOf(*w.buttons[0]).y, 300.0f - 200.0f);
    w.ui.scroll({960, 540}, -20.0f);
    EXPECT_FLOAT_EQ(w.list->scrollOffset(), 610.0f);
    w.ui.scroll({960, 540}, 50.0f);
    EXPECT_FLOAT_EQ(w.list->scrollOffset(), 0.0f);
    w.ui.scroll({100, 100}, -2.0f); // not over the list
    EXPECT_FLOAT_EQ(w.list->scrollOffset(), 0.0f);
}

TEST(ScrollList, a_drag_over_a_button_scrolls_and_does_not_click) {
    ListWorld w;
    w.ui.pointerDown(kMouse, {960, 450}); // on the second button
    w.ui.pointerMove(kMouse, {960, 445}); // a small wobble: still a press
    w.ui.pointerMove(kMouse, {960, 350}); // the list takes over
    w.ui.pointerMove(kMouse, {960, 300});
    w.ui.pointerUp(kMouse, {960, 300});
    EXPECT_TRUE(w.log->calls.empty());
    // The content follows the moves from the take-over on: 95 + 50.
    EXPECT_FLOAT_EQ(w.list->scrollOffset(), 145.0f);
}

TEST(ScrollList, a_press_with_a_small_wobble_still_clicks) {
    ListWorld w;
    w.ui.pointerDown(kMouse, {960, 350});
    w.ui.pointerMove(kMouse, {965, 356});
    w.ui.pointerUp(kMouse, {965, 356});
    EXPECT_EQ(w.log->count("Hit"), 1u);
    EXPECT_FLOAT_EQ(w.list->scrollOffset(), 0.0f);
}

TEST(ScrollList, items_scrolled_out_of_the_list_take_no_pointers) {
    ListWorld w;
    // Item 6 lies at 300 + 5 x 110 = 850..950, below the list's bottom (790).
    EXPECT_EQ(w.ui.objectAt({960, 900}), nullptr);
    w.list->setScrollOffset(300);
    EXPECT_EQ(w.ui.objectAt({960, 600}), w.buttons[5]);
    w.ui.pointerDown(kMouse, {960, 600});
    w.ui.pointerUp(kMouse, {960, 600});
    EXPECT_EQ(w.log->count("Hit"), 1u);
}

TEST(ScrollList, removing_items_pulls_the_offset_back_into_the_content) {
    ListWorld w;
    w.list->setScrollOffset(600);
    for (size_t i = 3; i < w.buttons.size(); ++i)
        w.buttons[i]->setActive(false);
    // Three items: content 10 + 300 + 20 + 10 = 340, less than the list: no scrolling.
    EXPECT_FLOAT_EQ(w.ui.rectOf(*w.buttons[0]).y, 300.0f);
}

} // namespace
