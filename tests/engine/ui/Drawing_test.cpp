// What the UI puts into the renderer's 2D list, read back without any window.
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Joystick.h"
#include "engine/ui/ScrollList.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiCanvas.h"
#include "engine/ui/UiIcons.h"
#include "engine/ui/UiSystem.h"
#include "tests/support/LogRecorder.h"
#include "tests/support/UiTestWorld.h"

#include <gtest/gtest.h>

using engine::Color;
using engine::Renderer2D;
using engine::UiIcon;
using engine::UiIcons;
using testsupport::UiTestWorld;

namespace {

using Shape = Renderer2D::Shape;

TEST(UiDrawing, images_draw_rectangles_rounded_and_round_in_canvas_scale) {
    // At half the reference size every length is halved. The plain box spans x 100 to 300 and y
    // 150 to 250 in reference units, which gives corners (50, 75) and (150, 125) on screen.
    UiTestWorld ui({960, 540});
    auto* plain = ui.box("Plain", {200, 200}, {200, 100})->add<engine::Image>();
    plain->color = {1, 0, 0, 1};
    auto* rounded = ui.box("Rounded", {600, 200}, {200, 100})->add<engine::Image>();
    rounded->cornerRadius = 20;
    ui.box("Round", {1000, 200}, {200, 100})->add<engine::Image>()->shape = "Circle";
    Renderer2D list;
    ui.draw(list);
    const auto& c = list.commands();
    ASSERT_EQ(c.size(), 3u);
    EXPECT_EQ(c[0].shape, Shape::Rect);
    EXPECT_EQ(c[0].color, (Color{1, 0, 0, 1}));
    EXPECT_EQ(c[0].corners[0], (engine::Vector2{50, 75}));
    EXPECT_EQ(c[0].corners[2], (engine::Vector2{150, 125}));
    // The corner radius scales with the canvas too: 20 becomes 10.
    EXPECT_FLOAT_EQ(c[1].cornerRadius, 10.0f);
    EXPECT_EQ(c[2].shape, Shape::Circle);
    // The round image is 100 x 50 pixels on screen, and its radius is half the shorter side.
    EXPECT_FLOAT_EQ(c[2].cornerRadius, 25.0f);
}

TEST(UiDrawing, parents_draw_before_children_and_hidden_objects_not_at_all) {
    UiTestWorld ui;
    engine::Object* panel = ui.box("Panel", {960, 540}, {800, 600});
    panel->add<engine::Image>()->color = {0, 0, 1, 1};
    ui.box("Child", {100, 100}, {50, 50}, panel)->add<engine::Image>()->color = {0, 1, 0, 1};
    engine::Object* hidden = ui.box("Hidden", {960, 540}, {50, 50});
    hidden->add<engine::Image>();
    hidden->setActive(false);
    Renderer2D list;
    ui.draw(list);
    ASSERT_EQ(list.commands().size(), 2u);
    EXPECT_EQ(list.commands()[0].color, (Color{0, 0, 1, 1}));
    EXPECT_EQ(list.commands()[1].color, (Color{0, 1, 0, 1}));

    // Switching off the parent removes the child as well. The list still held two commands from
    // the drawing before, so the empty result also shows that each draw starts the list anew.
    panel->setActive(false);
    ui.draw(list);
    EXPECT_TRUE(list.commands().empty());
}

// The UI looks at the types of an object's components once, when they change: what it draws and
// what takes pointers follow every component added, switched off, destroyed or replaced.
TEST(UiDrawing, follows_components_added_switched_off_destroyed_and_replaced_between_frames) {
    UiTestWorld ui;
    engine::Object* o = ui.box("O", {960, 540}, {200, 100});
    Renderer2D list;
    ui.draw(list);
    EXPECT_TRUE(list.commands().empty());
    // A bare rectangle has a place in the layout, but without a graphic or control it neither
    // draws nor takes pointers.
    EXPECT_EQ(ui.ui.objectAt(ui.centreOf(*o)), nullptr);

    auto* image = o->add<engine::Image>();
    image->color = {1, 0, 0, 1};
    image->raycastTarget = false; // only the button takes pointers
    ui.draw(list);
    EXPECT_EQ(ui.ui.objectAt(ui.centreOf(*o)), nullptr);
    ASSERT_EQ(list.commands().size(), 1u);
    EXPECT_EQ(list.commands()[0].color, (Color{1, 0, 0, 1}));

    auto* button = o->add<engine::Button>();
    button->interactable = false;
    ui.draw(list);
    ASSERT_EQ(list.commands().size(), 1u);
    // The tint multiplies the image's colour: red 1 becomes 0.78 and alpha 1 becomes 0.5, while
    // green and blue stay 0.
    EXPECT_EQ(list.commands()[0].color, (Color{0.78f, 0, 0, 0.5f})) << "the button's tint";
    // A button that is not interactable still takes the pointer, so a press on it does not fall
    // through to what lies behind.
    EXPECT_EQ(ui.ui.objectAt(ui.centreOf(*o)), o);

    button->setEnabled(false);
    ui.draw(list);
    // A button that is switched off no longer tints, and the image returns to its own colour
    // although interactable is still false.
    EXPECT_EQ(list.commands()[0].color, (Color{1, 0, 0, 1}));
    button->destroy();
    ui.frame();
    ui.draw(list);
    EXPECT_EQ(list.commands()[0].color, (Color{1, 0, 0, 1}));
    EXPECT_EQ(ui.ui.objectAt(ui.centreOf(*o)), nullptr);

    // One component goes and another takes its place before the next drawing.
    image->destroy();
    // The frame completes the removal before the replacement is added, so the object has one image
    // again when it is next drawn.
    ui.frame();
    o->add<engine::Image>()->color = {0, 0, 1, 1};
    ui.draw(list);
    ASSERT_EQ(list.commands().size(), 1u);
    EXPECT_EQ(list.commands()[0].color, (Color{0, 0, 1, 1}));

    // A new object (which may well take the place of the old in memory) is seen afresh.
    o->destroy();
    ui.frame();
    ui.box("P", {960, 540}, {200, 100})->add<engine::Image>()->color = {0, 1, 0, 1};
    ui.draw(list);
    ASSERT_EQ(list.commands().size(), 1u);
    EXPECT_EQ(list.commands()[0].color, (Color{0, 1, 0, 1}));
}

TEST(UiDrawing, canvases_draw_in_sort_order) {
    UiTestWorld ui;
    engine::Object* front = ui.world.create("Front");
    front->add<engine::UiCanvas>()->sortOrder = 5;
    // This image is created before the one on the other canvas and still has to be drawn last,
    // because sortOrder outranks the order of creation.
    ui.box("OnFront", {960, 540}, {100, 100}, front)->add<engine::Image>()->color = {1, 0, 0, 1};
    ui.box("OnBack", {960, 540}, {100, 100})->add<engine::Image>()->color = {0, 1, 0, 1};
    Renderer2D list;
    ui.draw(list);
    ASSERT_EQ(list.commands().size(), 2u);
    EXPECT_EQ(list.commands()[1].color, (Color{1, 0, 0, 1}));
    // Picking follows the drawing order: what is painted on top is also what the pointer finds.
    EXPECT_EQ(ui.ui.objectAt({960, 540}), ui.world.findObject("OnFront"));
}

TEST(UiDrawing, a_pressed_or_disabled_button_tints_its_image) {
    UiTestWorld ui;
    engine::Object* b = ui.button("Play", {960, 540}, {300, 120}, "Hit");
    auto* button = b->get<engine::Button>();
    // With a white image the product of image colour and tint is the tint itself, so the drawn
    // colour can be compared with the button's fields directly.
    b->get<engine::Image>()->color = {1, 1, 1, 1};
    Renderer2D list;
    ui.ui.pointerDown(engine::UiSystem::kMousePointer, {960, 540});
    ui.draw(list);
    EXPECT_EQ(list.commands()[0].color, button->pressedColor);
    // The release comes before the button is disabled, so the second drawing shows the disabled
    // tint without a press still being held.
    ui.ui.pointerUp(engine::UiSystem::kMousePointer, {960, 540});
    button->interactable = false;
    ui.draw(list);
    EXPECT_EQ(list.commands()[0].color, button->disabledColor);
}

TEST(UiDrawing, icons_are_coverage_textures_made_once_and_turned_by_the_rotation) {
    UiTestWorld ui;
    auto* star = ui.box("Star", {200, 200}, {200, 100})->add<engine::Image>();
    star->icon = "Star";
    auto* arrow = ui.box("Arrow", {600, 200}, {100, 100})->add<engine::Image>();
    arrow->icon = "Arrow";
    arrow->rotation = 90;
    ui.box("Star2", {900, 200}, {100, 100})->add<engine::Image>()->icon = "Star";
    Renderer2D list;
    ui.draw(list);
    const auto& c = list.commands();
    ASSERT_EQ(c.size(), 3u);
    // The star sits in the centred square of its 200 x 100 rectangle.
    EXPECT_EQ(c[0].corners[0], (engine::Vector2{150, 150}));
    EXPECT_EQ(c[0].corners[2], (engine::Vector2{250, 250}));
    const Renderer2D::Texture* t = list.texture(c[0].texture);
    ASSERT_NE(t, nullptr);
    // The texture stores coverage only, so one star texture can serve images of different colours
    // and sizes; the second star below reuses its handle.
    EXPECT_EQ(t->format, Renderer2D::TextureFormat::Alpha8);
    EXPECT_EQ(c[2].texture, c[0].texture);
    // Turned a quarter clockwise, the arrow's top left corner goes to the top right.
    EXPECT_EQ(c[1].shape, Shape::Quad);
    // Unturned, the arrow's box spans x 550 to 650 and y 150 to 250. The tolerance allows for
    // rounding in the rotation.
    EXPECT_NEAR(c[1].corners[0].x, 650.0f, 1e-3f);
    EXPECT_NEAR(c[1].corners[0].y, 150.0f, 1e-3f);
}

TEST(UiDrawing, an_unknown_icon_is_reported_once_with_the_object) {
    UiTestWorld ui;
    ui.box("Badge", {200, 200}, {100, 100})->add<engine::Image>()->icon = "Heart";
    testsupport::LogRecorder log;
    Renderer2D list;
    // Drawing twice matters here: the icon is looked up again in the second pass, but the message
    // must not be repeated.
    ui.draw(list);
    ui.draw(list);
    EXPECT_EQ(log.count("unknown icon 'Heart'"), 1u);
    EXPECT_TRUE(log.contains("Canvas/Badge"));
}

// A point in the icon's unit square, with y running downwards, and whether the figure covers it.
struct IconPoint {
    UiIcon icon;
    float x, y;
    bool inside;
};

class IconShape : public testing::TestWithParam<IconPoint> {};

std::string iconPointName(const testing::TestParamInfo<IconPoint>& i) {
    // The names are indexed by the enum's value, so their order has to match UiIcon. Coordinates
    // are written as whole percentages because a test name cannot hold a decimal point: the arrow
    // at (0.5, 0.2) becomes Arrow_50_20_in.
    const char* names[] = {"None", "Arrow", "Star", "Lock", "Check"};
    return std::string(names[static_cast<int>(i.param.icon)]) + "_" +
           std::to_string(static_cast<int>(i.param.x * 100)) + "_" +
           std::to_string(static_cast<int>(i.param.y * 100)) + (i.param.inside ? "_in" : "_out");
}

TEST_P(IconShape, covers_its_figure_and_leaves_the_rest_clear) {
    const IconPoint& p = GetParam();
    // The same point is checked twice, first against the exact shape and then against the mask
    // made from it, so an error in filling the mask shows up separately.
    EXPECT_EQ(UiIcons::inside(p.icon, p.x, p.y), p.inside);
    const std::vector<uint8_t> mask = UiIcons::mask(p.icon);
    const auto px = static_cast<size_t>(p.x * UiIcons::kSize), py = static_cast<size_t>(p.y * UiIcons::kSize);
    // The mask is stored row by row, kSize bytes to a row. Coordinates must stay below 1 or the
    // index would leave the mask. The limits of 200 and 55 leave room for softened edges.
    const uint8_t coverage = mask[py * UiIcons::kSize + px];
    if (p.inside)
        EXPECT_GT(coverage, 200);
    else
        EXPECT_LT(coverage, 55);
}

// Points are chosen on both sides of each figure's outline, including gaps within it: the lock is
// covered at (0.5, 0.12) but clear further down at (0.5, 0.3).
INSTANTIATE_TEST_SUITE_P(
    Points, IconShape,
    testing::Values(IconPoint{UiIcon::Arrow, 0.5f, 0.2f, true}, IconPoint{UiIcon::Arrow, 0.5f, 0.85f, true},
                    IconPoint{UiIcon::Arrow, 0.15f, 0.8f, false}, IconPoint{UiIcon::Star, 0.5f, 0.55f, true},
                    IconPoint{UiIcon::Star, 0.5f, 0.12f, true}, IconPoint{UiIcon::Star, 0.1f, 0.1f, false},
                    IconPoint{UiIcon::Star, 0.5f, 0.9f, false}, IconPoint{UiIcon::Lock, 0.3f, 0.8f, true},
                    IconPoint{UiIcon::Lock, 0.5f, 0.64f, false}, IconPoint{UiIcon::Lock, 0.5f, 0.12f, true},
                    IconPoint{UiIcon::Lock, 0.5f, 0.3f, false}, IconPoint{UiIcon::Check, 0.4f, 0.76f, true},
                    IconPoint{UiIcon::Check, 0.8f, 0.8f, false}),
    iconPointName);

TEST(UiDrawing, a_scroll_list_cuts_its_items_to_its_rectangle) {
    UiTestWorld ui;
    engine::Object* listObject = ui.box("List", {960, 540}, {400, 300});
    listObject->add<engine::ScrollList>();
    ui.box("Item", {}, {0, 100}, listObject)->add<engine::Image>();
    ui.box("After", {100, 100}, {50, 50})->add<engine::Image>();
    Renderer2D list;
    ui.draw(list);
    ASSERT_EQ(list.commands().size(), 2u);
    // The list is 400 x 300 around (960, 540), so its top left corner is (760, 390).
    EXPECT_EQ(list.commands()[0].clip, (Renderer2D::Rect{760, 390, 400, 300}));
    // The clip has to be restored after the list's children; otherwise this sibling, which lies
    // outside the list, would be cut away.
    EXPECT_EQ(list.commands()[1].clip, (Renderer2D::Rect{0, 0, 1920, 1080}));
}

TEST(UiDrawing, controls_without_graphics_of_their_own_draw_a_default_look) {
    UiTestWorld ui;
    auto* stick = ui.box("Stick", {300, 800}, {200, 200})->add<engine::Joystick>();
    ui.box("Toggle", {960, 300}, {300, 60})->add<engine::Toggle>()->setIsOn(true);
    auto* slider = ui.box("Slider", {960, 600}, {400, 40})->add<engine::Slider>();
    slider->setValue(0.5f);
    // The stick has a radius of 100, so a drag of 100 pixels to the right puts the knob exactly on
    // the rim. Pointer 1 is never released, which is why the stick is still held at the end.
    ui.ui.pointerDown(1, {300, 800});
    ui.ui.pointerMove(1, {400, 800});
    Renderer2D list;
    ui.draw(list);
    const auto& c = list.commands();
    ASSERT_EQ(c.size(),
              2u + 2u + 3u); // stick: base and knob; toggle: box and check; slider: track, fill, knob
    EXPECT_EQ(c[0].shape, Shape::Circle);
    // A circle is stored by its bounding corners, so the left edge plus the radius gives the
    // centre.
    EXPECT_NEAR(c[1].corners[0].x + c[1].cornerRadius, 400.0f, 1e-3f); // the knob moved to the rim
    EXPECT_NE(c[3].texture, 0u);                                       // the check
    EXPECT_EQ(c[6].shape, Shape::Circle);
    // The slider spans x 760 to 1160, and a value of 0.5 puts the knob at 960.
    EXPECT_NEAR(c[6].corners[0].x + c[6].cornerRadius, 960.0f, 1e-3f); // the slider's knob in the middle
    EXPECT_TRUE(stick->held());
}

} // namespace
