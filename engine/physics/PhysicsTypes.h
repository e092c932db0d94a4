#pragma once
namespace engine {

// Registers the physics components with the type registry under the names scene files use:
// "RigidBody", "BoxCollider", "SphereCollider", "CapsuleCollider", "ConeTwistJoint", "HingeJoint".
void registerPhysicsTypes();

} // namespace engine
