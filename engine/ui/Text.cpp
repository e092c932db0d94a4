/*
 * Builds a fresh TextStyle from the text's settings at each draw and hands it to the painter with
 * the tinted colour, so a changed alignment name or font size shows at the next draw.
 */
#include "engine/ui/Text.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/reflect/Fields.h"
#include "engine/ui/UiPainter.h"

namespace engine {

TextStyle Text::style(float scale) {
    TextStyle s;
    s.pixelSize = fontSize * scale;
    s.wrap = wrap;
    bool known = true;
    if (alignment == "Left")
        s.align = TextAlign::Left;
    else if (alignment == "Right")
        s.align = TextAlign::Right;
    else
        known = alignment == "Center";
    if (verticalAlignment == "Top")
        s.verticalAlign = TextVerticalAlign::Top;
    else if (verticalAlignment == "Bottom")
        s.verticalAlign = TextVerticalAlign::Bottom;
    else
        known = known && verticalAlignment == "Middle";
    // One flag covers both names and is not reset, so a text logs at most once, even if another
    // bad name is set later. An unknown name leaves the default from TextStyle in place for its
    // own axis only.
    if (!known && !reported_) {
        reported_ = true;
        Log::write("UI: text '", object() ? object()->path() : std::string("?"), "': unknown alignment '",
                   alignment, "' / '", verticalAlignment, "' (Left, Center, Right / Top, Middle, Bottom)");
    }
    return s;
}

void Text::draw(UiPainter& painter, const Renderer2D::Rect& rect, float scale, const Color& tint) {
    painter.text(text, rect, style(scale), tinted(color, tint));
}

void Text::describe(Fields& f) {
    f.field("text", text);
    f.field("fontSize", fontSize);
    f.field("color", color);
    f.field("alignment", alignment);
    f.field("verticalAlignment", verticalAlignment);
    f.field("wrap", wrap);
}

} // namespace engine
