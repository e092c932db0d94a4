#include "engine/platform/PlatformEvents.h"

#include "engine/platform/PlatformEventListener.h"
#include "engine/platform/Window.h"

#include <SDL.h>
#include <algorithm>

namespace engine {

void PlatformEvents::addListener(PlatformEventListener* listener) {
    if (listener && std::find(listeners_.begin(), listeners_.end(), listener) == listeners_.end())
        listeners_.push_back(listener);
}

void PlatformEvents::removeListener(PlatformEventListener* listener) {
    std::erase(listeners_, listener);
}

void PlatformEvents::pump() {
    if (SDL_WasInit(SDL_INIT_EVENTS) == 0) return;
    SDL_Event e;
    while (SDL_PollEvent(&e))
        dispatch(e);
}

void PlatformEvents::waitAndPump(int timeoutMs) {
    if (SDL_WasInit(SDL_INIT_EVENTS) == 0) return;
#ifdef __EMSCRIPTEN__
    // In a browser nothing may block: the page's next animation frame is the wait.
    (void)timeoutMs;
    pump();
    return;
#endif
    SDL_Event e;
    if (SDL_WaitEventTimeout(&e, timeoutMs)) dispatch(e);
    pump();
}

void PlatformEvents::dispatch(const SDL_Event& e) {
    if (e.type == SDL_QUIT) quitRequested_ = true;
    if (window_) window_->handleEvent(e);
    // A snapshot: a listener may register or leave while it handles an event.
    const auto listeners = listeners_;
    for (PlatformEventListener* l : listeners)
        if (std::find(listeners_.begin(), listeners_.end(), l) != listeners_.end()) l->onPlatformEvent(e);
}

} // namespace engine
