#pragma once
// A physics world built straight on Bullet with the settings our physics world uses (no dispatcher
// flags, fixed gravity, only moving bodies' bounds updated each step): what the physics benches
// compare our bridge against. Static boxes and trigger boxes, and small capsule "birds" that fly at a
// constant velocity without gravity, with continuous collision detection as the game's bird has.
#include <btBulletDynamicsCommon.h>

#include <memory>
#include <vector>

namespace benchsupport {

class BareBulletWorld {
public:
    BareBulletWorld() {
        dispatcher_.setDispatcherFlags(0);
        world_.setGravity(btVector3(0, -9.81f, 0));
        world_.setForceUpdateAllAabbs(false);
    }
    ~BareBulletWorld() { clear(); }
    BareBulletWorld(const BareBulletWorld&) = delete;
    BareBulletWorld& operator=(const BareBulletWorld&) = delete;

    void box(const btVector3& center, const btVector3& half, bool trigger) {
        btRigidBody& o = add(std::make_unique<btBoxShape>(half), 0.0f);
        o.setWorldTransform(btTransform(btQuaternion::getIdentity(), center));
        if (trigger) o.setCollisionFlags(o.getCollisionFlags() | btCollisionObject::CF_NO_CONTACT_RESPONSE);
        world_.addRigidBody(&o);
    }

    btRigidBody& bird(const btVector3& start, const btVector3& velocity) {
        btRigidBody& b = add(std::make_unique<btCapsuleShapeZ>(0.15f, 0.3f), 0.15f);
        b.setWorldTransform(btTransform(btQuaternion::getIdentity(), start));
        b.forceActivationState(DISABLE_DEACTIVATION);
        b.setFlags(b.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        b.setCcdMotionThreshold(0.15f);
        b.setCcdSweptSphereRadius(0.12f);
        world_.addRigidBody(&b);
        b.setGravity(btVector3(0, 0, 0));
        b.setLinearVelocity(velocity);
        return b;
    }

    void step(float dt) { world_.stepSimulation(dt, 0, dt); }

    // Takes every body out of the world and frees it.
    void clear() {
        for (auto& o : bodies_)
            world_.removeRigidBody(o.get());
        bodies_.clear();
        shapes_.clear();
    }

private:
    btRigidBody& add(std::unique_ptr<btCollisionShape> shape, float mass) {
        btVector3 inertia(0, 0, 0);
        if (mass > 0) shape->calculateLocalInertia(mass, inertia);
        bodies_.push_back(std::make_unique<btRigidBody>(
            btRigidBody::btRigidBodyConstructionInfo(mass, nullptr, shape.get(), inertia)));
        shapes_.push_back(std::move(shape));
        return *bodies_.back();
    }

    btDefaultCollisionConfiguration configuration_;
    btCollisionDispatcher dispatcher_{&configuration_};
    btDbvtBroadphase broadphase_;
    btSequentialImpulseConstraintSolver solver_;
    btDiscreteDynamicsWorld world_{&dispatcher_, &broadphase_, &solver_, &configuration_};
    std::vector<std::unique_ptr<btCollisionShape>> shapes_;
    std::vector<std::unique_ptr<btRigidBody>> bodies_;
};

} // namespace benchsupport
