#pragma once
// Receives every platform event (keys, mouse, touches, controllers, window changes) once, in the
// frame's first phase. Input and UI register one each with PlatformEvents.
union SDL_Event;

namespace engine {

class PlatformEventListener {
public:
    virtual ~PlatformEventListener() = default;
    virtual void onPlatformEvent(const SDL_Event& event) = 0;
};

} // namespace engine
