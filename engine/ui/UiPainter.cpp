/*
 * Turns drawing requests into calls on the current Renderer2D, skipping those that would show
 * nothing, such as zero alpha. Icons and glyph atlases are uploaded the first time they are needed
 * and their texture ids kept, with 0 meaning not made yet. begin() has to run before any drawing,
 * since it sets the target the other methods dereference.
 */
#include "engine/ui/UiPainter.h"

#include "engine/core/MathUtil.h"
#include "engine/ui/Font.h"

#include <algorithm>
#include <cmath>

namespace engine {

void UiPainter::begin(Renderer2D& target) {
    if (&target != target_) {
        // Texture ids belong to the list that made them.
        icons_.fill(0);
        atlases_.clear();
        target_ = &target;
    }
}

void UiPainter::rect(const Rect& r, const Color& color, float cornerRadius) {
    if (color.a <= 0.0f || r.width <= 0.0f || r.height <= 0.0f) return;
    target_->rect(r, color, cornerRadius);
}

// Rotates the four half-extent offsets about the centre, then adds the centre back. For a 100 x 50
// rectangle at (0, 0) turned by 90 degrees, the top left offset (-50, -25) becomes (25, -50), so
// that corner lands at (75, -25). The order of the corners stays the same, which the texture
// coordinates passed alongside rely on.
std::array<Vector2, 4> UiPainter::turnedCorners(const Rect& r, float degrees) {
    const Vector2 c{r.x + r.width * 0.5f, r.y + r.height * 0.5f};
    const float a = degrees * MathUtil::kDegToRad;
    const float cs = std::cos(a), sn = std::sin(a);
    const Vector2 half{r.width * 0.5f, r.height * 0.5f};
    const std::array<Vector2, 4> local = {
        Vector2{-half.x, -half.y}, {half.x, -half.y}, {half.x, half.y}, {-half.x, half.y}};
    std::array<Vector2, 4> out{};
    // y grows downwards, so this turn is clockwise on screen.
    for (size_t i = 0; i < 4; ++i)
        out[i] = c + Vector2{local[i].x * cs - local[i].y * sn, local[i].x * sn + local[i].y * cs};
    return out;
}

void UiPainter::rotatedRect(const Rect& r, const Color& color, float degrees) {
    if (color.a <= 0.0f) return;
    if (degrees == 0.0f) {
        rect(r, color);
        return;
    }
    target_->quad(turnedCorners(r, degrees), 0, {Vector2{0, 0}, {1, 0}, {1, 1}, {0, 1}}, color);
}

void UiPainter::circle(Vector2 centre, float radius, const Color& color) {
    if (color.a <= 0.0f || radius <= 0.0f) return;
    target_->circle(centre, radius, color);
}

void UiPainter::icon(UiIcon icon, const Rect& r, const Color& color, float degrees) {
    if (icon == UiIcon::None || color.a <= 0.0f) return;
    auto& id = icons_[static_cast<size_t>(icon)];
    // None returned above, so its slot 0 is never filled and the other enum values index the array
    // directly.
    if (id == 0) {
        const std::vector<uint8_t> mask = UiIcons::mask(icon);
        id = target_->createTexture(UiIcons::kSize, UiIcons::kSize, Renderer2D::TextureFormat::Alpha8,
                                    mask.data());
    }
    // A 200 x 100 rectangle at (0, 0) gives side 100 and a square starting at x = 50, so the icon
    // is never stretched.
    const float side = std::min(r.width, r.height);
    const Rect square{r.x + (r.width - side) * 0.5f, r.y + (r.height - side) * 0.5f, side, side};
    if (degrees == 0.0f)
        target_->image(square, id, {0, 0, 1, 1}, color);
    else
        target_->quad(turnedCorners(square, degrees), id, {Vector2{0, 0}, {1, 0}, {1, 1}, {0, 1}}, color);
}

void UiPainter::text(std::string_view text, const Rect& r, const TextStyle& style, const Color& color) {
    if (text.empty() || color.a <= 0.0f) return;
    Font* font = Font::standard();
    if (!font) return;
    quads_.clear();
    TextLayout::layout(*font, text, r, style, quads_, layoutScratch_);
    if (quads_.empty()) return;
    const Font::Atlas& atlas = font->atlas(style.pixelSize);
    // Keyed by the atlas's own size, not the style's, so styles served by one atlas share a
    // texture. operator[] adds a missing entry as 0, which triggers the upload.
    auto& id = atlases_[atlas.pixelSize];
    if (id == 0)
        id = target_->createTexture(atlas.width, atlas.height, Renderer2D::TextureFormat::Alpha8,
                                    atlas.pixels.data());
    for (const TextLayout::Quad& q : quads_)
        target_->image(q.rect, id, q.uv, color);
}

} // namespace engine
