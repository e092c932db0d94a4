#pragma once
// Which collision objects the simulation pairs up, and which a ray or a swept sphere may stop at
// (inside the physics module only).
//
// Pairs of solids need a dynamic body (kinematic against static scenery reports nothing); a
// trigger meets anything where at least one side has a body, kinematic bodies included; nothing
// meets its own body, and a body without a solid collider meets nothing.
#include "engine/physics/PhysicsActors.h"
#include "engine/physics/PhysicsWorld.h"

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

// Whether a cast with this filter stops at the actor.
inline bool castMayHit(const Actor* a, PhysicsWorld::CastFilter filter) {
    if (!a || a->trigger() || a->empty) return false;
    return filter == PhysicsWorld::CastFilter::Solid || a->kind == Actor::Kind::Solid;
}

// Where a segment from `from` to `to` (a sphere of `radius` swept along it; 0 for a ray) first
// meets a box collision object, met exactly: Bullet's general convex test drifts on large boxes
// (by up to a unit on a town's kilometres-wide land box, and misses it outright from close above).
// A ray that starts inside the box does not see it; a sphere meets it only when it heads further in.
struct BoxHit {
    const btCollisionObject* object = nullptr;
    btScalar fraction = 1;
    btVector3 point;
    btVector3 normal;
};
bool isBox(const btCollisionObject& o);
bool castOntoBox(const btCollisionObject& o, const btVector3& from, const btVector3& to, btScalar radius,
                 BoxHit& out);

// The nearest solid hit of a ray (`Base` = ClosestRayResultCallback) or a swept shape
// (ClosestConvexResultCallback); triggers, bodies without colliders and whatever the filter leaves
// out are passed through. `part` is the child collider hit in a compound, -1 for a single shape.
// Single boxes are met exactly, apart from Bullet's test: `boxHit` is the nearest of them.
template <class Base, class Result> class SolidCast final : public Base {
public:
    SolidCast(const btVector3& from, const btVector3& to, PhysicsWorld::CastFilter filter,
              btScalar radius = 0)
        : Base(from, to), filter_(filter), from_(from), to_(to), radius_(radius) {}
    int part = -1;

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* o = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        const Actor* a = actorOf(o);
        if (!castMayHit(a, filter_) || !Base::needsCollision(proxy)) return false;
        if (!isBox(*o)) return true;
        BoxHit hit;
        if (castOntoBox(*o, from_, to_, radius_, hit) && hit.fraction < box_.fraction) box_ = hit;
        return false;
    }
    btScalar addSingleResult(Result& r, bool normalInWorldSpace) override {
        part = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        return Base::addSingleResult(r, normalInWorldSpace);
    }
    // The nearest box met, when it is nearer than whatever Bullet's own test found.
    const BoxHit* boxHit() const {
        if (!box_.object) return nullptr;
        return !Base::hasHit() || box_.fraction < Base::m_closestHitFraction ? &box_ : nullptr;
    }

private:
    PhysicsWorld::CastFilter filter_;
    btVector3 from_, to_;
    btScalar radius_;
    mutable BoxHit box_;
};
using SolidRay = SolidCast<btCollisionWorld::ClosestRayResultCallback, btCollisionWorld::LocalRayResult>;
using SolidSweep =
    SolidCast<btCollisionWorld::ClosestConvexResultCallback, btCollisionWorld::LocalConvexResult>;

} // namespace engine::bridge
