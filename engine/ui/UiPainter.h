#pragma once
// Draws the UI's shapes, icons and texts into a Renderer2D list. It keeps the textures it made in
// that list (icon masks, glyph atlases) and makes them again when it is handed another list.
#include "engine/core/Color.h"
#include "engine/render/Renderer2D.h"
#include "engine/ui/TextLayout.h"
#include "engine/ui/UiIcons.h"

#include <array>
#include <map>
#include <string_view>
#include <vector>

namespace engine {

class UiPainter {
public:
    using Rect = Renderer2D::Rect;

    void begin(Renderer2D& target);
    Renderer2D& target() { return *target_; }

    void rect(const Rect& r, const Color& color, float cornerRadius = 0.0f);
    // A plain rectangle turned by `degrees` clockwise about its centre.
    void rotatedRect(const Rect& r, const Color& color, float degrees);
    void circle(Vector2 centre, float radius, const Color& color);
    // The icon in the largest square centred in `r`, turned by `degrees` clockwise.
    void icon(UiIcon icon, const Rect& r, const Color& color, float degrees = 0.0f);
    void text(std::string_view text, const Rect& r, const TextStyle& style, const Color& color);

    // The corners of `r` turned by `degrees` clockwise about its centre (top left first).
    static std::array<Vector2, 4> turnedCorners(const Rect& r, float degrees);

private:
    Renderer2D* target_ = nullptr;
    std::array<Renderer2D::TextureId, UiIcons::kCount> icons_{};
    std::map<int, Renderer2D::TextureId> atlases_; // by atlas pixel size
    std::vector<TextLayout::Quad> quads_;
    TextLayout::Scratch layoutScratch_;
};

} // namespace engine
