#pragma once
// Platform events that a system keeps until its own turn in the frame's first phase, so that what
// it derives from them (key edges, presses) belongs to whole frames.
#include <functional>
#include <memory>

union SDL_Event;

namespace engine {

class PendingEvents {
public:
    PendingEvents();
    ~PendingEvents();
    PendingEvents(const PendingEvents&) = delete;
    PendingEvents& operator=(const PendingEvents&) = delete;

    void keep(const SDL_Event& event);
    // Hands every kept event to `apply`, oldest first. Events kept meanwhile (a handler's own)
    // wait for the next call.
    void drain(const std::function<void(const SDL_Event&)>& apply);

private:
    struct Store;
    std::unique_ptr<Store> store_;
};

} // namespace engine
