/*
 * Lets a broadphase pair through only when both proxies lead to an actor and wantsPair() accepts
 * the two.
 */
#include "engine/physics/PairFilter.h"

namespace engine::bridge {

bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
    const Actor* a = actorOf(static_cast<const btCollisionObject*>(p0->m_clientObject));
    const Actor* b = actorOf(static_cast<const btCollisionObject*>(p1->m_clientObject));
    return a && b && wantsPair(*a, *b);
}

} // namespace engine::bridge
