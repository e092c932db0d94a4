/*
 * Scales a window point by drawable size over window size, each axis separately, and returns the
 * point as it came when no usable ratio exists.
 */
#include "engine/input/WindowPixels.h"

#include <SDL.h>

namespace engine {

Vector2 WindowPixels::fromWindow(uint32_t windowId, float x, float y) {
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) return {x, y};
    SDL_Window* window = SDL_GetWindowFromID(windowId);
    if (!window) return {x, y};
    int ww = 0, wh = 0, dw = 0, dh = 0;
    SDL_GetWindowSize(window, &ww, &wh);
    SDL_GL_GetDrawableSize(window, &dw, &dh);
    if (ww <= 0 || wh <= 0 || dw <= 0 || dh <= 0) return {x, y};
    // In a window 800 units wide with 1600 drawable pixels, x = 100 becomes 200.
    return {x * static_cast<float>(dw) / static_cast<float>(ww),
            y * static_cast<float>(dh) / static_cast<float>(wh)};
}

} // namespace engine
