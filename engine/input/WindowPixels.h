#pragma once
// Mouse events report SDL window coordinates; the viewport and the UI work in drawable pixels. The
// two differ on high-DPI screens, where one window unit covers several pixels.
#include "engine/core/Vector2.h"

#include <cstdint>

namespace engine {

class WindowPixels {
public:
    // The drawable pixel under window point (x, y) of the window with this SDL id; the point
    // itself when the window is unknown (headless runs and synthetic events).
    static Vector2 fromWindow(uint32_t windowId, float x, float y);
};

} // namespace engine
