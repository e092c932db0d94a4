#pragma once
// One pointer (a finger, or the mouse acting as one) as a control sees it.
#include "engine/core/Vector2.h"
#include "engine/render/Renderer2D.h"

namespace engine {

struct UiPointer {
    // The mouse is pointer 0; fingers get their own numbers while they touch.
    int id = 0;
    // Drawable pixels from the top left.
    Vector2 position;
    Vector2 pressPosition;
    // Movement since this pointer's last event.
    Vector2 delta;
    // The receiving control's rectangle in drawable pixels, and its canvas's scale.
    Renderer2D::Rect rect;
    float scale = 1.0f;
};

} // namespace engine
