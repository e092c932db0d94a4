#pragma once
// A vertical list that places its children itself, one after another from the top (in rows of
// `columns`), and scrolls them with a drag or the mouse wheel. Children are cut to the list's
// rectangle. Each child takes the width of its column and the height of its UiRect's size (or
// `itemHeight` without one); hidden children take no room. A press on a button in the list that
// moves further than a small distance becomes a scroll and does not click.
#include "engine/core/Component.h"
#include "engine/render/Renderer2D.h"
#include "engine/ui/UiPointerTarget.h"

#include <span>
#include <vector>

namespace engine {

class UiRect;

class ScrollList : public ComponentOf<ScrollList>, public UiPointerTarget {
public:
    // Reference pixels.
    float spacing = 10.0f;
    float padding = 10.0f;
    float itemHeight = 100.0f;
    // How far one wheel notch scrolls.
    float wheelStep = 80.0f;
    int columns = 1;

    // How far the content is scrolled up, in reference pixels (0: at the top).
    float scrollOffset() const { return offset_; }
    // Clamped to the content when the list is next laid out or moved.
    void setScrollOffset(float referencePixels) { offset_ = referencePixels; }
    // The height of all rows with padding and spacing, in reference pixels.
    float contentHeight() const;

    // The rectangle of each child (zero for hidden ones) inside the list's rectangle.
    void layoutItems(const Renderer2D::Rect& listRect, float scale, std::vector<Renderer2D::Rect>& out) const;
    // The same for a caller that knows each child's UiRect already (nullptr for none), in child
    // order: nothing is looked up.
    void layoutItems(const Renderer2D::Rect& listRect, float scale, std::span<const UiRect* const> childRects,
                     std::vector<Renderer2D::Rect>& out) const;
    // The height of a child with this UiRect (nullptr: without one), in reference pixels.
    float itemHeightFor(const UiRect* rect) const;

    bool wantsDrag() const override { return true; }
    bool wantsScroll() const override { return true; }
    void pointerDrag(const UiPointer& p) override;
    void scrolled(const UiPointer& p, float notches) override;
    void describe(Fields& f) override;

private:
    float itemHeightOf(const Object& child) const;
    float clampedOffset(const Renderer2D::Rect& listRect, float scale) const;
    float offset_ = 0.0f;
};

} // namespace engine
