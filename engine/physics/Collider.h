#pragma once
// The base of the box, sphere and capsule colliders. A collider moves with the nearest rigid body
// on its object or above it; with no body anywhere above, it is static scenery. A trigger collider
// pushes nothing and reports the colliders that enter it; the flag can change at any time.
#include "engine/core/Bounds.h"
#include "engine/core/Component.h"
#include "engine/core/Quaternion.h"
#include "engine/core/Vector3.h"
#include "engine/physics/ColliderShape.h"

#include <cstdint>

namespace engine {

class PhysicsWorld;
class RigidBody;
namespace bridge {
class PhysicsActors;
} // namespace bridge

class Collider : public Component {
public:
    bool isTrigger() const { return isTrigger_; }
    void setIsTrigger(bool on);
    // Centre of the shape in the object's own frame.
    const Vector3& center() const { return center_; }
    void setCenter(const Vector3& c);

    // The body this collider moves with, or nullptr for static scenery.
    RigidBody* attachedRigidbody() const;
    // World-space box around the collider.
    Bounds bounds() const;
    // The point of the collider nearest to a world point; the point itself when it lies inside.
    Vector3 closestPoint(const Vector3& worldPoint) const;
    // The collider's frame in the world: its centre and its object's rotation.
    Vector3 worldCenter() const;
    Quaternion worldRotation() const;
    // The geometry in the collider's frame, with the object's scale applied.
    virtual ColliderShape shape() const = 0;

    void onEnable() override;
    void onDisable() override;

protected:
    // The fields every collider shares, first in each collider's description.
    void describeCommon(Fields& f);
    // Tells the physics world that the geometry or the trigger flag changed.
    void changed();

private:
    friend class PhysicsWorld;
    friend class bridge::PhysicsActors;
    bool isTrigger_ = false;
    Vector3 center_;
    PhysicsWorld* physics_ = nullptr; // set while registered
    uint32_t physicsId_ = 0;          // kept for the component's lifetime: contacts survive re-enabling
    uint32_t physicsSlot_ = 0;        // its place in the physics world's lists, while registered
};

} // namespace engine
