#pragma once
// One collision as a report hands it to a component: everything is seen from the receiving side,
// "other" is what it touched. A plain value: it may be kept and read after the step that made it
// (the bodies and colliders behind the handles may be gone by then).
#include "engine/core/Handle.h"
#include "engine/core/Vector3.h"
#include "engine/physics/ContactPoint.h"

#include <array>
#include <string>

namespace engine {

class Collider;
class Object;
class RigidBody;

class Collision {
public:
    // Contact points kept per collision; a pair of convex shapes never has more than four.
    static constexpr int kMaxContacts = 16;

    // Velocity of the other body relative to this one (other minus this), as both went into the
    // step in which the surfaces met, before any contact was resolved: for a bird landing on a roof
    // it points up, with the impact speed. (A collision found with the shapes already overlapping
    // met during the step before, and carries that step's velocities.)
    const Vector3& relativeVelocity() const { return relativeVelocity_; }
    // Total impulse the contact gave this body in the step (along the normals, so up for a landing).
    const Vector3& impulse() const { return impulse_; }

    // The other side's rigid body, or nullptr for static scenery, and its velocity after the step.
    RigidBody* otherBody() const;
    const Vector3& otherVelocity() const { return otherVelocity_; }
    // The collider touched, and the object of the other body (of the collider for static scenery).
    Collider* otherCollider() const;
    Object* otherObject() const;
    // The other object's name; empty when it is gone.
    const std::string& otherName() const;
    // The collider of the receiving side that made the contact.
    Collider* thisCollider() const;

    int contactCount() const { return contactCount_; }
    const ContactPoint& contact(int i) const { return contacts_[static_cast<size_t>(i)]; }
    // Copies up to `size` contact points into `buffer`; returns how many were copied.
    int getContacts(ContactPoint* buffer, int size) const;

private:
    friend class ContactTracker;
    void addContact(const ContactPoint& p);

    Vector3 relativeVelocity_;
    Vector3 impulse_;
    Vector3 otherVelocity_;
    Ref<RigidBody> otherBody_;
    Ref<Collider> otherCollider_;
    Ref<Object> otherObject_;
    Ref<Collider> thisCollider_;
    int contactCount_ = 0;
    std::array<ContactPoint, kMaxContacts> contacts_{};
};

} // namespace engine
