#pragma once
namespace engine {

// Registers the physics components with the type registry under the names scene files use:
// "RigidBody", "BoxCollider", "SphereCollider", "CapsuleCollider", "ConeTwistJoint", "HingeJoint";
// after every scene load the physics world takes the scene's gravity.
void registerPhysicsTypes();

} // namespace engine
