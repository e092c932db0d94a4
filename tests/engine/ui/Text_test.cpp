/*
 * Lays out text into glyph quads and checks their extents against a known box, then follows the
 * same glyphs through a Text component into draw commands. The layout tests share a fixture whose
 * quads are replaced by each call to lay, so a measurement belongs to the latest layout and must
 * be taken before the next one. Positions are checked with tolerances because a glyph's ink does
 * not fill its advance or line height exactly. The remaining tests cover UTF-8 decoding, the
 * choice of atlas size, and the messages logged for a bad alignment or font file.
 */
#include "engine/ui/Font.h"
#include "engine/ui/Text.h"
#include "engine/ui/TextLayout.h"
#include "tests/support/LogRecorder.h"
#include "tests/support/UiTestWorld.h"

#include <gtest/gtest.h>

#include <algorithm>

using engine::Font;
using engine::Renderer2D;
using engine::TextAlign;
using engine::TextLayout;
using engine::TextStyle;
using engine::TextVerticalAlign;

namespace {

class TextLayoutTest : public testing::Test {
protected:
    void SetUp() override {
        font = Font::standard();
        // A fatal failure in SetUp keeps the test body from running, so no test dereferences a
        // null font.
        ASSERT_NE(font, nullptr) << "DejaVu Sans (fonts-dejavu-core) is needed for text tests";
    }
    // Returns the number of lines. The quads are cleared first, as otherwise extent() would also
    // span the glyphs of the previous layout.
    int lay(std::string_view text, TextStyle style) {
        quads.clear();
        return TextLayout::layout(*font, text, box, style, quads);
    }
    // The box around every glyph quad.
    struct Extent {
        // The limits start inside out so that the first quad replaces all four. With no quads they
        // stay that way, and right - left is then hugely negative.
        float left = 1e9f, top = 1e9f, right = -1e9f, bottom = -1e9f;
    };
    Extent extent() const {
        Extent e;
        for (const auto& q : quads) {
            e.left = std::min(e.left, q.rect.x);
            e.top = std::min(e.top, q.rect.y);
            e.right = std::max(e.right, q.rect.x + q.rect.width);
            e.bottom = std::max(e.bottom, q.rect.y + q.rect.height);
        }
        return e;
    }

