#include "game/flight/Standing.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Quaternion.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/RigidBody.h"
#include "game/flight/BirdController.h"
#include "game/flight/FlightProfile.h"
#include "game/flight/FloatValue.h"
#include "game/flight/TakeOff.h"
#include "game/flight/FlightListener.h"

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
    // 1.
    if (tookCollisionInfo) return;
    // 2.
    targetUp = Vector3::up();
    // 3.
    const Vector3 p = bird.position();
    const engine::Collider* other = col.otherCollider();
    target = other ? other->closestPoint(p) : p;
    // 4.
    tookCollisionInfo = true;
    // 5.
    body->setKinematic(true);
    // 6. Where the contact was reported, before any settling.
    if (auto* perch = PerchScript.get()) perch->Landed(p);
    // 7.
    engine::Log::write("Landed ", p);
}

void Standing::update() {
    // 1.
    if (ctrlRef->FlapInput->Value != initialFlapValue) flapValChangedSinceStart = true;
    // 2. Upright, turned by the roll input, and eased onto the perch point.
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
