/*
 * Gives the flight states their access to the profile, animator, body and step length through the
 * controller. The body is looked up once, at construction, so it has to be on the bird before a
 * state is built.
 */
#include "game/flight/BirdState.h"

#include "engine/anim/Animator.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/physics/RigidBody.h"
#include "game/flight/BirdController.h"
#include "game/flight/FlightProfile.h"

namespace game {

BirdState::BirdState(BirdController& controller, engine::Ref<FlightListener> perch)
    : ctrlRef(&controller), body(controller.object()->get<engine::RigidBody>()), PerchScript(perch) {}

// Dereferenced unchecked: startUp creates the standing state only after referencesSet has found a
// profile.
const FlightProfile& BirdState::profile() const {
    return *ctrlRef->Profile;
}

void BirdState::setAnimatorFloat(std::string_view name, float value) const {
    if (auto* animator = ctrlRef->WingAnimator.get()) animator->setFloat(name, value);
}

float BirdState::animatorFloat(std::string_view name) const {
    auto* animator = ctrlRef->WingAnimator.get();
    return animator ? animator->getFloat(name) : 0.0f;
}

// A FlapDuration of 0.5 gives 2.
float BirdState::flapSpeed() const {
    return 1.0f / profile().FlapDuration;
}

float BirdState::deltaTime() const {
    return ctrlRef->time().deltaTime;
}

} // namespace game
