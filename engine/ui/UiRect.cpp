/*
 * Computes a UI object's rectangle from its parent's and names its fields for reflection. Anchors
 * scale with the parent, while size and position scale with the canvas.
 */
#include "engine/ui/UiRect.h"

#include "engine/reflect/Fields.h"

#include <algorithm>

namespace engine {

Renderer2D::Rect UiRect::place(const Renderer2D::Rect& parent, float scale) const {
    const float left = parent.x + anchorMin.x * parent.width;
    const float right = parent.x + anchorMax.x * parent.width;
    const float top = parent.y + anchorMin.y * parent.height;
    const float bottom = parent.y + anchorMax.y * parent.height;
    // An inset larger than the anchored span, such as size -120 on a span of 100 at scale 1, gives
    // 0 rather than a negative width.
    const float width = std::max(0.0f, right - left + size.x * scale);
    const float height = std::max(0.0f, bottom - top + size.y * scale);
    const float pivotX = left + (right - left) * pivot.x + position.x * scale;
    const float pivotY = top + (bottom - top) * pivot.y + position.y * scale;
    return {pivotX - pivot.x * width, pivotY - pivot.y * height, width, height};
}

void UiRect::describe(Fields& f) {
    f.field("anchorMin", anchorMin);
    f.field("anchorMax", anchorMax);
    f.field("pivot", pivot);
    f.field("position", position);
    f.field("size", size);
}

} // namespace engine
