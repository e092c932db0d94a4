#pragma once
// The root of a UI: its object and everything below it are laid out on the whole drawable, in
// reference pixels scaled to the screen. Positions and sizes are authored for the reference
// resolution; on another screen they grow or shrink by one factor that follows the width, the
// height or (by default) both in equal measure, so the layout keeps its look on every screen.
// Canvases with a higher sort order draw later and take pointers first.
#include "engine/core/Component.h"
#include "engine/core/Vector2.h"

namespace engine {

class UiCanvas : public ComponentOf<UiCanvas> {
public:
    Vector2 referenceResolution{1920.0f, 1080.0f};
    // 0 follows the width, 1 the height; in between blends the two (geometrically).
    float matchWidthOrHeight = 0.5f;
    int sortOrder = 0;
    // Fit: the reference rectangle, turned to the screen's orientation (1080 x 1920 on a portrait
    // screen for a 1920 x 1080 reference), always fits on the screen whole; the canvas is laid out
    // on the screen's own shape around it, and its objects take their portrait placement on a
    // portrait screen. `matchWidthOrHeight` is then not used. Phones in either orientation and
    // tablets keep everything authored inside the reference on screen, at one text size.
    bool fit = false;

    // Drawable pixels per reference pixel on a screen of this size.
    float scaleFor(Vector2 screen) const;
    // Whether a screen of this size lays the canvas out in portrait (fitting canvases only).
    bool portraitFor(Vector2 screen) const;

    void onEnable() override;
    void onDisable() override;
    void describe(Fields& f) override;
};

} // namespace engine
