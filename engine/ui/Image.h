#pragma once
// A filled shape in the object's rectangle: a rectangle (optionally with rounded corners), a
// circle, or one of the built-in icons (arrow, star, lock, check), in one colour. By default
// pointers stop at an image, so a panel shields the controls behind it.
#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/ui/UiGraphic.h"

#include <string>

namespace engine {

class Image : public ComponentOf<Image>, public UiGraphic {
public:
    Color color = Color::white();
    // "Rect" or "Circle" (the largest circle in the rectangle). Unused when `icon` is set.
    std::string shape = "Rect";
    // Of a rectangle's corners, in reference pixels.
    float cornerRadius = 0.0f;
    // "", "Arrow", "Star", "Lock" or "Check": drawn in the largest centred square.
    std::string icon;
    // Clockwise, in degrees, about the centre (icons and plain rectangles).
    float rotation = 0.0f;
    bool raycastTarget = true;

    void draw(UiPainter& painter, const Renderer2D::Rect& rect, float scale, const Color& tint) override;
    bool blocksPointers() const override { return raycastTarget; }
    void describe(Fields& f) override;

private:
    bool reported_ = false; // an unknown shape or icon name was logged
};

} // namespace engine
