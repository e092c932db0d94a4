// The 2D list the UI draws into: plain data, checked without a window.
#include "engine/render/Renderer2D.h"

#include <gtest/gtest.h>

using engine::Renderer2D;
using engine::Vector2;
using Rect = Renderer2D::Rect;

TEST(Renderer2D, shapes_are_recorded_in_call_order_with_their_corners) {
    Renderer2D r;
    r.begin(200, 100);
    r.rect({10, 20, 30, 40}, {1, 0, 0}, 5);
    r.circle({50, 50}, 8, {0, 1, 0});
    // Texture 0 stands for no texture, so the quad is drawn in plain colour.
    r.image({0, 0, 16, 16}, 0);
    ASSERT_EQ(r.commands().size(), 3u);
    const auto& rect = r.commands()[0];
    EXPECT_EQ(rect.shape, Renderer2D::Shape::Rect);
    // Corner 0 is the top left and corner 2 the one opposite: 10 + 30 = 40 and 20 + 40 = 60.
    EXPECT_EQ(rect.corners[0], (Vector2{10, 20}));
    EXPECT_EQ(rect.corners[2], (Vector2{40, 60}));
    EXPECT_FLOAT_EQ(rect.cornerRadius, 5);
    // With no clip pushed, a command carries the whole area given to begin.
    EXPECT_EQ(rect.clip, (Rect{0, 0, 200, 100}));
    const auto& circle = r.commands()[1];
    EXPECT_EQ(circle.shape, Renderer2D::Shape::Circle);
    // A circle is stored as its bounding square, 50 - 8 = 42, with its radius kept as the corner
    // radius.
    EXPECT_EQ(circle.corners[0], (Vector2{42, 42}));
    EXPECT_FLOAT_EQ(circle.cornerRadius, 8);
    EXPECT_EQ(r.commands()[2].shape, Renderer2D::Shape::Quad);

    r.begin(200, 100);
    EXPECT_TRUE(r.commands().empty()) << "a new frame starts empty";
}

TEST(Renderer2D, corner_radius_is_clamped_to_half_the_shorter_side) {
    struct Case {
        Rect rect;
        float asked, expected;
    };
    // Half the shorter side of 100 x 20 is 10, so 50 is cut to 10 while 4 stays; a negative radius
    // becomes 0.
    const Case cases[] = {{{0, 0, 100, 20}, 50, 10}, {{0, 0, 100, 20}, 4, 4}, {{0, 0, 10, 10}, -3, 0}};
    for (const Case& c : cases) {
        Renderer2D r;
        r.begin(100, 100);
        r.rect(c.rect, {1, 1, 1}, c.asked);
        EXPECT_FLOAT_EQ(r.commands()[0].cornerRadius, c.expected) << "asked " << c.asked;
    }
}

TEST(Renderer2D, clips_nest_by_intersection_and_pop_back) {
    Renderer2D r;
    r.begin(100, 100);
    r.pushClip({10, 10, 50, 50});
    // This clip reaches beyond the first one, to the right and above, so only the part common to
    // both may remain.
    r.pushClip({40, 0, 100, 30});
    r.rect({0, 0, 5, 5}, {1, 1, 1});
    r.popClip();
    r.rect({0, 0, 5, 5}, {1, 1, 1});
    r.popClip();
    r.popClip(); // one too many does no harm
    r.rect({0, 0, 5, 5}, {1, 1, 1});
    // In x, 10..60 meets 40..140 as 40..60; in y, 10..60 meets 0..30 as 10..30.
    EXPECT_EQ(r.commands()[0].clip, (Rect{40, 10, 20, 20}));
    EXPECT_EQ(r.commands()[1].clip, (Rect{10, 10, 50, 50}));
    EXPECT_EQ(r.commands()[2].clip, (Rect{0, 0, 100, 100}));
    // Plain subtraction would give 10 - 20 = -10, so the width has to stop at zero.
    EXPECT_EQ(Rect::intersect({0, 0, 10, 10}, {20, 20, 5, 5}).width, 0) << "no overlap, no area";
}

TEST(Renderer2D, textures_keep_their_pixels_and_count_their_changes) {
    Renderer2D r;
    // Four bytes fill either texture: 2 x 2 texels of one byte, or one texel of four.
    const uint8_t a[4] = {1, 2, 3, 4};
    const uint8_t b[4] = {9, 9, 9, 9};
    const auto atlas = r.createTexture(2, 2, Renderer2D::TextureFormat::Alpha8, a);
    const auto icon = r.createTexture(1, 1, Renderer2D::TextureFormat::Rgba8, b);
    EXPECT_NE(atlas, 0u);
    EXPECT_NE(atlas, icon);
    ASSERT_NE(r.texture(atlas), nullptr);
    EXPECT_EQ(r.texture(atlas)->pixels, (std::vector<uint8_t>{1, 2, 3, 4}));
    // The number is copied, not referenced, so the later update cannot change it.
    const uint32_t before = r.texture(atlas)->version;
    r.updateTexture(atlas, b);
    EXPECT_EQ(r.texture(atlas)->pixels, (std::vector<uint8_t>{9, 9, 9, 9}));
    EXPECT_GT(r.texture(atlas)->version, before);

    r.destroyTexture(atlas);
    EXPECT_EQ(r.texture(atlas), nullptr);
    EXPECT_NE(r.texture(icon), nullptr);
    r.begin(10, 10);
    r.image({0, 0, 1, 1}, atlas);
    r.image({0, 0, 1, 1}, 77);
    r.image({0, 0, 1, 1}, icon);
    // The handle is looked up when the shape is recorded, so the command already holds 0; 77 was
    // never handed out and ends the same way.
    EXPECT_EQ(r.commands()[0].texture, 0u) << "a destroyed texture draws as plain colour";
    EXPECT_EQ(r.commands()[1].texture, 0u);
    EXPECT_EQ(r.commands()[2].texture, icon);
}

TEST(Renderer2D, image_maps_the_uv_rectangle_onto_the_corners) {
    Renderer2D r;
    r.begin(10, 10);
    r.image({0, 0, 4, 4}, 0, {0.25f, 0.5f, 0.25f, 0.5f});
    const auto& uvs = r.commands()[0].uvs;
    // The rectangle is a position and a size: 0.25 + 0.25 = 0.5 and 0.5 + 0.5 = 1 give the far
    // corner.
    EXPECT_EQ(uvs[0], (Vector2{0.25f, 0.5f}));
    EXPECT_EQ(uvs[2], (Vector2{0.5f, 1.0f}));
}
