/*
 * Buffers copies of SDL events in two vectors: keep() fills one, and drain() swaps the two before
 * walking the other, so a handler can keep further events without growing the vector being walked.
 */
#include "engine/input/PendingEvents.h"

#include <SDL_events.h>

#include <vector>

namespace engine {

struct PendingEvents::Store {
    std::vector<SDL_Event> kept;
    std::vector<SDL_Event> draining;
};

PendingEvents::PendingEvents() : store_(std::make_unique<Store>()) {}
PendingEvents::~PendingEvents() = default;

void PendingEvents::keep(const SDL_Event& event) {
    store_->kept.push_back(event);
}

void PendingEvents::drain(const std::function<void(const SDL_Event&)>& apply) {
    std::swap(store_->kept, store_->draining);
    for (const SDL_Event& e : store_->draining)
        apply(e);
    // Must be empty before the next swap turns it into the list that keep() fills.
    store_->draining.clear();
}

} // namespace engine
