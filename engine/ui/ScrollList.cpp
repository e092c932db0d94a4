/*
 * Places the object's children in rows of equal-width cells and scrolls them by an offset.
 * Heights, spacing and offset are in reference pixels; `scale` turns them into the pixels of the
 * list's rectangle. Dragging and the wheel change offset_, and the next layoutItems() call turns
 * it into rectangles. The layout and the content height must skip the same children and break rows
 * alike, or the end of the scroll range would not meet the last row.
 */
#include "engine/ui/ScrollList.h"

#include "engine/core/Object.h"
#include "engine/reflect/Fields.h"
#include "engine/ui/UiRect.h"

#include <algorithm>

namespace engine {

float ScrollList::itemHeightFor(const UiRect* rect) const {
    return rect ? rect->size.y : itemHeight;
}

namespace {

// The height of all rows, `heightOf(i)` giving that of child i (reference pixels).
template <class HeightOf>
float contentHeightOf(const ScrollList& list, const std::vector<Object*>& children, HeightOf heightOf) {
    // A column count below 1 is taken as 1. Five children 40 high in two columns, with spacing 10
    // and padding 8, make three rows: 16 + 120 + 20 = 156.
    const int cols = std::max(1, list.columns);
    float height = 0.0f;
    float rowHeight = 0.0f;
    int inRow = 0, rows = 0;
    for (size_t i = 0; i < children.size(); ++i) {
        const Object* c = children[i];
        // Inactive and destroyed children take no cell, so the later ones move up.
        if (!c->activeSelf() || c->isDestroyed()) continue;
        rowHeight = std::max(rowHeight, heightOf(i));
        if (++inRow == cols) {
            height += rowHeight;
            ++rows;
            rowHeight = 0.0f;
            inRow = 0;
        }
    }
    // The last row may be only partly filled and still counts with its tallest item.
    if (inRow > 0) {
        height += rowHeight;
        ++rows;
    }
    return 2.0f * list.padding + height + list.spacing * static_cast<float>(std::max(0, rows - 1));
}

// The furthest offset puts the content's end at the list's lower edge: content 156 in a view of
// 100 allows 0 to 56. Content shorter than the view stays at 0.
float clamped(float offset, float content, const Renderer2D::Rect& listRect, float scale) {
    if (scale <= 0.0f) return 0.0f;
    const float view = listRect.height / scale;
    return std::clamp(offset, 0.0f, std::max(0.0f, content - view));
}

// Writes one rectangle per child at the child's own index; skipped children keep an empty one, so
// `out` lines up with children().
template <class HeightOf>
void layOut(const ScrollList& list, float offset, const Renderer2D::Rect& listRect, float scale,
            HeightOf heightOf, std::vector<Renderer2D::Rect>& out) {
    const auto& children = list.object()->children();
    out.assign(children.size(), Renderer2D::Rect{});
    if (scale <= 0.0f) return;
    const int cols = std::max(1, list.columns);
    const float width = listRect.width / scale;
    // The width left after padding and gaps, shared evenly: 300 wide with padding 8, spacing 10
    // and two columns gives (300 - 16 - 10) / 2 = 137.
    const float cell =
        std::max(0.0f, (width - 2.0f * list.padding - list.spacing * static_cast<float>(cols - 1)) /
                           static_cast<float>(cols));
    // The offset is clamped again here, because rows may have gone or the list grown since it was
    // set; offset_ itself is not changed by a layout.
    float top = list.padding - clamped(offset, contentHeightOf(list, children, heightOf), listRect, scale);
    float rowHeight = 0.0f;
    int col = 0;
    for (size_t i = 0; i < children.size(); ++i) {
        const Object& c = *children[i];
        if (!c.activeSelf() || c.isDestroyed()) continue;
        const float h = heightOf(i);
        const float x = list.padding + static_cast<float>(col) * (cell + list.spacing);
        out[i] = {listRect.x + x * scale, listRect.y + top * scale, cell * scale, h * scale};
        rowHeight = std::max(rowHeight, h);
        if (++col == cols) {
            top += rowHeight + list.spacing;
            rowHeight = 0.0f;
            col = 0;
        }
    }
}

} // namespace

float ScrollList::itemHeightOf(const Object& child) const {
    return itemHeightFor(child.get<UiRect>());
}

float ScrollList::contentHeight() const {
    const auto& children = object()->children();
    return contentHeightOf(*this, children, [&](size_t i) { return itemHeightOf(*children[i]); });
}

float ScrollList::clampedOffset(const Renderer2D::Rect& listRect, float scale) const {
    return clamped(offset_, contentHeight(), listRect, scale);
}

void ScrollList::layoutItems(const Renderer2D::Rect& listRect, float scale,
                             std::vector<Renderer2D::Rect>& out) const {
    const auto& children = object()->children();
    layOut(
        *this, offset_, listRect, scale, [&](size_t i) { return itemHeightOf(*children[i]); }, out);
}

// Takes the children's UiRects from the caller instead of looking each one up. They must be in the
// order of children(); a null or absent entry gets itemHeight.
void ScrollList::layoutItems(const Renderer2D::Rect& listRect, float scale,
                             std::span<const UiRect* const> childRects,
                             std::vector<Renderer2D::Rect>& out) const {
    layOut(
        *this, offset_, listRect, scale,
        [&](size_t i) { return itemHeightFor(i < childRects.size() ? childRects[i] : nullptr); }, out);
}

void ScrollList::pointerDrag(const UiPointer& p) {
    // The content follows the finger: dragging up scrolls further down the list.
    offset_ = clampedOffset(p.rect, p.scale) - (p.scale > 0.0f ? p.delta.y / p.scale : 0.0f);
    // Clamped both before and after the move. Without the first, an offset left beyond a shortened
    // list would swallow part of the drag before anything moved; without this one, the drag could
    // run past the ends.
    offset_ = clampedOffset(p.rect, p.scale);
}

void ScrollList::scrolled(const UiPointer& p, float notches) {
    // Positive notches lower the offset, which moves back towards the top by wheelStep reference
    // pixels each.
    offset_ = clampedOffset(p.rect, p.scale) - notches * wheelStep;
    offset_ = clampedOffset(p.rect, p.scale);
}

void ScrollList::describe(Fields& f) {
    f.field("spacing", spacing);
    f.field("padding", padding);
    f.field("itemHeight", itemHeight);
    f.field("wheelStep", wheelStep);
    f.field("columns", columns);
}

} // namespace engine
