#pragma once
// Which collision objects the simulation pairs up, and which a ray may stop at (inside the
// physics module only).
//
// Pairs of solids need a dynamic body (kinematic against static scenery reports nothing); a
// trigger meets anything where at least one side has a body, kinematic bodies included; nothing
// meets its own body, and a body without a solid collider meets nothing.
#include "engine/physics/PhysicsActors.h"

#include <BulletCollision/BroadphaseCollision/btOverlappingPairCache.h>
#include <BulletCollision/CollisionDispatch/btCollisionWorld.h>

namespace engine::bridge {

// The actor a collision object belongs to.
inline Actor* actorOf(const btCollisionObject* o) {
    return o ? static_cast<Actor*>(o->getUserPointer()) : nullptr;
}

inline bool wantsPair(const Actor& a, const Actor& b) {
    if (a.empty || b.empty) return false;
    if (a.body && a.body == b.body) return false;
    if (a.trigger() || b.trigger()) return a.body || b.body;
    return a.dynamic() || b.dynamic();
}

// The broadphase's filter: pairs only what `wantsPair` allows.
class PairFilter final : public btOverlapFilterCallback {
public:
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override;
};

// The nearest solid hit of a ray; triggers and bodies without colliders are passed through.
// `part` is the compound child that was hit, -1 for a single shape.
class SolidRay final : public btCollisionWorld::ClosestRayResultCallback {
public:
    using ClosestRayResultCallback::ClosestRayResultCallback;
    int part = -1;

    bool needsCollision(btBroadphaseProxy* proxy) const override;
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override;
};

} // namespace engine::bridge
