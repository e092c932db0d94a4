/*
 * Checks the layout arithmetic in three steps: the scale a canvas takes from the screen, the
 * rectangle one UiRect gets inside a given parent, and the rectangles of whole object trees in a
 * UiTestWorld. The first two call scaleFor and place directly and need no world. The tree tests
 * build boxes from a centre and a size in canvas units, then ask rectOf for screen pixels, with y
 * growing downwards. Screen size, insets and list settings may change between two questions; the
 * next answer must follow without a frame being run.
 */
#include "engine/ui/Image.h"
#include "engine/ui/ScrollList.h"
#include "engine/ui/UiCanvas.h"
#include "engine/ui/UiRect.h"
#include "tests/support/CaseName.h"
#include "tests/support/UiTestWorld.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using engine::Renderer2D;
using engine::Vector2;
using testsupport::UiTestWorld;

namespace {

// A thousandth of a pixel is allowed, since scales such as 1080/1400 have no exact float value.
void expectRect(const Renderer2D::Rect& got, const Renderer2D::Rect& want) {
    EXPECT_NEAR(got.x, want.x, 1e-3f);
    EXPECT_NEAR(got.y, want.y, 1e-3f);
    EXPECT_NEAR(got.width, want.width, 1e-3f);
    EXPECT_NEAR(got.height, want.height, 1e-3f);
}

// Shared by two suites. The fitting one reads only the screen and the scale, so match has no
// effect there.
struct ScaleCase {
    Vector2 screen;
    // 0 follows the width, 1 the height, and values between blend the two.
    float match;
    float scale;
};

class CanvasScale : public testing::TestWithParam<ScaleCase> {};

TEST_P(CanvasScale, follows_width_height_or_both_from_the_reference_resolution) {
    engine::UiCanvas canvas;
    canvas.matchWidthOrHeight = GetParam().match;
    EXPECT_NEAR(canvas.scaleFor(GetParam().screen), GetParam().scale, 1e-4f);
}

// A 3840 x 1080 screen is twice the reference width and once its height: match 0 gives 2, match 1
// gives 1, and one half gives the square root of 2, not 1.5, so the blend works on ratios and not
// on sums.
INSTANTIATE_TEST_SUITE_P(Screens, CanvasScale,
                         testing::Values(ScaleCase{{1920, 1080}, 0.5f, 1.0f},
                                         ScaleCase{{960, 540}, 0.5f, 0.5f},
                                         ScaleCase{{3840, 1080}, 0.0f, 2.0f},
                                         ScaleCase{{3840, 1080}, 1.0f, 1.0f},
                                         ScaleCase{{3840, 1080}, 0.5f, std::sqrt(2.0f)},
                                         ScaleCase{{1280, 720}, 0.5f, 2.0f / 3.0f}));

struct PlaceCase {
    const char* what;
    // Anchors and pivot are fractions; position and size are in canvas units and are multiplied by
    // the scale.
    Vector2 anchorMin, anchorMax, pivot, position, size;
    Renderer2D::Rect want; // in a parent of (100, 50, 400, 200), scale 2
};

class RectPlacement : public testing::TestWithParam<PlaceCase> {};

TEST_P(RectPlacement, anchors_pivot_position_and_size_place_the_rectangle) {
    const PlaceCase& c = GetParam();
    engine::UiRect r;
    r.anchorMin = c.anchorMin;
    r.anchorMax = c.anchorMax;
    r.pivot = c.pivot;
    r.position = c.position;
    r.size = c.size;
    // Bottom right case: the anchor (1, 1) lies at pixel (500, 250), the position (-10, -5)
    // doubled moves it to (480, 240), and the pivot (1, 1) puts the 100 x 40 rectangle's far
    // corner there, so it starts at (380, 200).
    expectRect(r.place({100, 50, 400, 200}, 2.0f), c.want);
}

// Where the anchors span the parent, the size is added to that span: 400 - 2 x 20 = 360 wide,
// starting at 120. An inset of 500 would give 400 - 1000 = -600, which is held at 0, leaving an
// empty rectangle at the parent's centre.
INSTANTIATE_TEST_SUITE_P(
    Cases, RectPlacement,
    testing::Values(
        PlaceCase{
            "centred point", {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 0}, {50, 20}, {250, 130, 100, 40}},
        PlaceCase{
            "top left corner, pivot top left", {0, 0}, {0, 0}, {0, 0}, {10, 5}, {50, 20}, {120, 60, 100, 40}},
        PlaceCase{"bottom right, pivot bottom right",
                  {1, 1},
                  {1, 1},
                  {1, 1},
                  {-10, -5},
                  {50, 20},
                  {380, 200, 100, 40}},
        PlaceCase{
            "stretched over the parent", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {100, 50, 400, 200}},
        PlaceCase{"stretched, inset by 10 each side",
                  {0, 0},
                  {1, 1},
                  {0.5f, 0.5f},
                  {0, 0},
                  {-20, -20},
                  {120, 70, 360, 160}},
        PlaceCase{"a bar along the top", {0, 0}, {1, 0}, {0.5f, 0}, {0, 0}, {0, 30}, {100, 50, 400, 60}},
        PlaceCase{"inset larger than the parent stays empty",
                  {0, 0},
                  {1, 1},
                  {0.5f, 0.5f},
                  {0, 0},
                  {-500, -500},
                  {300, 150, 0, 0}}),
    [](const testing::TestParamInfo<PlaceCase>& i) { return testsupport::caseName(i.param.what); });

class FittingCanvasScale : public testing::TestWithParam<ScaleCase> {};

// A fitting canvas keeps its reference, turned to the screen, whole on the screen.
TEST_P(FittingCanvasScale, keeps_the_turned_reference_whole_on_the_screen) {
    engine::UiCanvas canvas;
    canvas.fit = true;
    const Vector2 screen = GetParam().screen;
    EXPECT_NEAR(canvas.scaleFor(screen), GetParam().scale, 1e-4f);
    // Portrait needs a height strictly greater than the width.
    EXPECT_EQ(canvas.portraitFor(screen), screen.y > screen.x);
}

// The smaller ratio wins, or part of the reference would fall off the screen. For 1170 x 2532 the
// reference turns to 1080 x 1920, giving about 1.08 and 1.32, so 1.08 is taken; 1024 x 768 gives
// 0.53 and 0.71, so 0.53.
INSTANTIATE_TEST_SUITE_P(Screens, FittingCanvasScale,
                         testing::Values(ScaleCase{{1920, 1080}, 0.5f, 1.0f},
                                         ScaleCase{{1170, 2532}, 0.5f, 1170.0f / 1080.0f},
                                         ScaleCase{{2532, 1170}, 0.5f, 1170.0f / 1080.0f},
                                         ScaleCase{{360, 640}, 0.5f, 1.0f / 3.0f},
                                         ScaleCase{{1024, 768}, 0.5f, 1024.0f / 1920.0f}));

TEST(UiLayout, a_fitting_canvas_takes_the_portrait_placement_on_a_tall_screen_inside_the_safe_area) {
    UiTestWorld ui({1080, 1920});
    ui.canvas->get<engine::UiCanvas>()->fit = true;
    engine::Object* badge = ui.box("Badge", {60, 40}, {100, 50});
    auto* r = badge->get<engine::UiRect>();
    r->portrait = true;
    // Anchor and pivot are both the top right corner, so the badge ends 10 units left of the right
    // edge: 1080 - 10 - 100 = 970.
    r->portraitAnchorMin = r->portraitAnchorMax = r->portraitPivot = {1, 0};
    r->portraitPosition = {-10, 10};
    r->portraitSize = {100, 50};
    expectRect(ui.ui.rectOf(*badge), {970, 10, 100, 50});
    // A landscape screen: the first placement.
    ui.ui.setScreenSize({1920, 1080});
    expectRect(ui.ui.rectOf(*badge), {10, 15, 100, 50});
    // A notch and a home bar: the canvas lies on what they leave, at the scale that fits there.
    ui.ui.setScreenSize({1080, 1920});
    // The order is left, top, right, bottom: 1080 - 30 - 0 leaves 1050 and 1920 - 40 - 20 leaves
    // 1860.
    ui.ui.setSafeInsets({30, 40, 0, 20});
    // About 0.972 for the width and 0.969 for the height, so the height decides. The badge still
    // hangs from the safe area's right edge at 1080, with its offset and size scaled by k.
    const float k = std::min(1050.0f / 1080.0f, 1860.0f / 1920.0f);
    expectRect(ui.ui.safeArea(), {30, 40, 1050, 1860});
    expectRect(ui.ui.rectOf(*badge), {30 + 1050 - 110 * k, 40 + 10 * k, 100 * k, 50 * k});
}

TEST(UiLayout, a_card_that_shrinks_to_fit_scales_down_with_all_it_holds_and_moves_inside) {
    UiTestWorld ui({1080, 1920});
    engine::Object* wide = ui.box("Wide", {540, 960}, {1400, 300});
    engine::Object* label = ui.box("Label", {700, 150}, {200, 100}, wide);
    expectRect(ui.ui.rectOf(*wide), {-160, 810, 1400, 300}); // sticks out on both sides
    wide->get<engine::UiRect>()->shrinkToFit = true;
    // About 0.771. The card shrinks around its centre at y 960, so its top moves down from 810 to
    // about 844.
    const float k = 1080.0f / 1400.0f;
    expectRect(ui.ui.rectOf(*wide), {0, 960 - 150 * k, 1080, 300 * k});
    EXPECT_NEAR(ui.ui.scaleOf(*label), k, 1e-5f);
    // Inside the unshrunk card the label starts at (600, 100); that offset shrinks with the card
    // as the label's size does.
    expectRect(ui.ui.rectOf(*label), {600 * k, 960 - 150 * k + 100 * k, 200 * k, 100 * k});
    // A card that fits already stays as it is, moved inside where it hangs over an edge.
    engine::Object* small = ui.box("Small", {1000, 100}, {400, 100});
    small->get<engine::UiRect>()->shrinkToFit = true;
    // Unmoved it would reach from 800 to 1200, 120 past the right edge, so it slides left to 680
    // at its full size.
    expectRect(ui.ui.rectOf(*small), {680, 50, 400, 100});
}

TEST(UiLayout, nested_rects_scale_with_the_canvas_and_plain_objects_take_their_parents_rect) {
    UiTestWorld ui({960, 540}); // half the reference
    engine::Object* panel = ui.box("Panel", {960, 540}, {800, 400});
    engine::Object* inner = ui.box("Inner", {100, 50}, {200, 100}, panel);
    engine::Object* plain = ui.world.create("Plain", inner);
    // The centre (960, 540) halves to (480, 270), and half of 400 x 200 is taken off to reach the
    // corner.
    expectRect(ui.ui.rectOf(*panel), {280, 170, 400, 200});
    expectRect(ui.ui.rectOf(*inner), {280, 170, 100, 50});
    expectRect(ui.ui.rectOf(*plain), {280, 170, 100, 50});
    EXPECT_FLOAT_EQ(ui.ui.scaleOf(*plain), 0.5f);
}

TEST(UiLayout, a_canvas_inside_another_is_laid_out_and_drawn_as_part_of_it) {
    UiTestWorld ui;
    engine::Object* hud = ui.box("Hud", {480, 270}, {960, 540});
    hud->add<engine::UiCanvas>()->matchWidthOrHeight = 0.0f;
    engine::Object* badge = ui.box("Badge", {100, 100}, {50, 50}, hud);
    badge->add<engine::Image>();
    expectRect(ui.ui.rectOf(*hud), {0, 0, 960, 540});
    // Still 50 x 50: the inner canvas adds no scale of its own, though it has its own match
    // setting.
    expectRect(ui.ui.rectOf(*badge), {75, 75, 50, 50});
    engine::Renderer2D list;
    ui.draw(list);
    // One command shows that the badge is not drawn a second time for the inner canvas.
    EXPECT_EQ(list.commands().size(), 1u);
}

TEST(UiLayout, a_scroll_list_stacks_its_visible_children_with_padding_and_spacing) {
    UiTestWorld ui;
    engine::Object* listObject = ui.box("List", {500, 500}, {400, 600});
    auto* list = listObject->add<engine::ScrollList>();
    list->padding = 10;
    list->spacing = 5;
    // The list sets place and width, so only the height given here counts.
    engine::Object* a = ui.box("A", {}, {0, 100}, listObject);
    engine::Object* hidden = ui.box("Hidden", {}, {0, 100}, listObject);
    hidden->setActive(false);
    engine::Object* b = ui.box("B", {}, {0, 50}, listObject);
    engine::Object* c = ui.world.create("C", listObject); // no UiRect: the list's item height
    list->itemHeight = 70;
    // The list starts at (300, 200). Padding moves the first child to (310, 210) and leaves 400 -
    // 20 = 380 of width; B follows at 210 + 100 + 5 = 315. The hidden child takes neither height
    // nor spacing.
    expectRect(ui.ui.rectOf(*a), {310, 210, 380, 100});
    expectRect(ui.ui.rectOf(*b), {310, 315, 380, 50});
    expectRect(ui.ui.rectOf(*c), {310, 370, 380, 70});
    EXPECT_FLOAT_EQ(list->contentHeight(), 10 + 100 + 5 + 50 + 5 + 70 + 10);

    // Two columns share 380 less one spacing: 375 / 2 = 187.5 each. The second row starts below
    // the tallest item of the first, so C lies at 210 + 100 + 5 = 315, not directly under the
    // shorter B.
    list->columns = 2;
    expectRect(ui.ui.rectOf(*a), {310, 210, 187.5f, 100});
    expectRect(ui.ui.rectOf(*b), {502.5f, 210, 187.5f, 50});
    expectRect(ui.ui.rectOf(*c), {310, 315, 187.5f, 70});
}

} // namespace