    Font* font = nullptr;
    // Spans x 100..500 and y 100..300.
    Renderer2D::Rect box{100, 100, 400, 200};
    std::vector<TextLayout::Quad> quads;
};

TEST_F(TextLayoutTest, one_quad_per_visible_glyph_aligned_in_the_box) {
    TextStyle s;
    s.pixelSize = 32;
    s.align = TextAlign::Left;
    EXPECT_EQ(lay("Hi you", s), 1);
    EXPECT_EQ(quads.size(), 5u); // the space draws nothing
    EXPECT_NEAR(extent().left, box.x, 4.0f);
    const float width = extent().right - extent().left;

    s.align = TextAlign::Right;
    lay("Hi you", s);
    EXPECT_NEAR(extent().right, box.x + box.width, 4.0f);

    s.align = TextAlign::Center;
    lay("Hi you", s);
    EXPECT_NEAR((extent().left + extent().right) * 0.5f, box.x + box.width * 0.5f, 3.0f);
    // Alignment may only shift the line: the width measured when left-aligned has to hold when
    // centred.
    EXPECT_NEAR(extent().right - extent().left, width, 1.0f);
}

TEST_F(TextLayoutTest, vertical_alignment_places_the_block) {
    TextStyle s;
    s.pixelSize = 40;
    s.verticalAlign = TextVerticalAlign::Top;
    lay("Ag", s);
    EXPECT_GE(extent().top, box.y);
    // The top of the ink must lie within 100..115: the line's ascent leaves a little room above
    // the capital. The bottom case below allows 285..301 in the same way.
    EXPECT_LT(extent().top, box.y + 15);
    s.verticalAlign = TextVerticalAlign::Bottom;
    lay("Ag", s);
    EXPECT_LE(extent().bottom, box.y + box.height + 1);
    EXPECT_GT(extent().bottom, box.y + box.height - 15);
}

TEST_F(TextLayoutTest, lines_break_at_newlines_and_between_words_when_wrapping) {
    TextStyle s;
    s.pixelSize = 32;
    EXPECT_EQ(lay("one\ntwo", s), 2);
    const std::string longText = "a fairly long sentence that cannot fit on one line of this box";
    EXPECT_GE(lay(longText, s), 2);
    EXPECT_GE(extent().left, box.x - 1);
    EXPECT_LE(extent().right, box.x + box.width + 1);
    s.wrap = false;
    EXPECT_EQ(lay(longText, s), 1);
    EXPECT_GT(extent().right - extent().left, box.width);
    // A word longer than the box keeps its own line and runs over.
    s.wrap = true;
    // There is no space inside the run of W to break at, so the lines are x, the run, and y.
    EXPECT_EQ(lay("x " + std::string(40, 'W') + " y", s), 3);
}

// Sizes are rounded up, so a glyph is shrunk rather than enlarged: 37.2 takes 38. Past 100 the
// steps are coarser, 101 taking 104, and kMaxAtlasPixels is the ceiling.
TEST_F(TextLayoutTest, larger_sizes_use_a_few_atlases_and_scale_within_them) {
    EXPECT_EQ(Font::atlasPixels(12.0f), 12);
    EXPECT_EQ(Font::atlasPixels(37.2f), 38);
    EXPECT_EQ(Font::atlasPixels(100.0f), 100);
    EXPECT_EQ(Font::atlasPixels(101.0f), 104);
    EXPECT_EQ(Font::atlasPixels(500.0f), Font::kMaxAtlasPixels);
    TextStyle s;
    s.pixelSize = 256; // twice the largest atlas
    lay("H", s);
    ASSERT_EQ(quads.size(), 1u);
    const Font::Glyph* h = font->atlas(128).glyph('H');
    // The atlas glyph is measured at 128 pixels and drawn at 256, hence the factor of 2.
    EXPECT_NEAR(quads[0].rect.height, (h->y1 - h->y0) * 2.0f, 0.01f);
}

TEST(TextDecoding, utf8_with_malformed_bytes) {
    // C3 A9 is U+00E9 and E2 82 AC is U+20AC, a two-byte and a three-byte sequence.
    EXPECT_EQ(TextLayout::decode("a\xC3\xA9\xE2\x82\xAC"), (std::vector<uint32_t>{'a', 0xE9, 0x20AC}));
    EXPECT_EQ(TextLayout::decode("\xFFz\xC3"), (std::vector<uint32_t>{0xFFFD, 'z', 0xFFFD}));
    // E2 asks for continuation bytes, but 28 is not one. Only E2 is replaced, 28 is read again as
    // the bracket, and A1 is a continuation byte with no lead.
    EXPECT_EQ(TextLayout::decode("\xE2\x28\xA1"), (std::vector<uint32_t>{0xFFFD, '(', 0xFFFD}));
}

TEST(TextComponent, draws_glyphs_from_a_coverage_atlas_in_its_colour_at_the_canvas_scale) {
    testsupport::UiTestWorld ui({960, 540});
    auto* t = ui.box("Score", {960, 100}, {800, 100})->add<engine::Text>();
    t->text = "SCORE: 25";
    t->fontSize = 60;
    t->color = {1, 1, 0, 1};
    Renderer2D list;
    ui.draw(list);
    // Nine characters less the space, one command for each glyph.
    ASSERT_EQ(list.commands().size(), 8u);
    for (const auto& c : list.commands())
        EXPECT_EQ(c.color, (engine::Color{1, 1, 0, 1}));
    const Renderer2D::Texture* atlas = list.texture(list.commands()[0].texture);
    ASSERT_NE(atlas, nullptr);
    EXPECT_EQ(atlas->format, Renderer2D::TextureFormat::Alpha8);
    // At half scale a 60 px font is 30 px: a capital stands about 22 px tall.
    const auto& s = list.commands()[0].corners;
    EXPECT_NEAR(s[2].y - s[0].y, 22.0f, 2.0f);
}

TEST(TextComponent, an_unknown_alignment_is_reported_once) {
    testsupport::UiTestWorld ui;
    auto* t = ui.box("Title", {960, 100}, {800, 100})->add<engine::Text>();
    t->text = "Hello";
    t->alignment = "Middle";
    // The recorder has to be in place before the first draw, which is the one that logs.
    testsupport::LogRecorder log;
    Renderer2D list;
    ui.draw(list);
    ui.draw(list);
    EXPECT_EQ(log.count("unknown alignment 'Middle'"), 1u);
}

TEST(FontFile, a_missing_or_broken_font_file_is_reported_with_its_name) {
    testsupport::LogRecorder log;
    EXPECT_EQ(Font::load("no-such-folder/none.ttf"), nullptr);
    EXPECT_TRUE(log.contains("no-such-folder/none.ttf"));
    // This path opens but yields no bytes, so it fails on the content, where the path above fails
    // on opening.
    EXPECT_EQ(Font::load("/dev/null"), nullptr);
    EXPECT_TRUE(log.contains("not a TrueType font"));
}

} // namespace
