#include "engine/physics/PhysicsWorld.h"

#include "engine/core/Assert.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/physics/BulletConvert.h"
#include "engine/physics/Collider.h"
#include "engine/physics/ContactTracker.h"
#include "engine/physics/Finite.h"
#include "engine/physics/Joint.h"
#include "engine/physics/PairFilter.h"
#include "engine/physics/PhysicsActors.h"
#include "engine/physics/PhysicsJoints.h"
#include "engine/physics/PoseSync.h"
#include "engine/physics/RigidBody.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <array>

namespace engine {

using bridge::Actor;
using bridge::actorOf;
using bridge::fromBt;
using bridge::toBt;

namespace {

// The collider of an actor that a contact point or a ray hit names: a body's compound child, or
// the collider of a static or trigger actor.
Collider* colliderAt(const Actor& a, int part) {
    if (a.kind != Actor::Kind::Body) return a.collider;
    if (a.parts.empty()) return nullptr;
    // With a single part, or an index outside the list, the first part is the answer: three parts
    // give part 2 for index 2 and part 0 for index -1.
    if (a.parts.size() > 1 && part >= 0 && static_cast<size_t>(part) < a.parts.size())
        return a.parts[static_cast<size_t>(part)];
    return a.parts[0];
}

// What a cast that stopped at part `part` of `a` reports.
RaycastHit hitOf(const Actor& a, int part, const btVector3& point, const btVector3& normal, float distance) {
    RaycastHit hit;
    hit.point = fromBt(point);
    hit.normal = fromBt(normal).normalized();
    hit.distance = distance;
    hit.collider = colliderAt(a, part);
    hit.rigidbody = a.body;
    return hit;
}

// Builds one side of a contact report. A side without a body is represented by the collider's own
// object. A trigger riding on a body reports that body's object and takes the velocities from its
// carrier, since the actor of the body is the one that records them.
ContactTracker::Side sideOf(const Actor& a, Collider* c) {
    ContactTracker::Side s;
    s.collider = c;
    s.body = a.body;
    s.colliderObject = c ? c->object() : nullptr;
    s.object = a.body ? a.body->object() : s.colliderObject;
    const Actor* moving = a.kind == Actor::Kind::Body ? &a : a.carrier;
    if (moving) {
        s.velocityBefore = moving->velocityBefore;
        s.velocityBeforeLast = moving->velocityBeforeLast;
        // Contacts are read after `writeBack`, so for a dynamic body this is already the velocity
        // the step produced.
        s.velocityAfter = moving->body->velocity();
    }
    return s;
}

} // namespace

struct PhysicsWorld::Impl {
    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    bridge::PairFilter pairFilter; // outlives the world that calls it
    btDiscreteDynamicsWorld dynamics{&dispatcher, &broadphase, &solver, &configuration};
    // Constraints go before the bodies they hold, and both before the world (members are
    // destroyed last first).
    bridge::PhysicsActors actors;
    bridge::PhysicsJoints joints{dynamics, actors};
    bridge::PoseSync poses{dynamics, actors};
    ContactTracker contacts;
    std::array<ContactTracker::Point, 8> contactPoints; // one manifold's, reused every step
    World* world = nullptr;
    // Bodies, colliders and joints added, removed or changed: counted, so prepare() can tell
    // whether anything happened since it last ran.
    uint64_t changes = 1;
    uint64_t preparedAtChanges = 0;
    uint64_t preparedAtScene = 0;
    uint64_t preparedAtActivity = 0;

    explicit Impl(const PhysicsWorld& self) : actors(dynamics, self) {
        // Every pair gets the same absolute contact margin: it doubles as the speculative margin
        // that stops a slowly landing body in the step it arrives, whatever its size.
        dispatcher.setDispatcherFlags(0);
        dynamics.getPairCache()->setOverlapFilterCallback(&pairFilter);
        // Static scenery is updated in the broadphase only when it moves.
        dynamics.setForceUpdateAllAabbs(false);
    }

    // Brings the simulation up to date with the objects: bodies and colliders added, removed or
    // changed since the last step; objects the game moved; joints waiting for their bodies.
    void prepare() {
        // Nothing moved, appeared, went or changed since the last time: the simulation is up to
        // date (a camera or the autopilot casts many rays between two steps).
        const uint64_t scene = world ? world->sceneChanges() : 0;
        if (changes == preparedAtChanges && scene == preparedAtScene && !actors.structureDirty()) return;
        // Which body a collider moves with changes only with the hierarchy (an object moved to
        // another parent, shown or hidden) or with bodies and colliders coming and going.
        const uint64_t activity = world ? world->activityChanges() : 0;
        const bool ownersKnown = changes == preparedAtChanges && activity == preparedAtActivity;
        preparedAtChanges = changes;
        preparedAtScene = scene;
        preparedAtActivity = activity;
        poses.findMovedColliders(world);
        poses.detectHierarchyChanges(ownersKnown);
        actors.applySettingsChanges();
        // Rebuilt actors start from their object's pose; the others among the moved are synced below.
        if (actors.structureDirty()) actors.resolve();
        poses.syncPoses();
        joints.build();
    }

