#pragma once
// The platform event pump: once a frame, at the very start of the frame's first phase, it takes
// every pending SDL event, lets the window react to its own (focus, minimise, resize, close,
// fullscreen keys) and hands each event to the listeners in the order they registered.
//
// Without SDL's event subsystem (a headless world that never opened a window) it does nothing, so
// the same world runs with or without a display. Tests that push synthetic SDL events initialise
// SDL themselves and get them delivered here.
#include "engine/core/System.h"

#include <vector>

union SDL_Event;

namespace engine {

class PlatformEventListener;
class Window;

class PlatformEvents : public System {
public:
    // Before input (which reads the listeners' state) and UI.
    static constexpr int kOrder = -100;

    int order() const override { return kOrder; }
    void frameBegin(World&) override { pump(); }

    // The window whose own events are handled here; nullptr detaches it. It must outlive the
    // attachment.
    void setWindow(Window* window) { window_ = window; }
    Window* window() const { return window_; }

    // Listeners must remove themselves before they go.
    void addListener(PlatformEventListener* listener);
    void removeListener(PlatformEventListener* listener);

    // Handles every pending event now. The app calls this directly while the game loop is paused
    // (the window is minimised or lost focus), so the window can wake up again.
    void pump();
    // Waits up to `timeoutMs` for an event, then pumps. For the paused loop: no busy waiting. In a
    // browser it only pumps (the page's next frame is the wait).
    void waitAndPump(int timeoutMs);

    // A quit event arrived (the last window closed, or the system asked the app to end).
    bool quitRequested() const { return quitRequested_; }

private:
    void dispatch(const SDL_Event& event);

    Window* window_ = nullptr;
    std::vector<PlatformEventListener*> listeners_;
    bool quitRequested_ = false;
};

} // namespace engine
