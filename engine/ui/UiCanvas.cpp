/*
 * Turns a screen size into the canvas's single scale factor and orientation, and enters the canvas
 * in the UI system while it is enabled.
 */
#include "engine/ui/UiCanvas.h"

#include "engine/core/World.h"
#include "engine/reflect/Fields.h"
#include "engine/ui/UiSystem.h"

#include <algorithm>
#include <cmath>

namespace engine {

float UiCanvas::scaleFor(Vector2 screen) const {
    if (referenceResolution.x <= 0 || referenceResolution.y <= 0 || screen.x <= 0 || screen.y <= 0)
        return 1.0f;
    if (fit) {
        const bool portrait = portraitFor(screen);
        const float longSide = std::max(referenceResolution.x, referenceResolution.y);
        const float shortSide = std::min(referenceResolution.x, referenceResolution.y);
        // A 1080 x 2400 screen turns a 1920 x 1080 reference to 1080 x 1920: the ratios are 1 and
        // 1.25, and the smaller one keeps all of it on screen.
        const float width = portrait ? shortSide : longSide;
        const float height = portrait ? longSide : shortSide;
        return std::min(screen.x / width, screen.y / height);
    }
    // Blending logarithms treats both ratios alike: at twice the width, the same height and 0.5,
    // the logs 1 and 0 give 2^0.5, about 1.41.
    const float byWidth = std::log2(screen.x / referenceResolution.x);
    const float byHeight = std::log2(screen.y / referenceResolution.y);
    const float t = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
    return std::exp2(byWidth + (byHeight - byWidth) * t);
}

bool UiCanvas::portraitFor(Vector2 screen) const {
    return fit && screen.y > screen.x;
}

void UiCanvas::onEnable() {
    UiSystem::of(world()).add(this);
}
void UiCanvas::onDisable() {
    if (auto* ui = world().findSystem<UiSystem>()) ui->remove(this);
}

void UiCanvas::describe(Fields& f) {
    f.field("referenceResolution", referenceResolution);
    f.field("matchWidthOrHeight", matchWidthOrHeight);
    f.field("sortOrder", sortOrder);
    f.field("fit", fit);
}

} // namespace engine
