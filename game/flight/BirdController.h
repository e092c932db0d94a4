#pragma once
// The component on the bird object. It configures the bird's rigid body when it starts, holds the
// current flight state, lets that state act on the body in every physics step and then replaces it
// with the state the state itself returns. Collisions and the take-off hop event go to the current
// state; the follow camera asks it whether the bird is in steady flight.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"

#include <memory>

namespace engine {
class Animator;
class Object;
class RigidBody;
} // namespace engine

namespace game {

class BirdState;
class FlightProfile;
class FloatValue;
class FlightListener;

class BirdController : public engine::ComponentOf<BirdController> {
public:
    BirdController();
    ~BirdController() override;

    // The factor of the lift formula.
    static constexpr float angleOfAttack = 0.1f;

    // Animator of the bird's visible model: the flight states drive its parameters, its object's
    // renderers are the visible model and its pose places the crash ragdoll.
    engine::Ref<engine::Animator> WingAnimator;
    std::shared_ptr<FlightProfile> Profile;
    // Positive banks and turns left; on a perch it turns the bird on the spot.
    std::shared_ptr<FloatValue> RollAxisInput;
    // Positive asks for the nose down.
    std::shared_ptr<FloatValue> PitchAxisInput;
    std::shared_ptr<FloatValue> FlapInput;
    std::shared_ptr<FloatValue> RushInput;
    // Template of the crash ragdoll, hidden at start-up; optional.
    engine::Ref<engine::Object> RagdollModel;
    // The game controller, told of every landing.
    engine::Ref<FlightListener> PerchScript;

    // Configures the body and stands the bird. The game's restart runs it again, with any state
    // current: what a crash or a hover left behind is undone first.
    void startUp();
    // The take-off animation's hop event.
    void applyTakeOffImpulse();
    // True while flying or diving with the bird moving forward.
    bool isSteadyFlight() const;

    // The current flight state; nullptr before start-up or while references are missing.
    BirdState* currentState() const { return state.get(); }
    // Puts the bird straight into `next`, without the effects of a transition (tools and tests).
    void replaceState(std::unique_ptr<BirdState> next);
    engine::RigidBody* rigidBody() const { return body; }

    void onStart() override;
    void onPhysicsStep() override;
    void onCollisionBegin(const engine::Collision& col) override;
    void onCollisionContinue(const engine::Collision& col) override;
    void describe(engine::Fields& f) override;

private:
    bool referencesSet() const;
    void undoStateLeftovers();

    engine::RigidBody* body = nullptr;
    std::unique_ptr<BirdState> state;
};

} // namespace game
