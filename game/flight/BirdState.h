#pragma once
// A flight state: a plain object, not a component, that the bird controller holds and replaces. In
// every physics step the controller runs the state's update and then takes the state it returns
// from getNextState. A transition always creates a new state object with cleared flags and zero
// timers; the old one is dropped and never reused.
#include "engine/core/Handle.h"

#include <memory>
#include <string_view>

namespace engine {
class Collision;
class RigidBody;
} // namespace engine

namespace game {

class BirdController;
class FlightProfile;
class FlightListener;

class BirdState {
public:
    // The state for the next step: empty to stay in this one, or a newly created state.
    using Next = std::unique_ptr<BirdState>;

    BirdState(BirdController& controller, engine::Ref<FlightListener> perch);
    virtual ~BirdState() = default;
    BirdState(const BirdState&) = delete;
    BirdState& operator=(const BirdState&) = delete;

    // The state's display name.
    virtual std::string_view toString() const = 0;

protected:
    // The state's work for one physics step.
    virtual void update() = 0;

public:
    virtual Next getNextState() = 0;
    // A collision continues.
    virtual void OnContactStay(const engine::Collision&) {}
    // A collision begins.
    virtual void OnContactEnter(const engine::Collision&) {}
    // The hop event of the take-off animation.
    virtual void applyTakeOffImpulse() {}

    // The controller's entry into update.
    void runUpdate() { update(); }

protected:
    // Stays in this state (the result of getNextState).
    static Next stay() { return nullptr; }
    // A new state of type S for the same controller and game controller; `args` go between them.
    template <class S, class... Args> Next become(Args&&... args) const {
        return std::make_unique<S>(*ctrlRef, std::forward<Args>(args)..., PerchScript);
    }

    const FlightProfile& profile() const;
    // The wing animator's float parameters.
    void setAnimatorFloat(std::string_view name, float value) const;
    float animatorFloat(std::string_view name) const;
    // 1 / FlapDuration: the wing-beat speed every state but the crash asks for.
    float flapSpeed() const;
    // Length of the physics step.
    float deltaTime() const;

    BirdController* ctrlRef;
    engine::RigidBody* body;
    engine::Ref<FlightListener> PerchScript;
};

} // namespace game
