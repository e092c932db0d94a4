/*
 * Turns registered joints into Bullet constraints. Each joint has an entry in a dense list and
 * keeps its own slot number; the entry stays dirty for as long as no constraint stands for it.
 * `build` tries the dirty entries and leaves those whose bodies are not ready for a later call,
 * while `drop` undoes a build and is what changing, removing and forgetting go through. A built
 * joint is also noted in the `joints` list of the actors it holds, which is how a departing body
 * finds the constraints to drop.
 */
#include "engine/physics/PhysicsJoints.h"

#include "engine/core/MathUtil.h"
#include "engine/core/Object.h"
#include "engine/physics/BulletConvert.h"
#include "engine/physics/ConeTwistJoint.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/PhysicsActors.h"
#include "engine/physics/RigidBody.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

namespace engine::bridge {

namespace {

// btMatrix3x3 takes its elements row by row, so the three axes end up as its columns.
btMatrix3x3 basis(const Vector3& x, const Vector3& y, const Vector3& z) {
    return btMatrix3x3(x.x, y.x, z.x, x.y, y.y, z.y, x.z, y.z, z.z);
}

// An orthonormal frame whose first axis is `a` and whose second lies towards `b`.
void frameAxes(const Vector3& a, const Vector3& b, Vector3& x, Vector3& y, Vector3& z) {
    x = a.normalized();
    if (x == Vector3::zero()) x = Vector3::right();
    y = Vector3::projectOnPlane(b, x).normalized();
    // A `b` that is zero or parallel to x projects to nothing. Up stands in for it, or right once
    // x is within about 26 degrees of vertical (|x.y| of 0.9 or more), so the second projection
    // cannot vanish too.
    if (y == Vector3::zero())
        y = Vector3::projectOnPlane(std::fabs(x.y) < 0.9f ? Vector3::up() : Vector3::right(), x).normalized();
    z = Vector3::cross(x, y);
}

} // namespace

PhysicsJoints::PhysicsJoints(btDiscreteDynamicsWorld& dynamics, PhysicsActors& actors)
    : dynamics_(dynamics), actors_(actors) {}

PhysicsJoints::~PhysicsJoints() {
    for (Entry& e : entries_)
        drop(e);
}

void PhysicsJoints::add(Joint& joint) {
    joint.physicsSlot_ = static_cast<uint32_t>(entries_.size());
    entries_.emplace_back();
    entries_.back().joint = &joint;
}

void PhysicsJoints::remove(Joint& joint) {
    const uint32_t slot = joint.physicsSlot_;
    drop(entries_[slot]);
    // The last entry fills the gap and its joint learns the new slot: removing slot 1 of 0 to 3
    // moves entry 3 into slot 1.
    if (slot + 1 != entries_.size()) {
        entries_[slot] = std::move(entries_.back());
        entries_[slot].joint->physicsSlot_ = slot;
    }
    entries_.pop_back();
}

void PhysicsJoints::changed(Joint& joint) {
    drop(entries_[joint.physicsSlot_]);
}

void PhysicsJoints::forget(Actor& body) {
    // A copy, because `drop` erases from `body.joints` while the loop runs.
    const std::vector<Joint*> built = body.joints;
    for (Joint* j : built)
        drop(entries_[j->physicsSlot_]);
}

void PhysicsJoints::drop(Entry& e) {
    // The world holds only a raw pointer, so the constraint leaves it before being destroyed.
    if (e.constraint) dynamics_.removeConstraint(e.constraint.get());
    e.constraint.reset();
    for (Actor* a : {e.a, e.b})
        if (a) std::erase(a->joints, e.joint);
    e.a = e.b = nullptr;
    e.dirty = true;
}

void PhysicsJoints::build() {
    for (Entry& e : entries_)
        if (e.dirty) build(e);
}

void PhysicsJoints::build(Entry& e) {
    Joint& joint = *e.joint;
    Object& obj = *joint.object();
    Actor* a = actors_.bodyActor(obj.get<RigidBody>());
    RigidBody* connected = joint.connectedBody();
    Actor* b = connected ? actors_.bodyActor(connected) : nullptr;
    // Returning leaves the entry dirty for the next `build`. A connected body that is not
    // registered also waits here, rather than tying the joint to the world.
    if (!a || a->dirty || (connected && (!b || b->dirty)) || a == b) return;

    const bool hinge = joint.kind() == JointKind::Hinge;
    Vector3 x, y, z;
    const Vector3 second = hinge ? Vector3::up() : static_cast<ConeTwistJoint&>(joint).swingAxis();
    frameAxes(joint.axis(), second, x, y, z);
    // A hinge turns about the frame's third axis: put the joint axis there.
    const btMatrix3x3 m = hinge ? basis(y, z, x) : basis(x, y, z);
    const btTransform frameA(m, toBt(Vector3::scale(obj.lossyScale(), joint.anchor())));
    btRigidBody& ra = *a->object;
    // Without a connected body the joint holds to the world where it is now.
    btRigidBody& rb = b ? *b->object : btTypedConstraint::getFixedBody();
    // The same world frame seen from the other body, so the constraint starts without error:
    // unrotated bodies at x = 5 and x = 2 with an anchor offset of 1 put frame B at x = 4.
    const btTransform frameB = rb.getWorldTransform().inverse() * (ra.getWorldTransform() * frameA);

    std::unique_ptr<btTypedConstraint> c;
    if (hinge) {
        auto& h = static_cast<HingeJoint&>(joint);
        auto made = std::make_unique<btHingeConstraint>(ra, rb, frameA, frameB);
        if (h.useLimits())
            made->setLimit(h.minAngle() * MathUtil::kDegToRad, h.maxAngle() * MathUtil::kDegToRad);
        c = std::move(made);
    } else {
        auto& ct = static_cast<ConeTwistJoint&>(joint);
        auto made = std::make_unique<btConeTwistConstraint>(ra, rb, frameA, frameB);
        // Bullet swings about the frame's z axis for its first span and about y for its second.
        made->setLimit(ct.swingLimit1() * MathUtil::kDegToRad, ct.swingLimit2() * MathUtil::kDegToRad,
                       ct.twistLimit() * MathUtil::kDegToRad);
        c = std::move(made);
    }
    // Bullet's second argument disables collisions between the linked bodies, hence the negation.
    dynamics_.addConstraint(c.get(), !joint.enableCollision());
    e.constraint = std::move(c);
    e.a = a;
    e.b = b;
    a->joints.push_back(&joint);
    if (b) b->joints.push_back(&joint);
    e.dirty = false;
}

int PhysicsJoints::builtCount() const {
    return static_cast<int>(std::count_if(entries_.begin(), entries_.end(),
                                          [](const Entry& e) { return e.constraint != nullptr; }));
}

} // namespace engine::bridge
