#include "engine/ui/ScrollList.h"

#include "engine/core/Object.h"
#include "engine/reflect/Fields.h"
#include "engine/ui/UiRect.h"

#include <algorithm>

namespace engine {

float ScrollList::itemHeightOf(const Object& child) const {
    const UiRect* r = child.get<UiRect>();
    return r ? r->size.y : itemHeight;
}

float ScrollList::contentHeight() const {
    const int cols = std::max(1, columns);
    float height = 0.0f;
    float rowHeight = 0.0f;
    int inRow = 0, rows = 0;
    for (const Object* c : object()->children()) {
        if (!c->activeSelf() || c->isDestroyed()) continue;
        rowHeight = std::max(rowHeight, itemHeightOf(*c));
        if (++inRow == cols) {
            height += rowHeight;
            ++rows;
            rowHeight = 0.0f;
            inRow = 0;
        }
    }
    if (inRow > 0) {
        height += rowHeight;
        ++rows;
    }
    return 2.0f * padding + height + spacing * static_cast<float>(std::max(0, rows - 1));
}

float ScrollList::clampedOffset(const Renderer2D::Rect& listRect, float scale) const {
    if (scale <= 0.0f) return 0.0f;
    const float view = listRect.height / scale;
    const float most = std::max(0.0f, contentHeight() - view);
    return std::clamp(offset_, 0.0f, most);
}

void ScrollList::layoutItems(const Renderer2D::Rect& listRect, float scale,
                             std::vector<Renderer2D::Rect>& out) const {
    const auto& children = object()->children();
    out.assign(children.size(), Renderer2D::Rect{});
    if (scale <= 0.0f) return;
    const int cols = std::max(1, columns);
    const float width = listRect.width / scale;
    const float cell = std::max(0.0f, (width - 2.0f * padding - spacing * static_cast<float>(cols - 1)) /
                                          static_cast<float>(cols));
    float top = padding - clampedOffset(listRect, scale);
    float rowHeight = 0.0f;
    int col = 0;
    for (size_t i = 0; i < children.size(); ++i) {
        const Object& c = *children[i];
        if (!c.activeSelf() || c.isDestroyed()) continue;
        const float h = itemHeightOf(c);
        const float x = padding + static_cast<float>(col) * (cell + spacing);
        out[i] = {listRect.x + x * scale, listRect.y + top * scale, cell * scale, h * scale};
        rowHeight = std::max(rowHeight, h);
        if (++col == cols) {
            top += rowHeight + spacing;
            rowHeight = 0.0f;
            col = 0;
        }
    }
}

void ScrollList::pointerDrag(const UiPointer& p) {
    // The content follows the finger: dragging up scrolls further down the list.
    offset_ = clampedOffset(p.rect, p.scale) - (p.scale > 0.0f ? p.delta.y / p.scale : 0.0f);
    offset_ = clampedOffset(p.rect, p.scale);
}

void ScrollList::scrolled(const UiPointer& p, float notches) {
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
