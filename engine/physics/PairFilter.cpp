#include "engine/physics/PairFilter.h"

#include "engine/physics/PhysicsActors.h"

namespace engine::bridge {

Actor* actorOf(const btCollisionObject* o) {
    return o ? static_cast<Actor*>(o->getUserPointer()) : nullptr;
}

bool wantsPair(const Actor& a, const Actor& b) {
    if (a.empty || b.empty) return false;
    if (a.body && a.body == b.body) return false;
    if (a.trigger() || b.trigger()) return a.body || b.body;
    return a.dynamic() || b.dynamic();
}

bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
    const Actor* a = actorOf(static_cast<const btCollisionObject*>(p0->m_clientObject));
    const Actor* b = actorOf(static_cast<const btCollisionObject*>(p1->m_clientObject));
    return a && b && wantsPair(*a, *b);
}

bool SolidRay::needsCollision(btBroadphaseProxy* proxy) const {
    const Actor* a = actorOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    return a && !a->trigger() && !a->empty && ClosestRayResultCallback::needsCollision(proxy);
}

btScalar SolidRay::addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) {
    part = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    return ClosestRayResultCallback::addSingleResult(r, normalInWorldSpace);
}

} // namespace engine::bridge
