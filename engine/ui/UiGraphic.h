#pragma once
// Something a UI object draws in its rectangle: images, texts, the built-in looks of controls.
#include "engine/core/Color.h"
#include "engine/render/Renderer2D.h"

namespace engine {

class UiPainter;

class UiGraphic {
public:
    virtual ~UiGraphic() = default;

    // `rect` in drawable pixels; `scale` turns reference pixels into drawable pixels; `tint`
    // comes from a control on the same object (pressed, disabled).
    virtual void draw(UiPainter& painter, const Renderer2D::Rect& rect, float scale, const Color& tint) = 0;
    // Pointers stop at this graphic and go to the controls of its object and parents.
    virtual bool blocksPointers() const { return false; }

    static Color tinted(const Color& c, const Color& tint) {
        return {c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a * tint.a};
    }
};

} // namespace engine
