#pragma once
// A world-wide service that takes part in the frame (physics, animation, input, UI, rendering,
// scene loading). Each overrides the phases it needs; the world calls them in the frame's order.
namespace engine {

class World;

class System {
public:
    virtual ~System() = default;

    // Lower runs first within a phase (input before UI, for instance).
    virtual int order() const { return 0; }
    // Phase 1: platform events, input, UI pointer events.
    virtual void frameBegin(World&) {}
    // Phase 3, once per physics step after the components' physics-step callbacks: simulate and
    // hand out the step's reports.
    virtual void simulate(World&, float) {}
    // Phase 5: advance by the scaled frame time.
    virtual void animate(World&, float) {}
    // Phase 7, after destroyed objects are gone.
    virtual void endOfFrame(World&) {}
    // Phase 8.
    virtual void render(World&) {}
};

} // namespace engine
