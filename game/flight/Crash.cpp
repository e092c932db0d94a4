#include "game/flight/Crash.h"

#include "engine/anim/Animator.h"
#include "engine/core/Object.h"
#include "engine/core/Quaternion.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"
#include "engine/render/MeshRenderer.h"
#include "game/flight/BirdController.h"
#include "game/flight/Standing.h"

#include <cmath>

namespace game {

using engine::Object;
using engine::Quaternion;
using engine::Vector3;

Crash::Crash(BirdController& controller, const engine::Collision& crashCollision,
             engine::Ref<FlightListener> perch)
    : BirdState(controller, perch), collision(crashCollision) {
    // Without a ragdoll the bird stays a visible, solid, physical body, and its own body tells
    // when the crash has come to rest.
    const Object* ragdollTemplate = ctrlRef->RagdollModel.get();
    hasRagdoll = ragdollTemplate != nullptr;
    if (!hasRagdoll) {
        ragdollRigidbodies.emplace_back(body);
        return;
    }
    // The template is hidden, so the copy starts inactive.
    Object* copy = ctrlRef->world().instantiate(*ragdollTemplate);
    ragdollInstance = copy;
    // Every part flies on with the bird's speed from the crash.
    std::vector<engine::RigidBody*> parts;
    copy->getAllInChildren(parts, true);
    const Vector3 w = collision.otherBody() ? collision.otherVelocity() : Vector3::zero();
    const Vector3 partVelocity = w - collision.impulse() - collision.relativeVelocity();
    for (engine::RigidBody* part : parts) {
        part->setVelocity(partVelocity);
        ragdollRigidbodies.emplace_back(part);
    }
    // A ragdoll without bodies cannot tumble: the rest test falls back to the bird's own body.
    if (ragdollRigidbodies.empty()) ragdollRigidbodies.emplace_back(body);
    // The bird freezes and no longer collides.
    body->setKinematic(true);
    setCollidersTrigger(true);
    // The ragdoll takes the visible model's pose.
    Object& model = *ctrlRef->WingAnimator->object();
    copy->setPose(model.position(), model.rotation());
    copy->setActive(true);
    // The bird rides on the spine; a ragdoll without one leaves it at the top level where it is.
    ctrlRef->object()->setParent(copy->find("Spine"), true);
    // Only the ragdoll is seen. Parts of the model that were hidden already stay out of the list,
    // so the recovery does not show them.
    std::vector<engine::MeshRenderer*> renderers;
    model.getAllInChildren(renderers, true);
    for (engine::MeshRenderer* r : renderers) {
        if (!r->enabled()) continue;
        r->setEnabled(false);
        models.emplace_back(r);
    }
}

void Crash::update() {
    setAnimatorFloat("Flap", 0.0f);
    setAnimatorFloat("Rush", 0.0f);
    setAnimatorFloat("Land", 1.0f);
}

Crash::Next Crash::getNextState() {
    const float dt = deltaTime();
    // Rest phase: the mean velocity vector, so parts moving in opposite directions cancel.
    if (restTimer <= restCountdown) {
        Vector3 sum;
        int count = 0;
        for (const auto& part : ragdollRigidbodies) {
            if (const engine::RigidBody* b = part.get()) {
                sum += b->velocity();
                ++count;
            }
        }
        const Vector3 mean = count > 0 ? sum / static_cast<float>(count) : Vector3::zero();
        // The first step starts from the velocity of the crash itself.
        const float share = settleTime > 0.0f ? 1.0f - std::exp(-dt / restSmoothing) : 1.0f;
        averageVelocity += (mean - averageVelocity) * share;
        settleTime += dt;
        // At rest while the mean velocity is low; a one-step kick that the averaged velocity shows
        // went nowhere does not start the second of rest again.
        const bool still = mean.length() < restVelocity || averageVelocity.length() < restVelocity;
        if (still || settleTime > maxSettleTime)
            restTimer += dt;
        else
            restTimer = 0.0f;
        return stay();
    }
    // Recovery phase: the bird hangs where the spine came to rest and turns upright by a small
    // fraction each step; the standing state sets it fully upright once it perches.
    if (hasRagdoll) removeRagdoll();
    restTimer += dt;
    Object& bird = *ctrlRef->object();
    const Quaternion rotation = bird.rotation();
    bird.setRotation(
        Quaternion::slerp(rotation, Quaternion::euler(0.0f, rotation.eulerAngles().y, 0.0f), dt));
    if (restTimer > rotateBackCountown) {
        body->setKinematic(false);
        return become<Standing>();
    }
    return stay();
}

void Crash::removeRagdoll() {
    if (!hasRagdoll) return;
    ctrlRef->object()->setParent(nullptr, true);
    if (Object* copy = ragdollInstance.get()) {
        copy->setActive(false);
        copy->destroy();
    }
    setCollidersTrigger(false);
    for (const auto& r : models)
        if (engine::MeshRenderer* renderer = r.get()) renderer->setEnabled(true);
    hasRagdoll = false;
}

// Every collider that moves with the bird's body: those on its object and on children without a
// body of their own.
void Crash::setCollidersTrigger(bool trigger) const {
    std::vector<engine::Collider*> colliders;
    body->object()->getAllInChildren(colliders, true);
    for (engine::Collider* c : colliders)
        if (c->attachedRigidbody() == body) c->setIsTrigger(trigger);
}

} // namespace game
