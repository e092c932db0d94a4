#include "game/flight/BirdController.h"

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Object.h"
#include "engine/physics/Collision.h"
#include "engine/physics/RigidBody.h"
#include "engine/reflect/Fields.h"
#include "game/flight/Crash.h"
#include "game/flight/FlightListener.h"
#include "game/flight/FlightProfile.h"
#include "game/flight/FloatValue.h"
#include "game/flight/Standing.h"
#include "game/flight/StationaryFlight.h"
#include "game/flight/TakeOff.h"

#include <string>

namespace game {

BirdController::BirdController() = default;
BirdController::~BirdController() = default;

void BirdController::describe(engine::Fields& f) {
    f.field("WingAnimator", WingAnimator);
    f.field("Profile", Profile);
    f.field("RollAxisInput", RollAxisInput);
    f.field("PitchAxisInput", PitchAxisInput);
    f.field("FlapInput", FlapInput);
    f.field("RushInput", RushInput);
    f.field("RagdollModel", RagdollModel);
    f.field("PerchScript", PerchScript);
}

void BirdController::onStart() {
    startUp();
}

bool BirdController::referencesSet() const {
    std::string missing;
    auto need = [&](bool set, const char* name) {
        if (set) return;
        missing += missing.empty() ? "" : ", ";
        missing += name;
    };
    need(WingAnimator.get() != nullptr, "WingAnimator");
    need(Profile != nullptr, "Profile");
    need(RollAxisInput != nullptr, "RollAxisInput");
    need(PitchAxisInput != nullptr, "PitchAxisInput");
    need(FlapInput != nullptr, "FlapInput");
    need(RushInput != nullptr, "RushInput");
    need(PerchScript.get() != nullptr, "PerchScript");
    if (missing.empty()) return true;
    engine::Log::write(object()->path(), ": BirdController has no ", missing, "; the bird does not fly");
    return false;
}

// A restart may come while a crash or a hover is current. Dropping that state as it is would leave
// a tumbling ragdoll copy, a hidden, non-solid bird hanging from its spine, or a bird without
// gravity; so the leftovers go first.
void BirdController::undoStateLeftovers() {
    if (auto* crash = dynamic_cast<Crash*>(state.get())) crash->removeRagdoll();
    if (dynamic_cast<StationaryFlight*>(state.get()) && body) body->setUseGravity(true);
}

void BirdController::startUp() {
    undoStateLeftovers();
    state.reset();
    if (!referencesSet()) return;
    // The ragdoll template stays hidden; a crash copies it.
    if (auto* ragdoll = RagdollModel.get()) ragdoll->setActive(false);
    // The bird's body, added when the authored bird has none.
    body = object()->get<engine::RigidBody>();
    if (!body) body = object()->add<engine::RigidBody>();
    // Mass and drag from the profile; continuous detection so a fast bird cannot pass through
    // thin scenery.
    body->setMass(Profile->Mass);
    body->setLinearDrag(Profile->LinearDrag);
    body->setAngularDrag(Profile->AngularDrag);
    body->setCollisionDetection(engine::CollisionDetection::Continuous);
    // Every game begins standing.
    state = std::make_unique<Standing>(*this, PerchScript);
}

void BirdController::onPhysicsStep() {
    if (!state) return;
    state->runUpdate();
    if (auto next = state->getNextState()) state = std::move(next);
}

void BirdController::replaceState(std::unique_ptr<BirdState> next) {
    state = std::move(next);
}

void BirdController::onCollisionBegin(const engine::Collision& col) {
    engine::Log::debug("Col", col.otherName());
    if (state) state->OnContactEnter(col);
}

void BirdController::onCollisionContinue(const engine::Collision& col) {
    if (state) state->OnContactStay(col);
}

void BirdController::applyTakeOffImpulse() {
    if (state) state->applyTakeOffImpulse();
}

bool BirdController::isSteadyFlight() const {
    const BirdState* s = state.get();
    if (!s || dynamic_cast<const Standing*>(s) || dynamic_cast<const TakeOff*>(s) ||
        dynamic_cast<const Crash*>(s) || dynamic_cast<const StationaryFlight*>(s))
        return false;
    return engine::Vector3::dot(body->velocity(), object()->forward()) >= engine::MathUtil::kSmallest;
}

} // namespace game