    // The step's contact points, manifold by manifold, for the contact tracker.
    void readContacts() {
        contacts.beginStep();
        auto& points = contactPoints;
        const int n = dispatcher.getNumManifolds();
        for (int i = 0; i < n; ++i) {
            const btPersistentManifold& m = *dispatcher.getManifoldByIndexInternal(i);
            // Bullet keeps a manifold while two objects are merely near each other; without points
            // there is nothing to report.
            if (m.getNumContacts() == 0) continue;
            const Actor* a = actorOf(m.getBody0());
            const Actor* b = actorOf(m.getBody1());
            if (!a || !b || !bridge::wantsPair(*a, *b)) continue;
            // Bullet may list the two bodies in either order. Putting the lower id first gives a
            // pair the same key whichever way round it comes.
            const bool aLow = a->id < b->id;
            const bool trigger = a->trigger() || b->trigger();
            int count = std::min(m.getNumContacts(), static_cast<int>(points.size()));
            if (trigger) {
                // A trigger entry carries no contact points: only the deepest separation counts.
                float deepest = m.getContactPoint(0).getDistance();
                // Penetration is a negative distance, so the deepest point has the smallest value:
                // of 0.01 and -0.03, -0.03 is kept.
                for (int k = 1; k < count; ++k)
                    deepest = std::min(deepest, m.getContactPoint(k).getDistance());
                points[0] = {Vector3::zero(), Vector3::zero(), deepest, 0.0f};
                count = 1;
            } else {
                for (int k = 0; k < count; ++k) {
                    const btManifoldPoint& pt = m.getContactPoint(k);
                    // Bullet's normal points from body1 towards body0.
                    const Vector3 n0 = fromBt(pt.m_normalWorldOnB);
                    // The position is midway between the two surface points. The flip makes the
                    // normal point from the higher id towards the lower: with ids 7 for body0 and
                    // 3 for body1, n0 points from 3 to 7 and is negated.
                    points[static_cast<size_t>(k)] = {
                        fromBt((pt.m_positionWorldOnA + pt.m_positionWorldOnB) * 0.5f), aLow ? n0 : -n0,
                        pt.getDistance(), pt.getAppliedImpulse()};
                }
            }
            const btManifoldPoint& first = m.getContactPoint(0);
            const Actor& low = aLow ? *a : *b;
            const Actor& high = aLow ? *b : *a;
            // m_index0 belongs to body0, so the indices swap along with the actors. The first
            // point alone decides which parts are named for the whole manifold.
            const int lowPart = aLow ? first.m_index0 : first.m_index1;
            const int highPart = aLow ? first.m_index1 : first.m_index0;
            // The span looks into the shared buffer, which the next manifold overwrites.
            contacts.addManifold(
                {low.id, high.id, trigger}, i, std::span(points.data(), static_cast<size_t>(count)),
                sideOf(low, colliderAt(low, lowPart)), sideOf(high, colliderAt(high, highPart)));
        }
        contacts.endStep();
    }
};

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>(*this)) {}

// Defined here, where `Impl` is complete, as the unique_ptr needs in order to destroy it.
PhysicsWorld::~PhysicsWorld() = default;

const Vector3& PhysicsWorld::gravity() const {
    return impl_->actors.gravity();
}

void PhysicsWorld::setGravity(const Vector3& g) {
    ZV_ASSERT(g.isFinite(), "the physics world was given a non-finite gravity");
    // Setting the same gravity again stops here, so the actors are told only of a real change.
    if (impl_->actors.gravity() == g) return;
    impl_->actors.setGravity(g);
}

std::optional<RaycastHit> PhysicsWorld::raycast(const Vector3& origin, const Vector3& direction,
                                                float maxDistance, CastFilter filter) {
    const Vector3 d = direction.normalized();
    if (d == Vector3::zero() || !(maxDistance > 0.0f)) return std::nullopt;
    const float length = std::min(maxDistance, kMaxRayLength);
    impl_->prepare();
    const btVector3 from = toBt(origin), to = toBt(origin + d * length);
    bridge::SolidRay ray(from, to, filter);
    impl_->dynamics.rayTest(from, to, ray);
    if (const bridge::BoxHit* box = ray.boxHit())
        return hitOf(*actorOf(box->object), -1, box->point, box->normal, box->fraction * length);
    if (!ray.hasHit()) return std::nullopt;
    return hitOf(*actorOf(ray.m_collisionObject), ray.part, ray.m_hitPointWorld, ray.m_hitNormalWorld,
                 ray.m_closestHitFraction * length);
}

