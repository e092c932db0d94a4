#include "engine/physics/PairFilter.h"

namespace engine::bridge {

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
