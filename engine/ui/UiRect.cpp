/*
 * Computes an object's rectangle from its parent's, in drawable pixels: anchors follow the
 * parent's size, while position and size follow the scale.
 */
#include "engine/ui/UiRect.h"

#include "engine/reflect/Fields.h"

#include <algorithm>

namespace engine {

Renderer2D::Rect UiRect::place(const Renderer2D::Rect& parent, float scale, bool portraitCanvas) const {
    const bool tall = portraitCanvas && portrait;
    const Vector2& aMin = tall ? portraitAnchorMin : anchorMin;
    const Vector2& aMax = tall ? portraitAnchorMax : anchorMax;
    const Vector2& piv = tall ? portraitPivot : pivot;
    const Vector2& pos = tall ? portraitPosition : position;
    const Vector2& sz = tall ? portraitSize : size;
    const float left = parent.x + aMin.x * parent.width;
    const float right = parent.x + aMax.x * parent.width;
    const float top = parent.y + aMin.y * parent.height;
    const float bottom = parent.y + aMax.y * parent.height;
    // A negative size larger than the anchored span ends at zero, not as a turned-over rectangle.
    const float width = std::max(0.0f, right - left + sz.x * scale);
    const float height = std::max(0.0f, bottom - top + sz.y * scale);
    // The pivot is found within the anchored span first and the rectangle is then hung on it.
    // Anchors 0 and 1 in a parent 1000 wide, with size -40, pivot 0.5 and scale 1, give width 960,
    // pivot at 500 and left edge at 20.
    const float pivotX = left + (right - left) * piv.x + pos.x * scale;
    const float pivotY = top + (bottom - top) * piv.y + pos.y * scale;
    return {pivotX - piv.x * width, pivotY - piv.y * height, width, height};
}

void UiRect::describe(Fields& f) {
    f.field("anchorMin", anchorMin);
    f.field("anchorMax", anchorMax);
    f.field("pivot", pivot);
    f.field("position", position);
    f.field("size", size);
    f.field("shrinkToFit", shrinkToFit);
    f.field("portrait", portrait);
    f.field("portraitAnchorMin", portraitAnchorMin);
    f.field("portraitAnchorMax", portraitAnchorMax);
    f.field("portraitPivot", portraitPivot);
    f.field("portraitPosition", portraitPosition);
    f.field("portraitSize", portraitSize);
}

} // namespace engine
