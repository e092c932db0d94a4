#pragma once
// After a contact classified as a crash the bird turns into a ragdoll: a copy of the ragdoll
// template takes over the bird's pose and speed and tumbles, while the bird itself is frozen, made
// non-solid, hidden and carried along by the ragdoll's spine. Once the ragdoll has lain still for
// more than a second it is removed, the bird reappears where the spine came to rest, rights itself
// and stands again.
#include "engine/core/Handle.h"
#include "engine/core/Vector3.h"
#include "engine/physics/Collision.h"
#include "game/flight/BirdState.h"

#include <vector>

namespace engine {
class MeshRenderer;
class Object;
class RigidBody;
} // namespace engine

namespace game {

class Crash : public BirdState {
public:
    Crash(BirdController& controller, const engine::Collision& crashCollision,
          engine::Ref<FlightListener> perch);

    // Seconds of uninterrupted rest after which recovery begins.
    static constexpr float restCountdown = 1.0f;
    // Value of the rest timer at which the bird stands again.
    static constexpr float rotateBackCountown = 2.0f;
    // Mean ragdoll speed below which the ragdoll counts as at rest.
    static constexpr float restVelocity = 0.3f;
    // Seconds after which a ragdoll that has not settled counts as at rest all the same: a part
    // caught jittering against a wall would otherwise hold the bird down for the rest of the game.
    static constexpr float maxSettleTime = 8.0f;
    // Time constant, seconds, over which the ragdoll's mean velocity is also averaged for the rest
    // test. Parts lying on the ground still jitter from step to step and now and then get a kick
    // (most on the town's land, one box kilometres wide, where contacts are found less exactly),
    // each step's velocity pointing another way; averaged, that cancels out, while a ragdoll that is
    // still sliding or rolling keeps its velocity and does not count as at rest.
    static constexpr float restSmoothing = 0.15f;

    std::string_view toString() const override { return "Crashing"; }
    Next getNextState() override;

    // Ends the ragdoll: the bird is detached at the top level where it hangs, solid and visible
    // again, and the copy goes. Recovery does it; so does a restart in the middle of a crash.
    void removeRagdoll();

protected:
    void update() override;

private:
    bool hasRagdoll = false;
    // The parts of the visible model hidden during the crash.
    std::vector<engine::Ref<engine::MeshRenderer>> models;
    // The bodies whose mean velocity tells when the crash has come to rest.
    std::vector<engine::Ref<engine::RigidBody>> ragdollRigidbodies;
    engine::Ref<engine::Object> ragdollInstance;
    float restTimer = 0.0f;
    // Seconds spent in the rest phase, at rest or not.
    float settleTime = 0.0f;
    // The ragdoll's mean velocity averaged over about `restSmoothing`.
    engine::Vector3 averageVelocity;
    engine::Collision collision;

    void setCollidersTrigger(bool trigger) const;
};

} // namespace game
