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

    // Drawable pixels per reference pixel on a screen of this size.
    float scaleFor(Vector2 screen) const;

    void onEnable() override;
    void onDisable() override;
    void describe(Fields& f) override;
};

} // namespace engine
