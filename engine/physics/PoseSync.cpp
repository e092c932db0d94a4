/*
 * Carries poses and velocities between the game's objects and Bullet around one step.
 * findMovedColliders fills moved_, which detectHierarchyChanges and syncPoses then read, so it has
 * to run before them. pushBodies turns the requests gathered on each RigidBody into Bullet
 * velocities, impulses and forces, and writeBack copies the results out after the step. A move
 * shows as a difference between an object's poseVersion and the one stored on its actor, so code
 * that copies a pose must store the version too.
 */
#include "engine/physics/PoseSync.h"

#include "engine/core/Assert.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/physics/BulletConvert.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Finite.h"
#include "engine/physics/PhysicsActors.h"
#include "engine/physics/RigidBody.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <tuple>

namespace engine::bridge {

PoseSync::PoseSync(btDiscreteDynamicsWorld& dynamics, PhysicsActors& actors)
    : dynamics_(dynamics), actors_(actors) {
    movedObjects_.reserve(64);
    moved_.reserve(64);
}

void PoseSync::findMovedColliders(World* world) {
    moved_.clear();
    if (world) world->takeMovedObjects(movedObjects_);
    for (const Object* o : movedObjects_)
        for (const auto& component : o->components())
            if (auto* c = componentCast<Collider>(component.get()))
                if (const ColliderEntry* e = actors_.registeredEntry(*c); e && e->actor && !e->actor->body)
                    moved_.push_back(c);
    // Riders are polled by version, because the filter above drops an actor that has a body.
    for (const auto& b : actors_.bodies())
        for (Collider* c : b->riders)
            if (c->object()->poseVersion() != actors_.entryOf(*c)->actor->poseVersion) moved_.push_back(c);
}

void PoseSync::detectHierarchyChanges(bool ownersKnown) {
    for (Collider* c : moved_) {
        ColliderEntry& e = *actors_.entryOf(*c);
        if (!e.actor) continue;
        // With ownersKnown the owner lookup is short-circuited, but the scale is still compared:
        // it can change without any re-parenting.
        if ((!ownersKnown && actors_.ownerOf(*c) != e.owner) || c->object()->lossyScale() != e.actor->scale)
            actors_.requeue(e);
    }
    for (const auto& b : actors_.bodies()) {
        if (b->dirty) continue;
        const Object& obj = *b->body->object();
        for (size_t i = 0; i < b->parts.size(); ++i) {
            Collider* c = b->parts[i];
            if (c->object() == &obj) continue;
            PartPose pose;
            if (!relativePose(*c, obj, pose) || (!ownersKnown && actors_.ownerOf(*c) != b->body)) {
                // Re-parented away from the body: it goes where it belongs now.
                actors_.requeue(*actors_.entryOf(*c));
            } else if (!(pose == b->partPoses[i])) {
                // A child transform in the compound holds position and rotation, not size, so a
                // new scale needs the shape rebuilt.
                if (pose.scale != b->partPoses[i].scale) {
                    b->dirty = true;
                    actors_.markStructureDirty();
                } else {
                    // A collider on a child object moved within its body.
                    b->partPoses[i] = pose;
                    // The child index must match the index in parts, and a body with parts on
                    // child objects must have a compound shape for the cast to hold. The last
                    // argument makes Bullet recompute the compound's bounds.
                    static_cast<btCompoundShape*>(b->shape.get())
                        ->updateChildTransform(static_cast<int>(i), toBt(pose.position, pose.rotation), true);
                }
            }
        }
    }
}

void PoseSync::syncPoses() {
    for (const auto& b : actors_.bodies()) {
        const Object& obj = *b->body->object();
        // writeBack stores the version it produced, so a simulated pose is not mistaken here for a
        // move by the game.
        if (obj.poseVersion() == b->poseVersion) continue;
        ZV_ASSERT(isFinitePose(obj.position(), obj.rotation()),
                  "a rigid body's object was given a non-finite position or rotation");
        // A kinematic body follows its transform; a dynamic one the game moved is teleported.
        const btTransform pose = toBt(obj.position(), obj.rotation());
        b->object->setWorldTransform(pose);
        // Bullet keeps a second pose for interpolation, which would otherwise stay at the old
        // place. Velocities are untouched, so a teleported dynamic body keeps its motion.
        b->object->setInterpolationWorldTransform(pose);
        b->poseVersion = obj.poseVersion();
    }
    for (Collider* c : moved_) {
        ColliderEntry& e = *actors_.entryOf(*c);
        if (!e.actor) continue;
        Actor& a = *e.actor;
        a.object->setWorldTransform(toBt(c->worldCenter(), c->worldRotation()));
        a.poseVersion = c->object()->poseVersion();
        if (!a.body) dynamics_.updateSingleAabb(a.object.get());
    }
}

void PoseSync::pushBodies(float dt) {
    for (const auto& b : actors_.bodies()) {
        RigidBody& rb = *b->body;
        btRigidBody& o = *b->object;
        // Requests made of a kinematic body are dropped, so they cannot pile up and burst out when
        // it turns dynamic.
        if (b->kinematic) {
            rb.clearPending();
            rb.velocityWritten_ = rb.angularVelocityWritten_ = false;
            b->velocityBefore = b->velocityBeforeLast = Vector3::zero();
            continue;
        }
        // Written velocities go in before impulses, whatever order the game used, or they would
        // overwrite them. With mass 2, a written 3 and an impulse of 4 along one axis give 3 + 4/2
        // = 5.
        if (rb.velocityWritten_) o.setLinearVelocity(toBt(rb.velocity_));
        if (rb.angularVelocityWritten_) o.setAngularVelocity(toBt(rb.angularVelocity_));
        rb.velocityWritten_ = rb.angularVelocityWritten_ = false;
        o.applyCentralImpulse(toBt(rb.impulse_));
        o.applyTorqueImpulse(toBt(rb.angularImpulse_));
        // These bypass inertia and go straight into the angular velocity: 6 rad/s² over a dt of
        // 0.02 adds 0.12 rad/s. So dt must be the length of the coming step.
        const Vector3 dw = rb.angularVelocityChange_ + rb.angularAcceleration_ * dt;
        if (dw != Vector3::zero()) o.setAngularVelocity(o.getAngularVelocity() + toBt(dw));
        o.applyCentralForce(toBt(rb.force_));
        o.applyTorque(toBt(rb.torque_));
        rb.clearPending();
        const Vector3 v = fromBt(o.getLinearVelocity());
        // The noted velocity includes written values and impulses but not the forces of the coming
        // step. On a body's first step both notes are equal, as there is no earlier one.
        b->velocityBeforeLast = b->stepped ? b->velocityBefore : v;
        b->velocityBefore = v;
        b->stepped = true;
    }
}

void PoseSync::writeBack() {
    const auto& bodies = actors_.bodies();
    // writeOrder_ holds raw pointers, so it must be rebuilt whenever the set of bodies changes,
    // not just when a depth does.
    bool reorder = writeOrderVersion_ != actors_.bodiesVersion();
    for (const auto& b : bodies) {
        int depth = 0;
        for (const Object* p = b->body->object()->parent(); p; p = p->parent())
            ++depth;
        reorder = reorder || depth != b->depth;
        b->depth = depth;
    }
    if (reorder) {
        writeOrder_.clear();
        for (const auto& b : bodies)
            writeOrder_.push_back(b.get());
        // The id breaks ties, so bodies of equal depth are written in the same order on each run.
        std::sort(writeOrder_.begin(), writeOrder_.end(), [](const Actor* x, const Actor* y) {
            return std::tie(x->depth, x->id) < std::tie(y->depth, y->id);
        });
        writeOrderVersion_ = actors_.bodiesVersion();
    }
    // A parent written after its child would carry the child away from the pose just set.
    for (Actor* b : writeOrder_) {
        if (b->kinematic) continue;
        RigidBody& rb = *b->body;
        Object& obj = *rb.object();
        const btTransform& t = b->object->getWorldTransform();
        obj.setPose(fromBt(t.getOrigin()), fromBt(t.getRotation()));
        b->poseVersion = obj.poseVersion();
        // Stored directly, not through setVelocity, so the written flag stays clear and the next
        // pushBodies does not take the result for a request.
        rb.velocity_ = fromBt(b->object->getLinearVelocity());
        rb.angularVelocity_ = fromBt(b->object->getAngularVelocity());
    }
}

} // namespace engine::bridge
