#pragma once
// A text in the object's rectangle, in DejaVu Sans: size in reference pixels (the em size), colour,
// horizontal and vertical alignment, and word wrap. Pointers pass through texts.
#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/ui/TextLayout.h"
#include "engine/ui/UiGraphic.h"

#include <string>

namespace engine {

class Text : public ComponentOf<Text>, public UiGraphic {
public:
    std::string text;
    float fontSize = 36.0f;
    Color color = Color::black();
    // "Left", "Center" or "Right".
    std::string alignment = "Center";
    // "Top", "Middle" or "Bottom".
    std::string verticalAlignment = "Middle";
    bool wrap = true;

    // The style at a canvas scale (unknown alignment names fall back to centred, logged once).
    TextStyle style(float scale);

    void draw(UiPainter& painter, const Renderer2D::Rect& rect, float scale, const Color& tint) override;
    void describe(Fields& f) override;

private:
    bool reported_ = false;
};

} // namespace engine
