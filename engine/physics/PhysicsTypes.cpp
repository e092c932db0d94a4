/*
 * Makes the physics components known to the type registry by name and installs a settings hook,
 * through which a scene's gravity reaches the physics system of the world the scene belongs to.
 */
#include "engine/physics/PhysicsTypes.h"

#include "engine/core/SceneSettings.h"
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CapsuleCollider.h"
#include "engine/physics/ConeTwistJoint.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "engine/reflect/TypeRegistry.h"

namespace engine {

void registerPhysicsTypes() {
    TypeRegistry& r = TypeRegistry::instance();
    r.addComponent<RigidBody>("RigidBody");
    r.addComponent<BoxCollider>("BoxCollider");
    r.addComponent<SphereCollider>("SphereCollider");
    r.addComponent<CapsuleCollider>("CapsuleCollider");
    r.addComponent<ConeTwistJoint>("ConeTwistJoint");
    r.addComponent<HingeJoint>("HingeJoint");
    // A scene's gravity is the physics world's.
    setSceneSettingsHook("physics", [](World& world, const SceneSettings& s) {
        // `setGravity` asserts that the value is finite and returns early when it equals the
        // current one.
        world.system<PhysicsWorld>().setGravity(s.gravity);
    });
}

} // namespace engine
