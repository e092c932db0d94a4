/*
 * Draws one tinted shape per image, chosen in a fixed order: a parsed icon first, then a circle,
 * then a rotated rectangle, and otherwise a rectangle with optional rounded corners. An unknown
 * shape name therefore ends up as a rectangle.
 */
#include "engine/ui/Image.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/reflect/Fields.h"
#include "engine/ui/UiPainter.h"

#include <algorithm>

namespace engine {

void Image::draw(UiPainter& painter, const Renderer2D::Rect& rect, float scale, const Color& tint) {
    const Color c = tinted(color, tint);
    bool knownIcon = true;
    const UiIcon i = UiIcons::parse(icon, &knownIcon);
    const bool knownShape = shape == "Rect" || shape == "Circle";
    // draw() runs repeatedly, so reported_ limits the message to one per image, even if a name
    // changes later.
    if ((!knownIcon || !knownShape) && !reported_) {
        reported_ = true;
        Log::write("UI: image '", object()->path(), "': unknown ",
                   knownIcon ? "shape '" + shape : "icon '" + icon,
                   "' (shapes: Rect, Circle; icons: Arrow, Star, Lock, Check)");
    }
    if (i != UiIcon::None) {
        painter.icon(i, rect, c, rotation);
    } else if (shape == "Circle") {
        painter.circle({rect.x + rect.width * 0.5f, rect.y + rect.height * 0.5f},
                       std::min(rect.width, rect.height) * 0.5f, c);
    } else if (rotation != 0.0f) {
        // This call takes no corner radius, so a rotated rectangle has square corners.
        painter.rotatedRect(rect, c, rotation);
    } else {
        painter.rect(rect, c, cornerRadius * scale);
    }
}

void Image::describe(Fields& f) {
    f.field("color", color);
    f.field("shape", shape);
    f.field("cornerRadius", cornerRadius);
    f.field("icon", icon);
    f.field("rotation", rotation);
    f.field("raycastTarget", raycastTarget);
}

} // namespace engine
