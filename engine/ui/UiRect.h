#pragma once
// Where a UI object sits in its parent's rectangle. Coordinates run from the top left, y downwards,
// in reference pixels of the canvas.
//
// The anchors mark a part of the parent's rectangle, as fractions of it ((0, 0) its top left,
// (1, 1) its bottom right). Equal anchors make a point: the object keeps its `size` and sits with
// its pivot at that point plus `position`. Anchors apart stretch the object with the parent;
// `size` is then added to the anchored span (negative to inset it), and `position` moves it.
// The pivot is the object's own reference point, as a fraction of its size.
#include "engine/core/Component.h"
#include "engine/core/Vector2.h"
#include "engine/render/Renderer2D.h"

namespace engine {

class UiRect : public ComponentOf<UiRect> {
public:
    Vector2 anchorMin{0.5f, 0.5f};
    Vector2 anchorMax{0.5f, 0.5f};
    Vector2 pivot{0.5f, 0.5f};
    Vector2 position;
    Vector2 size{100.0f, 100.0f};

    // A second placement for canvases laid out in portrait (a fitting canvas on a screen taller
    // than wide), used when `portrait` is set; the fields mean the same as those above.
    bool portrait = false;
    Vector2 portraitAnchorMin{0.5f, 0.5f};
    Vector2 portraitAnchorMax{0.5f, 0.5f};
    Vector2 portraitPivot{0.5f, 0.5f};
    Vector2 portraitPosition;
    Vector2 portraitSize{100.0f, 100.0f};

    // Shrink to fit: where the placed rectangle would stand out of its parent's (a card on a
    // narrow phone), it and everything in it shrink by one factor about its centre until it fits,
    // and it moves inside; it never grows.
    bool shrinkToFit = false;

    // The rectangle inside `parent` (drawable pixels), with `scale` drawable pixels per reference
    // pixel; `portraitCanvas` picks the portrait placement where there is one.
    Renderer2D::Rect place(const Renderer2D::Rect& parent, float scale, bool portraitCanvas = false) const;

    void describe(Fields& f) override;
};

} // namespace engine
