/*
 * Gives access to one side's view of a collision. Bodies, colliders and objects are looked up
 * through their handles on each call, while contact points are stored by value in a fixed array.
 */
#include "engine/physics/Collision.h"

#include "engine/core/Object.h"
#include "engine/physics/Collider.h"
#include "engine/physics/RigidBody.h"

#include <algorithm>

namespace engine {

RigidBody* Collision::otherBody() const {
    return otherBody_.get();
}
Collider* Collision::otherCollider() const {
    return otherCollider_.get();
}
Object* Collision::otherObject() const {
    return otherObject_.get();
}
Collider* Collision::thisCollider() const {
    return thisCollider_.get();
}

const std::string& Collision::otherName() const {
    // The name is returned by reference, so the empty one has to outlive the call.
    static const std::string none;
    const Object* o = otherObject_.get();
    return o ? o->name() : none;
}

int Collision::getContacts(ContactPoint* buffer, int size) const {
    // A negative size copies nothing, and a large one stops at the points stored.
    const int n = std::clamp(size, 0, contactCount_);
    std::copy_n(contacts_.begin(), n, buffer);
    return n;
}

void Collision::addContact(const ContactPoint& p) {
    // Points past the limit are dropped.
    if (contactCount_ < kMaxContacts) contacts_[static_cast<size_t>(contactCount_++)] = p;
}

} // namespace engine