std::optional<RaycastHit> PhysicsWorld::sphereCast(const Vector3& origin, float radius,
                                                   const Vector3& direction, float maxDistance,
                                                   CastFilter filter) {
    const Vector3 d = direction.normalized();
    if (d == Vector3::zero() || !(maxDistance > 0.0f) || !(radius > 0.0f)) return std::nullopt;
    const float length = std::min(maxDistance, kMaxRayLength);
    impl_->prepare();
    const btVector3 from = toBt(origin), to = toBt(origin + d * length);
    btSphereShape sphere(radius);
    btTransform start, end;
    start.setIdentity();
    start.setOrigin(from);
    end.setIdentity();
    end.setOrigin(to);
    bridge::SolidSweep sweep(from, to, filter, radius);
    impl_->dynamics.convexSweepTest(&sphere, start, end, sweep);
    if (const bridge::BoxHit* box = sweep.boxHit())
        return hitOf(*actorOf(box->object), -1, box->point, box->normal, box->fraction * length);
    if (!sweep.hasHit()) return std::nullopt;
    return hitOf(*actorOf(sweep.m_hitCollisionObject), sweep.part, sweep.m_hitPointWorld,
                 sweep.m_hitNormalWorld, sweep.m_closestHitFraction * length);
}

void PhysicsWorld::simulate(World&, float dt) {
    Impl& m = *impl_;
    ZV_ASSERT(!m.contacts.delivering(),
              "the physics world was stepped from one of its own collision or trigger handlers");
    // Repeats the asserted condition as a plain return, so a nested step does nothing even where
    // the assert does not stop the program. A zero or negative `dt` neither steps nor reports.
    if (m.contacts.delivering() || dt <= 0.0f) return;
    m.prepare();
    m.poses.pushBodies(dt);
    // With zero substeps Bullet advances by exactly `dt` in one step, instead of accumulating time
    // and interpolating poses.
    m.dynamics.stepSimulation(dt, 0, dt);
    m.poses.writeBack();
    // Follows `writeBack` because the reports take each body's velocity after the step from its
    // component.
    m.readContacts();
    m.contacts.deliver();
}

int PhysicsWorld::bodyCount() const {
    return static_cast<int>(impl_->actors.bodies().size());
}
int PhysicsWorld::colliderCount() const {
    return static_cast<int>(impl_->actors.colliders().size());
}
int PhysicsWorld::jointCount() const {
    // Counts constraints that stand, so a joint still waiting for its bodies is left out, whereas
    // the other two counts include everything registered.
    return impl_->joints.builtCount();
}

void PhysicsWorld::addBody(RigidBody& body) {
    if (body.physics_) return;
    body.physics_ = this;
    impl_->world = &body.world();
    ++impl_->changes;
    impl_->actors.addBody(body);
}

void PhysicsWorld::removeBody(RigidBody& body) {
    if (body.physics_ != this) return;
    Impl& m = *impl_;
    ++m.changes;
    m.joints.forget(*m.actors.bodyActor(&body));
    m.actors.removeBody(body);
    body.physics_ = nullptr;
}

void PhysicsWorld::addCollider(Collider& collider) {
    if (collider.physics_) return;
    collider.physics_ = this;
    impl_->world = &collider.world();
    ++impl_->changes;
    impl_->actors.addCollider(collider);
}

void PhysicsWorld::removeCollider(Collider& collider) {
    if (collider.physics_ != this) return;
    ++impl_->changes;
    impl_->actors.removeCollider(collider);
    collider.physics_ = nullptr;
}

void PhysicsWorld::colliderChanged(Collider& collider) {
    if (collider.physics_ != this) return;
    ++impl_->changes;
    impl_->actors.colliderChanged(collider);
}

void PhysicsWorld::bodyChanged() {
    ++impl_->changes;
}

void PhysicsWorld::addJoint(Joint& joint) {
    if (joint.physics_) return;
    joint.physics_ = this;
    ++impl_->changes;
    impl_->joints.add(joint);
}

void PhysicsWorld::removeJoint(Joint& joint) {
    if (joint.physics_ != this) return;
    ++impl_->changes;
    impl_->joints.remove(joint);
    joint.physics_ = nullptr;
}

void PhysicsWorld::jointChanged(Joint& joint) {
    if (joint.physics_ != this) return;
    ++impl_->changes;
    impl_->joints.changed(joint);
}

} // namespace engine
