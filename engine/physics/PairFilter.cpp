#include "engine/physics/PairFilter.h"

#include <BulletCollision/CollisionShapes/btBoxShape.h>

#include <algorithm>

namespace engine::bridge {

bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
    const Actor* a = actorOf(static_cast<const btCollisionObject*>(p0->m_clientObject));
    const Actor* b = actorOf(static_cast<const btCollisionObject*>(p1->m_clientObject));
    return a && b && wantsPair(*a, *b);
}

bool isBox(const btCollisionObject& o) {
    btVector3 half;
    return o.getCollisionShape() && sceneryBox(*o.getCollisionShape(), half);
}

bool castOntoBox(const btCollisionObject& o, const btVector3& from, const btVector3& to, btScalar radius,
                 BoxHit& out) {
    btVector3 boxHalf;
    if (!sceneryBox(*o.getCollisionShape(), boxHalf)) return false;
    const btTransform& pose = o.getWorldTransform();
    // In the box's own frame, against the box grown by the sphere's radius (a swept sphere's
    // middle stops on that; round the box's edges and corners it stops a little early).
    const btVector3 start = pose.invXform(from);
    const btVector3 along = pose.invXform(to) - start;
    const btVector3 half = boxHalf + btVector3(radius, radius, radius);
    btScalar enter = 0, leave = 1;
    int axis = -1;
    btScalar side = 0;
    for (int i = 0; i < 3; ++i) {
        if (btFabs(along[i]) < btScalar(1e-9)) {
            if (start[i] < -half[i] || start[i] > half[i]) return false;
            continue;
        }
        btScalar near = (-half[i] - start[i]) / along[i];
        btScalar far = (half[i] - start[i]) / along[i];
        const btScalar facing = along[i] > 0 ? btScalar(-1) : btScalar(1);
        if (near > far) std::swap(near, far);
        if (near > enter) {
            enter = near;
            axis = i;
            side = facing;
        }
        leave = std::min(leave, far);
        if (enter > leave) return false;
    }
    btVector3 normal(0, 0, 0);
    if (axis >= 0) {
        normal[axis] = side;
    } else {
        // Starts inside: a ray sees nothing of the box (as Bullet's own test); a sphere meets it
        // at once if it heads further in through the nearest face.
        if (!(radius > 0)) return false;
        btScalar least = BT_LARGE_FLOAT;
        for (int i = 0; i < 3; ++i) {
            for (const btScalar s : {btScalar(-1), btScalar(1)}) {
                const btScalar depth = half[i] - s * start[i];
                if (depth < least) {
                    least = depth;
                    normal = btVector3(0, 0, 0);
                    normal[i] = s;
                }
            }
        }
        if (normal.dot(along) >= 0) return false;
    }
    const btVector3 worldNormal = pose.getBasis() * normal;
    out.object = &o;
    out.fraction = enter;
    out.normal = worldNormal;
    // A ray's hit is where it meets the face; a sphere's is where its surface touches.
    out.point = from + (to - from) * enter - worldNormal * radius;
    return true;
}

} // namespace engine::bridge
