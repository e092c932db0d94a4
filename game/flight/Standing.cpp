#include "game/flight/Standing.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Quaternion.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/RigidBody.h"
#include "game/flight/BirdController.h"
#include "game/flight/FlightListener.h"
#include "game/flight/FlightProfile.h"
#include "game/flight/FloatValue.h"
#include "game/flight/TakeOff.h"

namespace game {

using engine::Quaternion;
using engine::Vector3;

Standing::Standing(BirdController& controller, engine::Ref<FlightListener> perch)
    : BirdState(controller, perch) {
    initialFlapValue = ctrlRef->FlapInput->Value;
    // Legs down, wings at rest. The body is left alone: a bird that lands or recovers stays a
    // physical body until it perches.
    setAnimatorFloat("FlapSpeed", flapSpeed());
    setAnimatorFloat("Land", 1.0f);
    setAnimatorFloat("Flap", 0.0f);
}

void Standing::OnContactStay(const engine::Collision& col) {
    engine::Object& bird = *ctrlRef->object();
    // Only the first continuing contact counts: the bird perches once.
    if (tookCollisionInfo) return;
    // Upright on any surface.
    targetUp = Vector3::up();
    // The perch point: the closest point of what it touched.
    const Vector3 p = bird.position();
    const engine::Collider* other = col.otherCollider();
    target = other ? other->closestPoint(p) : p;
    tookCollisionInfo = true;
    // The bird holds still on its perch.
    body->setKinematic(true);
    // Where the contact was reported, before any settling.
    if (auto* perch = PerchScript.get()) perch->Landed(p);
    engine::Log::debug("Landed ", p);
}

void Standing::update() {
    // Take-off waits for the flap input to change after landing, so a held key does not bounce
    // the bird off.
    if (ctrlRef->FlapInput->Value != initialFlapValue) flapValChangedSinceStart = true;
    // Upright, turned by the roll input, and eased onto the perch point.
    if (!tookCollisionInfo) return;
    engine::Object& bird = *ctrlRef->object();
    const Quaternion rotation = bird.rotation();
    const Quaternion align = Quaternion::fromToRotation(bird.up(), targetUp);
    const Quaternion turn = Quaternion::angleAxis(-ctrlRef->RollAxisInput->Value, Vector3::up());
    const Quaternion spin = Quaternion::fromToRotation(bird.forward(), turn * bird.forward());
    const Quaternion goal = align * spin * rotation;
    bird.setRotation(Quaternion::slerp(rotation, goal, slerpToTarget));
    bird.setPosition(
        Vector3::lerp(bird.position(), target + profile().StandingYOffset * targetUp, lerpToTarget));
}

Standing::Next Standing::getNextState() {
    if (ctrlRef->FlapInput->Value > 0.0f && flapValChangedSinceStart) {
        setAnimatorFloat("Land", 0.0f);
        setAnimatorFloat("Flap", 0.0f);
        setAnimatorFloat("Rush", 0.0f);
        return become<TakeOff>();
    }
    return stay();
}

} // namespace game
