#pragma once
// The base of the joints that hold ragdoll parts together. A joint sits on an object with a rigid
// body and ties it to `connectedBody` (to a fixed point in the world when there is none) at
// `anchor`, given in the object's own frame. The joint takes the two bodies' poses at the moment
// it is built as its rest pose.
#include "engine/core/Component.h"
#include "engine/core/Handle.h"
#include "engine/core/Vector3.h"

#include <cstdint>

namespace engine {

class PhysicsWorld;
class RigidBody;
namespace bridge {
class PhysicsJoints;
} // namespace bridge

enum class JointKind { ConeTwist, Hinge };

class Joint : public Component {
public:
    RigidBody* connectedBody() const;
    void setConnectedBody(RigidBody* body);
    const Vector3& anchor() const { return anchor_; }
    void setAnchor(const Vector3& a);
    // The joint's main axis in the object's frame: the twist axis of a cone-twist joint, the turning
    // axis of a hinge.
    const Vector3& axis() const { return axis_; }
    void setAxis(const Vector3& a);
    // Whether the two joined bodies still collide with each other.
    bool enableCollision() const { return enableCollision_; }
    void setEnableCollision(bool on);

    virtual JointKind kind() const = 0;

    void onEnable() override;
    void onDisable() override;

protected:
    // The fields every joint shares, first in each joint's description.
    void describeCommon(Fields& f);
    // Tells the physics world to build the joint again.
    void changed();

private:
    friend class PhysicsWorld;
    friend class bridge::PhysicsJoints;
    Ref<RigidBody> connectedBody_;
    Vector3 anchor_;
    Vector3 axis_ = Vector3::right();
    bool enableCollision_ = false;
    PhysicsWorld* physics_ = nullptr; // set while registered
    uint32_t physicsSlot_ = 0;        // its place in the physics world's list, while registered
};

} // namespace engine
