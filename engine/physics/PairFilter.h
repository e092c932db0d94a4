#pragma once
// Which collision objects the simulation pairs up, and which a ray may stop at (inside the
// physics module only).
//
// Pairs of solids need a dynamic body (kinematic against static scenery reports nothing); a
// trigger meets anything where at least one side has a body, kinematic bodies included; nothing
// meets its own body, and a body without a solid collider meets nothing.
#include <BulletCollision/BroadphaseCollision/btOverlappingPairCache.h>
#include <BulletCollision/CollisionDispatch/btCollisionWorld.h>

namespace engine::bridge {

struct Actor;

// The actor a collision object belongs to.
Actor* actorOf(const btCollisionObject* o);

bool wantsPair(const Actor& a, const Actor& b);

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
