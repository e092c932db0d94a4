#include "engine/physics/PhysicsWorld.h"

#include "engine/core/Assert.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Object.h"
#include "engine/core/World.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collision.h"
#include "engine/physics/ConeTwistJoint.h"
#include "engine/physics/HingeJoint.h"
#include "engine/physics/RigidBody.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <tuple>
#include <vector>

namespace engine {

namespace {

btVector3 toBt(const Vector3& v) {
    return {v.x, v.y, v.z};
}
btQuaternion toBt(const Quaternion& q) {
    return {q.x, q.y, q.z, q.w};
}
btTransform toBt(const Vector3& p, const Quaternion& q) {
    return btTransform(toBt(q), toBt(p));
}
Vector3 fromBt(const btVector3& v) {
    return {v.x(), v.y(), v.z()};
}
Quaternion fromBt(const btQuaternion& q) {
    return {q.x(), q.y(), q.z(), q.w()};
}

// Bullet's default box margin; thin boxes get a smaller one so the margin never eats the box.
constexpr float kBoxMargin = 0.04f;
constexpr float kBoxMarginShare = 0.2f;
// A body never weighs less than this (a zero mass would make it static in Bullet).
constexpr float kMinMass = 1e-7f;
// Continuous detection sweeps a sphere this share of the body's thinnest part; motion per step
// beyond that part's inner radius turns it on.
constexpr float kSweptSphereShare = 0.8f;
// Bodies without a solid collider turn like a unit sphere of their mass.
constexpr float kNoShapeInertia = 0.4f;

// One pose of a collider relative to the body frame it is part of.
struct PartPose {
    Vector3 position;
    Quaternion rotation;
    Vector3 scale;
    bool operator==(const PartPose&) const = default;
};

// A collision object of the simulation: a rigid body with the compound of its solid colliders, a
// static solid collider, or a trigger collider (static or riding on a body).
struct Actor {
    enum class Kind { Body, Solid, Trigger };

    Kind kind = Kind::Solid;
    uint32_t id = 0;              // the component's physics id: orders pairs and reports
    RigidBody* body = nullptr;    // Body: its component; Trigger: the body it rides on, if any
    Actor* carrier = nullptr;     // Trigger: the actor of that body
    Collider* collider = nullptr; // Solid, Trigger
    std::vector<Collider*> parts; // Body: the solid colliders, in compound child order
    std::vector<PartPose> partPoses;
    std::unique_ptr<btCollisionShape> shape;
    std::vector<std::unique_ptr<btCollisionShape>> childShapes;
    std::unique_ptr<btRigidBody> object;
    uint32_t poseVersion = 0;     // of the object, when the simulation last matched it
    Vector3 scale;                // Solid, Trigger: the object scale the shape was made for
    uint32_t settingsVersion = 0; // Body: of the settings last applied
    bool kinematic = false;       // Body: as built
    bool empty = false;           // Body without a solid collider: takes part in no contact
    bool dirty = true;            // Body: shape and flags to be built before the next step
    int depth = 0;                // Body: number of ancestors, for parent-first write-back
    Vector3 velocityBefore;       // Body: linear velocity going into the step
    Vector3 velocityBeforeLast;   // Body: the same for the step before
    bool stepped = false;         // Body: has been through a step
    Object* watched = nullptr;    // Solid, static Trigger: its object, watched for moves

    bool trigger() const { return kind == Kind::Trigger; }
    bool dynamic() const { return kind == Kind::Body && !kinematic; }
};

Actor* actorOf(const btCollisionObject* o) {
    return o ? static_cast<Actor*>(o->getUserPointer()) : nullptr;
}

// Which pairs the simulation looks at. Pairs of solids need a dynamic body (kinematic against
// static scenery reports nothing); a trigger meets anything where at least one side has a body,
// kinematic bodies included; nothing meets its own body.
bool wantsPair(const Actor& a, const Actor& b) {
    if (a.empty || b.empty) return false;
    if (a.body && a.body == b.body) return false;
    if (a.trigger() || b.trigger()) return a.body || b.body;
    return a.dynamic() || b.dynamic();
}

class PairFilter final : public btOverlapFilterCallback {
public:
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
        const Actor* a = actorOf(static_cast<const btCollisionObject*>(p0->m_clientObject));
        const Actor* b = actorOf(static_cast<const btCollisionObject*>(p1->m_clientObject));
        return a && b && wantsPair(*a, *b);
    }
};

// Whether a cast with this filter stops at the actor.
bool castMayHit(const Actor* a, PhysicsWorld::CastFilter filter) {
    if (!a || a->trigger() || a->empty) return false;
    return filter == PhysicsWorld::CastFilter::Solid || a->kind == Actor::Kind::Solid;
}

// The nearest solid hit of a ray (`Base` = ClosestRayResultCallback) or a swept shape
// (ClosestConvexResultCallback); triggers, bodies without colliders and whatever the filter leaves
// out are passed through. `part` is the child collider hit in a compound.
template <class Base, class Result> class SolidCast final : public Base {
public:
    SolidCast(const btVector3& from, const btVector3& to, PhysicsWorld::CastFilter filter)
        : Base(from, to), filter_(filter) {}
    int part = -1;

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const Actor* a = actorOf(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        return castMayHit(a, filter_) && Base::needsCollision(proxy);
    }
    btScalar addSingleResult(Result& r, bool normalInWorldSpace) override {
        part = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
        return Base::addSingleResult(r, normalInWorldSpace);
    }

private:
    PhysicsWorld::CastFilter filter_;
};
using SolidRay = SolidCast<btCollisionWorld::ClosestRayResultCallback, btCollisionWorld::LocalRayResult>;
using SolidSweep =
    SolidCast<btCollisionWorld::ClosestConvexResultCallback, btCollisionWorld::LocalConvexResult>;

std::unique_ptr<btCollisionShape> makeShape(const ColliderShape& s) {
    switch (s.kind) {
    case ColliderShape::Kind::Box: {
        auto box = std::make_unique<btBoxShape>(toBt(s.halfExtents));
        const float thinnest = std::min({s.halfExtents.x, s.halfExtents.y, s.halfExtents.z});
        box->setMargin(std::min(kBoxMargin, kBoxMarginShare * thinnest));
        return box;
    }
    case ColliderShape::Kind::Sphere:
        return std::make_unique<btSphereShape>(s.radius);
    case ColliderShape::Kind::Capsule:
        if (s.axis == 0) return std::make_unique<btCapsuleShapeX>(s.radius, 2.0f * s.halfHeight);
        if (s.axis == 2) return std::make_unique<btCapsuleShapeZ>(s.radius, 2.0f * s.halfHeight);
        return std::make_unique<btCapsuleShape>(s.radius, 2.0f * s.halfHeight);
    }
    return nullptr;
}

// The collider's frame relative to the rigid frame of the body object above it, from the local
// poses in between (so it does not wobble with the rounding of world poses). False when the body
// object is no longer above it.
bool relativePose(const Collider& c, const Object& bodyObject, PartPose& out) {
    Vector3 p = c.center();
    Quaternion q = Quaternion::identity();
    const Object* o = c.object();
    for (; o && o != &bodyObject; o = o->parent()) {
        p = o->localPosition() + o->localRotation() * Vector3::scale(o->localScale(), p);
        q = o->localRotation() * q;
    }
    if (o != &bodyObject) return false;
    out.position = Vector3::scale(bodyObject.lossyScale(), p);
    out.rotation = q;
    out.scale = c.object()->lossyScale();
    return true;
}

btMatrix3x3 basis(const Vector3& x, const Vector3& y, const Vector3& z) {
    return btMatrix3x3(x.x, y.x, z.x, x.y, y.y, z.y, x.z, y.z, z.z);
}

// An orthonormal frame whose first axis is `a` and whose second lies towards `b`.
void frameAxes(const Vector3& a, const Vector3& b, Vector3& x, Vector3& y, Vector3& z) {
    x = a.normalized();
    if (x == Vector3::zero()) x = Vector3::right();
    y = Vector3::projectOnPlane(b, x).normalized();
    if (y == Vector3::zero())
        y = Vector3::projectOnPlane(std::fabs(x.y) < 0.9f ? Vector3::up() : Vector3::right(), x).normalized();
    z = Vector3::cross(x, y);
}

} // namespace

struct PhysicsWorld::Impl {
    struct ColliderEntry {
        enum class Role { None, Part, Solid, Trigger };
        Collider* collider = nullptr;
        Role role = Role::None;
        RigidBody* owner = nullptr;   // the body it moves with (Part, riding Trigger)
        std::unique_ptr<Actor> actor; // Solid, Trigger
        bool dirty = true;            // geometry or flags changed
    };
    struct JointEntry {
        Joint* joint = nullptr;
        std::unique_ptr<btTypedConstraint> constraint;
        Actor* a = nullptr;
        Actor* b = nullptr;
        bool dirty = true;
    };
    // What a report needs of one side of a pair; kept from step to step so an ending pair can
    // still be reported when one side has gone.
    struct Side {
        Ref<Collider> collider;
        Ref<RigidBody> body;
        Ref<Object> object;         // the body's object, or the collider's for static scenery
        Ref<Object> colliderObject; // receives the reports too, when it is not `object`
        Vector3 velocityBefore;
        Vector3 velocityBeforeLast;
        Vector3 velocityAfter;
    };
    struct PairKey {
        uint32_t low = 0, high = 0;
        bool trigger = false;
        auto operator<=>(const PairKey&) const = default;
    };
    struct PairState {
        PairKey key;
        std::array<Side, 2> sides; // low id first
    };
    struct FoundManifold {
        PairKey key;
        int index = 0;
        bool lowIsBody0 = true;
    };
    struct Report {
        enum class Type { Begin, Continue, End, TriggerEnter };
        Type type = Type::Begin;
        Ref<Object> recipient;
        Ref<Object> recipient2;
        Collision collision;
    };

    btDefaultCollisionConfiguration configuration;
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld dynamics{&dispatcher, &broadphase, &solver, &configuration};
    PairFilter pairFilter;
    btEmptyShape emptyShape;
    Vector3 gravity = kDefaultGravity;

    uint32_t nextId = 1;
    std::vector<std::unique_ptr<Actor>> bodies; // registration order
    std::vector<Actor*> writeOrder;             // parents before children
    std::vector<ColliderEntry> colliders;       // registration order
    std::vector<JointEntry> joints;
    bool structureDirty = false;
    bool delivering = false;

    // Finding the colliders that moved: static ones through the world's queue of watched objects,
    // those riding on bodies (few) by looking at each every step.
    World* world = nullptr;
    std::vector<std::pair<const Object*, uint32_t>> staticIndex; // by object, to colliders indices
    std::vector<uint32_t> riders;                                // colliders indices
    std::vector<Object*> movedObjects;
    std::vector<uint32_t> moved; // colliders indices
    bool indexStale = true;

    std::vector<FoundManifold> found;
    std::vector<PairState> pairs, nextPairs;
    std::vector<Report> reports;

    Impl() {
        // Every pair gets the same absolute contact margin: it doubles as the speculative margin
        // that stops a slowly landing body in the step it arrives, whatever its size.
        dispatcher.setDispatcherFlags(0);
        dynamics.setGravity(toBt(gravity));
        dynamics.getPairCache()->setOverlapFilterCallback(&pairFilter);
        // Static scenery is updated in the broadphase only when it moves.
        dynamics.setForceUpdateAllAabbs(false);
        moved.reserve(64);
        found.reserve(64);
        pairs.reserve(64);
        nextPairs.reserve(64);
        reports.reserve(64);
    }

    ~Impl() {
        for (JointEntry& j : joints)
            dropConstraint(j);
        for (ColliderEntry& e : colliders)
            dropActor(e.actor);
        for (auto& b : bodies)
            dropActor(b);
        dynamics.getPairCache()->setOverlapFilterCallback(nullptr);
    }

    // ---- Registration ------------------------------------------------------------------------

    uint32_t newId() { return nextId++; }

    Actor* bodyActor(const RigidBody* rb) const {
        for (const auto& b : bodies)
            if (b->body == rb) return b.get();
        return nullptr;
    }

    ColliderEntry* entryOf(const Collider& c) {
        for (ColliderEntry& e : colliders)
            if (e.collider == &c) return &e;
        return nullptr;
    }

    // The nearest registered body on the collider's object or above it.
    RigidBody* ownerOf(const Collider& c, const PhysicsWorld* self) const {
        for (const Object* o = c.object(); o; o = o->parent())
            if (RigidBody* rb = o->get<RigidBody>(); rb && rb->physics_ == self) return rb;
        return nullptr;
    }

    void addToWorld(Actor& a) {
        // Pairs are chosen by the filter callback; groups and masks let every ray and sweep see all.
        dynamics.addRigidBody(a.object.get(), btBroadphaseProxy::DefaultFilter, btBroadphaseProxy::AllFilter);
    }

    void dropActor(std::unique_ptr<Actor>& a) {
        if (!a) return;
        if (a->watched) a->watched->unwatchPose();
        if (a->object) dynamics.removeRigidBody(a->object.get());
        a.reset();
    }

    void dropConstraint(JointEntry& j) {
        if (j.constraint) dynamics.removeConstraint(j.constraint.get());
        j.constraint.reset();
        j.a = j.b = nullptr;
        j.dirty = true;
    }

    void forgetBody(const RigidBody& rb, Actor* actor) {
        for (JointEntry& j : joints)
            if (j.a == actor || j.b == actor) dropConstraint(j);
        for (ColliderEntry& e : colliders) {
            if (e.owner != &rb) continue;
            e.owner = nullptr;
            e.dirty = true;
            if (e.actor) {
                e.actor->body = nullptr;
                e.actor->carrier = nullptr;
            }
        }
        structureDirty = true;
    }

    // ---- Building actors ---------------------------------------------------------------------

    std::unique_ptr<btRigidBody> newObject(float mass, btCollisionShape* shape, const btVector3& inertia,
                                           Actor& a) {
        btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
        auto o = std::make_unique<btRigidBody>(info);
        o->setUserPointer(&a);
        return o;
    }

    void buildColliderActor(ColliderEntry& e) {
        dropActor(e.actor);
        Collider& c = *e.collider;
        auto a = std::make_unique<Actor>();
        a->kind = e.role == ColliderEntry::Role::Trigger ? Actor::Kind::Trigger : Actor::Kind::Solid;
        a->id = c.physicsId_;
        a->collider = &c;
        a->body = e.owner;
        a->carrier = e.owner ? bodyActor(e.owner) : nullptr;
        a->shape = makeShape(c.shape());
        a->scale = c.object()->lossyScale();
        a->object = newObject(0.0f, a->shape.get(), btVector3(0, 0, 0), *a);
        int flags = a->object->getCollisionFlags();
        if (a->trigger()) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        if (a->body) {
            // A trigger riding on a body is moved by us every step, like a kinematic body.
            flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
            a->object->setActivationState(DISABLE_DEACTIVATION);
        }
        a->object->setCollisionFlags(flags);
        a->object->setWorldTransform(toBt(c.worldCenter(), c.worldRotation()));
        a->poseVersion = c.object()->poseVersion();
        if (!a->body) {
            a->watched = c.object();
            a->watched->watchPose();
        }
        addToWorld(*a);
        e.actor = std::move(a);
        e.dirty = false;
    }

    Vector3 partsInertia(const Actor& a, float mass) const {
        if (a.parts.empty()) return Vector3::one() * (kNoShapeInertia * mass);
        float volume = 0.0f;
        for (Collider* c : a.parts)
            volume += c->shape().volume();
        // The inertia tensor about the body origin: each part's own, turned into the body frame and
        // moved out to its centre; Bullet takes the diagonal.
        float t[3][3] = {};
        for (size_t i = 0; i < a.parts.size(); ++i) {
            const ColliderShape s = a.parts[i]->shape();
            const float m =
                volume > 0.0f ? mass * s.volume() / volume : mass / static_cast<float>(a.parts.size());
            const Vector3 own = s.inertia(m);
            const PartPose& pose = a.partPoses[i];
            const Vector3 col[3] = {pose.rotation * Vector3::right(), pose.rotation * Vector3::up(),
                                    pose.rotation * Vector3::forward()};
            const Vector3 r = pose.position;
            for (int row = 0; row < 3; ++row)
                for (int k = 0; k < 3; ++k) {
                    float v = 0.0f;
                    for (int j = 0; j < 3; ++j)
                        v += col[j][row] * own[j] * col[j][k];
                    v += m * ((row == k ? r.sqrLength() : 0.0f) - r[row] * r[k]);
                    t[row][k] += v;
                }
        }
        return {t[0][0], t[1][1], t[2][2]};
    }

    void applyBodySettings(Actor& a) {
        RigidBody& rb = *a.body;
        btRigidBody& o = *a.object;
        if (a.kinematic) {
            o.setMassProps(0.0f, btVector3(0, 0, 0));
        } else {
            const float mass = std::max(rb.mass_, kMinMass);
            rb.inertia_ = partsInertia(a, mass);
            o.setMassProps(mass, toBt(rb.inertia_));
        }
        o.updateInertiaTensor();
        // Bullet scales velocity by (1 - d)^dt each step: d = 1 - e^(-drag) gives e^(-drag·dt).
        o.setDamping(1.0f - std::exp(-std::max(0.0f, rb.linearDrag_)),
                     1.0f - std::exp(-std::max(0.0f, rb.angularDrag_)));
        o.setFlags(o.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        o.setGravity(rb.useGravity_ ? toBt(gravity) : btVector3(0, 0, 0));
        float inner = 0.0f;
        for (size_t i = 0; i < a.parts.size(); ++i) {
            const float r = a.parts[i]->shape().innerRadius();
            inner = i == 0 ? r : std::min(inner, r);
        }
        if (rb.collisionDetection() == CollisionDetection::Continuous && inner > 0.0f) {
            o.setCcdMotionThreshold(inner);
            o.setCcdSweptSphereRadius(kSweptSphereShare * inner);
        } else {
            o.setCcdMotionThreshold(0.0f);
            o.setCcdSweptSphereRadius(0.0f);
        }
        a.settingsVersion = rb.settingsVersion_;
    }

    void buildBody(Actor& a) {
        RigidBody& rb = *a.body;
        Object& obj = *rb.object();
        if (a.object) dynamics.removeRigidBody(a.object.get());

        a.parts.clear();
        a.partPoses.clear();
        for (ColliderEntry& e : colliders) {
            PartPose pose;
            if (e.role == ColliderEntry::Role::Part && e.owner == &rb &&
                relativePose(*e.collider, obj, pose)) {
                a.parts.push_back(e.collider);
                a.partPoses.push_back(pose);
            }
        }
        // The old shapes stay alive until the object holds the new one.
        std::unique_ptr<btCollisionShape> oldShape = std::move(a.shape);
        std::vector<std::unique_ptr<btCollisionShape>> oldChildren = std::move(a.childShapes);
        a.childShapes.clear();
        a.empty = a.parts.empty();
        btCollisionShape* shape = &emptyShape;
        if (a.parts.size() == 1 && a.parts[0]->object() == &obj && a.parts[0]->center() == Vector3::zero()) {
            a.shape = makeShape(a.parts[0]->shape());
            shape = a.shape.get();
        } else if (!a.parts.empty()) {
            auto compound = std::make_unique<btCompoundShape>(true, static_cast<int>(a.parts.size()));
            for (size_t i = 0; i < a.parts.size(); ++i) {
                a.childShapes.push_back(makeShape(a.parts[i]->shape()));
                compound->addChildShape(toBt(a.partPoses[i].position, a.partPoses[i].rotation),
                                        a.childShapes.back().get());
            }
            a.shape = std::move(compound);
            shape = a.shape.get();
        }
        a.kinematic = rb.isKinematic_;
        if (!a.object) {
            a.object =
                newObject(a.kinematic ? 0.0f : std::max(rb.mass_, kMinMass), shape, btVector3(1, 1, 1), a);
        } else {
            a.object->setCollisionShape(shape);
        }
        int flags = a.object->getCollisionFlags() & ~btCollisionObject::CF_KINEMATIC_OBJECT;
        if (a.kinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        a.object->setCollisionFlags(flags);
        // Dynamic bodies never sleep: a resting bird must keep reporting its contact every step.
        a.object->forceActivationState(DISABLE_DEACTIVATION);
        applyBodySettings(a);
        const btTransform pose = toBt(obj.position(), obj.rotation());
        a.object->setWorldTransform(pose);
        a.object->setInterpolationWorldTransform(pose);
        a.poseVersion = obj.poseVersion();
        addToWorld(a);
        a.object->setGravity(rb.useGravity_ ? toBt(gravity) : btVector3(0, 0, 0));
        a.object->setLinearVelocity(a.kinematic ? btVector3(0, 0, 0) : toBt(rb.velocity_));
        a.object->setAngularVelocity(a.kinematic ? btVector3(0, 0, 0) : toBt(rb.angularVelocity_));
        rb.velocityWritten_ = rb.angularVelocityWritten_ = false;
        a.dirty = false;
        for (ColliderEntry& e : colliders)
            if (e.actor && e.owner == &rb) e.actor->carrier = &a;
        oldShape.reset();
        oldChildren.clear();
    }

    // Decides for every collider whether it is part of a body, static scenery or a trigger, and
    // rebuilds what changed.
    void resolve(const PhysicsWorld* self) {
        using Role = ColliderEntry::Role;
        for (ColliderEntry& e : colliders) {
            RigidBody* owner = ownerOf(*e.collider, self);
            const Role want = e.collider->isTrigger() ? Role::Trigger : (owner ? Role::Part : Role::Solid);
            if (want == e.role && owner == e.owner && !e.dirty) continue;
            if (e.role == Role::Part)
                if (Actor* b = bodyActor(e.owner)) b->dirty = true;
            dropActor(e.actor);
            e.role = want;
            e.owner = owner;
            if (want == Role::Part) {
                bodyActor(owner)->dirty = true;
                e.dirty = false;
            } else {
                buildColliderActor(e);
            }
        }
        for (auto& b : bodies)
            if (b->dirty) buildBody(*b);
        structureDirty = false;
        indexStale = true;
    }

    // ---- Each step ---------------------------------------------------------------------------

    void rebuildIndex() {
        staticIndex.clear();
        riders.clear();
        for (size_t i = 0; i < colliders.size(); ++i) {
            const ColliderEntry& e = colliders[i];
            if (!e.actor) continue;
            if (e.actor->body)
                riders.push_back(static_cast<uint32_t>(i));
            else
                staticIndex.emplace_back(e.collider->object(), static_cast<uint32_t>(i));
        }
        std::sort(staticIndex.begin(), staticIndex.end());
        indexStale = false;
    }

    void findMovedColliders() {
        if (indexStale) rebuildIndex();
        moved.clear();
        if (world) world->takeMovedObjects(movedObjects);
        for (const Object* o : movedObjects) {
            auto it =
                std::lower_bound(staticIndex.begin(), staticIndex.end(), std::make_pair(o, uint32_t{0}));
            for (; it != staticIndex.end() && it->first == o; ++it)
                moved.push_back(it->second);
        }
        for (uint32_t r : riders)
            if (colliders[r].collider->object()->poseVersion() != colliders[r].actor->poseVersion)
                moved.push_back(r);
    }

    // Among the moved colliders and the parts of bodies, finds moves that may change which body a
    // collider belongs to (re-parenting) or its size.
    void detectHierarchyChanges(const PhysicsWorld* self) {
        for (uint32_t m : moved) {
            ColliderEntry& e = colliders[m];
            if (!e.actor) continue;
            if (ownerOf(*e.collider, self) != e.owner ||
                e.collider->object()->lossyScale() != e.actor->scale) {
                e.dirty = true;
                structureDirty = true;
            }
        }
        for (auto& b : bodies) {
            if (b->dirty) continue;
            const Object& obj = *b->body->object();
            for (size_t i = 0; i < b->parts.size(); ++i) {
                Collider* c = b->parts[i];
                if (c->object() == &obj) continue;
                PartPose pose;
                if (!relativePose(*c, obj, pose) || ownerOf(*c, self) != b->body) {
                    structureDirty = true;
                } else if (!(pose == b->partPoses[i])) {
                    if (pose.scale != b->partPoses[i].scale) {
                        b->dirty = true;
                        structureDirty = true;
                    } else {
                        // A collider on a child object moved within its body.
                        b->partPoses[i] = pose;
                        static_cast<btCompoundShape*>(b->shape.get())
                            ->updateChildTransform(static_cast<int>(i), toBt(pose.position, pose.rotation),
                                                   true);
                    }
                }
            }
        }
    }

    void applySettingsChanges() {
        for (auto& b : bodies) {
            if (b->dirty || b->settingsVersion == b->body->settingsVersion_) continue;
            if (b->kinematic != b->body->isKinematic_) {
                b->dirty = true;
                structureDirty = true;
            } else {
                applyBodySettings(*b);
            }
        }
    }

    void syncPoses() {
        for (auto& b : bodies) {
            const Object& obj = *b->body->object();
            if (obj.poseVersion() == b->poseVersion) continue;
            // A kinematic body follows its transform; a dynamic one the game moved is teleported.
            const btTransform pose = toBt(obj.position(), obj.rotation());
            b->object->setWorldTransform(pose);
            b->object->setInterpolationWorldTransform(pose);
            b->poseVersion = obj.poseVersion();
        }
        for (uint32_t m : moved) {
            ColliderEntry& e = colliders[m];
            if (!e.actor) continue;
            Actor& a = *e.actor;
            a.object->setWorldTransform(toBt(e.collider->worldCenter(), e.collider->worldRotation()));
            a.poseVersion = e.collider->object()->poseVersion();
            if (!a.body) dynamics.updateSingleAabb(a.object.get());
        }
    }

    void buildJoint(JointEntry& j) {
        Joint& joint = *j.joint;
        Object& obj = *joint.object();
        Actor* a = bodyActor(obj.get<RigidBody>());
        RigidBody* connected = joint.connectedBody();
        Actor* b = connected ? bodyActor(connected) : nullptr;
        if (!a || a->dirty || (connected && (!b || b->dirty)) || a == b) return;

        const bool hinge = joint.kind() == JointKind::Hinge;
        Vector3 x, y, z;
        const Vector3 second = hinge ? Vector3::up() : static_cast<ConeTwistJoint&>(joint).swingAxis();
        frameAxes(joint.axis(), second, x, y, z);
        // A hinge turns about the frame's third axis: put the joint axis there.
        const btMatrix3x3 m = hinge ? basis(y, z, x) : basis(x, y, z);
        const btTransform frameA(m, toBt(Vector3::scale(obj.lossyScale(), joint.anchor())));
        btRigidBody& ra = *a->object;
        // Without a connected body the joint holds to the world where it is now.
        btRigidBody& rb = b ? *b->object : btTypedConstraint::getFixedBody();
        const btTransform frameB = rb.getWorldTransform().inverse() * (ra.getWorldTransform() * frameA);

        std::unique_ptr<btTypedConstraint> c;
        if (hinge) {
            auto& h = static_cast<HingeJoint&>(joint);
            auto made = std::make_unique<btHingeConstraint>(ra, rb, frameA, frameB);
            if (h.useLimits())
                made->setLimit(h.minAngle() * MathUtil::kDegToRad, h.maxAngle() * MathUtil::kDegToRad);
            c = std::move(made);
        } else {
            auto& ct = static_cast<ConeTwistJoint&>(joint);
            auto made = std::make_unique<btConeTwistConstraint>(ra, rb, frameA, frameB);
            // Bullet swings about the frame's z axis for its first span and about y for its second.
            made->setLimit(ct.swingLimit1() * MathUtil::kDegToRad, ct.swingLimit2() * MathUtil::kDegToRad,
                           ct.twistLimit() * MathUtil::kDegToRad);
            c = std::move(made);
        }
        dynamics.addConstraint(c.get(), !joint.enableCollision());
        j.constraint = std::move(c);
        j.a = a;
        j.b = b;
        j.dirty = false;
    }

    // Brings the simulation up to date with the objects (step 1 of the class comment).
    void prepare(const PhysicsWorld* self) {
        findMovedColliders();
        detectHierarchyChanges(self);
        applySettingsChanges();
        // Rebuilt actors start from their object's pose; the others among `moved` are synced below.
        if (structureDirty) resolve(self);
        syncPoses();
        for (JointEntry& j : joints)
            if (j.dirty) buildJoint(j);
    }

    void pushBodies(float dt) {
        for (auto& b : bodies) {
            RigidBody& rb = *b->body;
            btRigidBody& o = *b->object;
            if (b->kinematic) {
                rb.clearPending();
                rb.velocityWritten_ = rb.angularVelocityWritten_ = false;
                b->velocityBefore = b->velocityBeforeLast = Vector3::zero();
                continue;
            }
            if (rb.velocityWritten_) o.setLinearVelocity(toBt(rb.velocity_));
            if (rb.angularVelocityWritten_) o.setAngularVelocity(toBt(rb.angularVelocity_));
            rb.velocityWritten_ = rb.angularVelocityWritten_ = false;
            o.applyCentralImpulse(toBt(rb.impulse_));
            o.applyTorqueImpulse(toBt(rb.angularImpulse_));
            const Vector3 dw = rb.angularVelocityChange_ + rb.angularAcceleration_ * dt;
            if (dw != Vector3::zero()) o.setAngularVelocity(o.getAngularVelocity() + toBt(dw));
            o.applyCentralForce(toBt(rb.force_));
            o.applyTorque(toBt(rb.torque_));
            rb.clearPending();
            const Vector3 v = fromBt(o.getLinearVelocity());
            b->velocityBeforeLast = b->stepped ? b->velocityBefore : v;
            b->velocityBefore = v;
            b->stepped = true;
        }
    }

    void writeBack() {
        bool reorder = writeOrder.size() != bodies.size();
        for (auto& b : bodies) {
            int depth = 0;
            for (const Object* p = b->body->object()->parent(); p; p = p->parent())
                ++depth;
            reorder = reorder || depth != b->depth;
            b->depth = depth;
        }
        if (reorder) {
            writeOrder.clear();
            for (auto& b : bodies)
                writeOrder.push_back(b.get());
            std::sort(writeOrder.begin(), writeOrder.end(), [](const Actor* x, const Actor* y) {
                return std::tie(x->depth, x->id) < std::tie(y->depth, y->id);
            });
        }
        for (Actor* b : writeOrder) {
            if (b->kinematic) continue;
            RigidBody& rb = *b->body;
            Object& obj = *rb.object();
            const btTransform& t = b->object->getWorldTransform();
            obj.setPose(fromBt(t.getOrigin()), fromBt(t.getRotation()));
            b->poseVersion = obj.poseVersion();
            rb.velocity_ = fromBt(b->object->getLinearVelocity());
            rb.angularVelocity_ = fromBt(b->object->getAngularVelocity());
        }
    }

    // ---- Reports -----------------------------------------------------------------------------

    static Collider* colliderAt(const Actor& a, int part) {
        if (a.kind != Actor::Kind::Body) return a.collider;
        if (a.parts.empty()) return nullptr;
        if (a.parts.size() > 1 && part >= 0 && static_cast<size_t>(part) < a.parts.size())
            return a.parts[static_cast<size_t>(part)];
        return a.parts[0];
    }

    // What a cast that stopped at part `part` of `a` reports.
    static RaycastHit hitOf(const Actor& a, int part, const btVector3& point, const btVector3& normal,
                            float distance) {
        RaycastHit hit;
        hit.point = fromBt(point);
        hit.normal = fromBt(normal).normalized();
        hit.distance = distance;
        hit.collider = colliderAt(a, part);
        hit.rigidbody = a.body;
        return hit;
    }

    static Side sideOf(const Actor& a, Collider* c) {
        Side s;
        s.collider = c;
        s.body = a.body;
        s.colliderObject = c ? c->object() : nullptr;
        s.object = a.body ? a.body->object() : s.colliderObject;
        const Actor* moving = a.kind == Actor::Kind::Body ? &a : a.carrier;
        if (moving) {
            s.velocityBefore = moving->velocityBefore;
            s.velocityBeforeLast = moving->velocityBeforeLast;
            s.velocityAfter = moving->body->velocity_;
        }
        return s;
    }

    void addReport(Report::Type type, const Side& to, const Side& other, Collision&& c) {
        c.otherBody_ = other.body;
        c.otherCollider_ = other.collider;
        c.otherObject_ = other.object;
        c.otherVelocity_ = other.velocityAfter;
        c.thisCollider_ = to.collider;
        reports.push_back({type, to.object, to.colliderObject, std::move(c)});
    }

    void reportEnd(const PairState& p) {
        if (p.key.trigger) return;
        addReport(Report::Type::End, p.sides[0], p.sides[1], Collision{});
        addReport(Report::Type::End, p.sides[1], p.sides[0], Collision{});
    }

    // One touching pair: the collisions of both sides, from all its manifolds.
    void reportContact(Report::Type type, const PairState& p, const FoundManifold* first,
                       const FoundManifold* last) {
        std::array<Collision, 2> c;
        float deepest = 0.0f;
        for (const FoundManifold* f = first; f != last; ++f) {
            const btPersistentManifold& m = *dispatcher.getManifoldByIndexInternal(f->index);
            for (int i = 0; i < m.getNumContacts(); ++i) {
                const btManifoldPoint& pt = m.getContactPoint(i);
                // Bullet's normal points from body1 towards body0.
                const Vector3 n = fromBt(pt.m_normalWorldOnB);
                const Vector3 towardsLow = f->lowIsBody0 ? n : -n;
                ContactPoint cp;
                cp.point = fromBt((pt.m_positionWorldOnA + pt.m_positionWorldOnB) * 0.5f);
                cp.separation = pt.getDistance();
                cp.normal = towardsLow;
                c[0].addContact(cp);
                c[0].impulse_ += towardsLow * pt.getAppliedImpulse();
                cp.normal = -towardsLow;
                c[1].addContact(cp);
                c[1].impulse_ -= towardsLow * pt.getAppliedImpulse();
                deepest = std::min(deepest, cp.separation);
            }
        }
        // Contacts are found at the poses the step starts from. A collision that begins with the
        // shapes already overlapping met during the step before, so it carries the velocities that
        // went into that step: the speed a bird reaches a roof with does not depend on where in a
        // step it arrives.
        const bool metLastStep = type == Report::Type::Begin && deepest < 0.0f;
        for (int s = 0; s < 2; ++s) {
            const Side& self = p.sides[s];
            const Side& other = p.sides[1 - s];
            c[s].relativeVelocity_ = metLastStep ? other.velocityBeforeLast - self.velocityBeforeLast
                                                 : other.velocityBefore - self.velocityBefore;
        }
        addReport(type, p.sides[0], p.sides[1], std::move(c[0]));
        addReport(type, p.sides[1], p.sides[0], std::move(c[1]));
    }

    bool touches(const FoundManifold* first, const FoundManifold* last, bool trigger) const {
        for (const FoundManifold* f = first; f != last; ++f) {
            const btPersistentManifold& m = *dispatcher.getManifoldByIndexInternal(f->index);
            for (int i = 0; i < m.getNumContacts(); ++i) {
                const btManifoldPoint& pt = m.getContactPoint(i);
                if (pt.getDistance() <= 0.0f || (!trigger && pt.getAppliedImpulse() > 0.0f)) return true;
            }
        }
        return false;
    }

    // Step 5: which pairs touch now, compared with the last step. A pair begins to touch when
    // its colliders meet or push each other, and keeps touching until the simulation drops its
    // last contact point (beyond the contact margin), so a body resting or sliding does not flicker.
    void gather() {
        found.clear();
        reports.clear();
        nextPairs.clear();
        const int n = dispatcher.getNumManifolds();
        for (int i = 0; i < n; ++i) {
            const btPersistentManifold& m = *dispatcher.getManifoldByIndexInternal(i);
            if (m.getNumContacts() == 0) continue;
            const Actor* a = actorOf(m.getBody0());
            const Actor* b = actorOf(m.getBody1());
            if (!a || !b || !wantsPair(*a, *b)) continue;
            const bool aLow = a->id < b->id;
            found.push_back(
                {{aLow ? a->id : b->id, aLow ? b->id : a->id, a->trigger() || b->trigger()}, i, aLow});
        }
        std::sort(found.begin(), found.end(), [](const FoundManifold& x, const FoundManifold& y) {
            return std::tie(x.key, x.index) < std::tie(y.key, y.index);
        });

        size_t prev = 0;
        for (size_t g = 0; g < found.size();) {
            size_t end = g + 1;
            while (end < found.size() && found[end].key == found[g].key)
                ++end;
            const FoundManifold* first = &found[g];
            const FoundManifold* last = found.data() + end;
            const PairKey key = first->key;
            g = end;

            while (prev < pairs.size() && pairs[prev].key < key)
                reportEnd(pairs[prev++]);
            const bool was = prev < pairs.size() && pairs[prev].key == key;
            if (was) ++prev;
            if (!was && !touches(first, last, key.trigger)) continue;

            const btPersistentManifold& m = *dispatcher.getManifoldByIndexInternal(first->index);
            const Actor& a0 = *actorOf(m.getBody0());
            const Actor& a1 = *actorOf(m.getBody1());
            const Actor& low = first->lowIsBody0 ? a0 : a1;
            const Actor& high = first->lowIsBody0 ? a1 : a0;
            const btManifoldPoint& pt = m.getContactPoint(0);
            const int lowPart = first->lowIsBody0 ? pt.m_index0 : pt.m_index1;
            const int highPart = first->lowIsBody0 ? pt.m_index1 : pt.m_index0;
            PairState state{
                key, {sideOf(low, colliderAt(low, lowPart)), sideOf(high, colliderAt(high, highPart))}};
            nextPairs.push_back(state);
            if (key.trigger) {
                if (!was) {
                    addReport(Report::Type::TriggerEnter, state.sides[0], state.sides[1], Collision{});
                    addReport(Report::Type::TriggerEnter, state.sides[1], state.sides[0], Collision{});
                }
            } else {
                reportContact(was ? Report::Type::Continue : Report::Type::Begin, state, first, last);
            }
        }
        while (prev < pairs.size())
            reportEnd(pairs[prev++]);
        pairs.swap(nextPairs);
    }

    static void deliverTo(Object* o, const Report& r) {
        if (!o || o->isDestroyed()) return;
        // Handlers may add components; those join with the next report.
        const size_t n = o->components().size();
        for (size_t i = 0; i < n; ++i) {
            Component* c = o->components()[i].get();
            if (!c->isActiveAndEnabled()) continue;
            switch (r.type) {
            case Report::Type::Begin:
                c->onCollisionBegin(r.collision);
                break;
            case Report::Type::Continue:
                c->onCollisionContinue(r.collision);
                break;
            case Report::Type::End:
                c->onCollisionEnd(r.collision);
                break;
            case Report::Type::TriggerEnter:
                if (Collider* other = r.collision.otherCollider()) c->onTriggerEnter(*other);
                break;
            }
            if (o->isDestroyed()) return;
        }
    }

    void deliver() {
        delivering = true;
        for (const Report& r : reports) {
            Object* first = r.recipient.get();
            deliverTo(first, r);
            if (Object* second = r.recipient2.get(); second != first) deliverTo(second, r);
        }
        delivering = false;
    }
};

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {}

PhysicsWorld::~PhysicsWorld() = default;

const Vector3& PhysicsWorld::gravity() const {
    return impl_->gravity;
}

void PhysicsWorld::setGravity(const Vector3& g) {
    Impl& m = *impl_;
    if (m.gravity == g) return;
    m.gravity = g;
    m.dynamics.setGravity(toBt(g));
    for (auto& b : m.bodies)
        if (b->object && b->body->useGravity_) b->object->setGravity(toBt(g));
}

std::optional<RaycastHit> PhysicsWorld::raycast(const Vector3& origin, const Vector3& direction,
                                                float maxDistance, CastFilter filter) {
    const Vector3 d = direction.normalized();
    if (d == Vector3::zero() || !(maxDistance > 0.0f)) return std::nullopt;
    const float length = std::min(maxDistance, kMaxRayLength);
    impl_->prepare(this);
    const btVector3 from = toBt(origin), to = toBt(origin + d * length);
    SolidRay ray(from, to, filter);
    impl_->dynamics.rayTest(from, to, ray);
    if (!ray.hasHit()) return std::nullopt;
    return Impl::hitOf(*actorOf(ray.m_collisionObject), ray.part, ray.m_hitPointWorld, ray.m_hitNormalWorld,
                       ray.m_closestHitFraction * length);
}

std::optional<RaycastHit> PhysicsWorld::sphereCast(const Vector3& origin, float radius, const Vector3& direction,
                                                   float maxDistance, CastFilter filter) {
    const Vector3 d = direction.normalized();
    if (d == Vector3::zero() || !(maxDistance > 0.0f) || !(radius > 0.0f)) return std::nullopt;
    const float length = std::min(maxDistance, kMaxRayLength);
    impl_->prepare(this);
    const btVector3 from = toBt(origin), to = toBt(origin + d * length);
    btSphereShape sphere(radius);
    btTransform start, end;
    start.setIdentity();
    start.setOrigin(from);
    end.setIdentity();
    end.setOrigin(to);
    SolidSweep sweep(from, to, filter);
    impl_->dynamics.convexSweepTest(&sphere, start, end, sweep);
    if (!sweep.hasHit()) return std::nullopt;
    return Impl::hitOf(*actorOf(sweep.m_hitCollisionObject), sweep.part, sweep.m_hitPointWorld,
                       sweep.m_hitNormalWorld, sweep.m_closestHitFraction * length);
}

void PhysicsWorld::simulate(World&, float dt) {
    Impl& m = *impl_;
    ZV_ASSERT(!m.delivering, "the physics world was stepped from one of its own collision or trigger handlers");
    if (m.delivering || dt <= 0.0f) return;
    m.prepare(this);
    m.pushBodies(dt);
    m.dynamics.stepSimulation(dt, 0, dt);
    m.writeBack();
    m.gather();
    m.deliver();
}

int PhysicsWorld::bodyCount() const {
    return static_cast<int>(impl_->bodies.size());
}
int PhysicsWorld::colliderCount() const {
    return static_cast<int>(impl_->colliders.size());
}
int PhysicsWorld::jointCount() const {
    return static_cast<int>(std::count_if(impl_->joints.begin(), impl_->joints.end(),
                                          [](const Impl::JointEntry& j) { return j.constraint != nullptr; }));
}

void PhysicsWorld::addBody(RigidBody& body) {
    Impl& m = *impl_;
    if (body.physics_) return;
    body.physics_ = this;
    m.world = &body.world();
    if (body.physicsId_ == 0) body.physicsId_ = m.newId();
    auto a = std::make_unique<Actor>();
    a->kind = Actor::Kind::Body;
    a->id = body.physicsId_;
    a->body = &body;
    m.bodies.push_back(std::move(a));
    m.structureDirty = true;
}

void PhysicsWorld::removeBody(RigidBody& body) {
    Impl& m = *impl_;
    if (body.physics_ != this) return;
    body.physics_ = nullptr;
    auto it = std::find_if(m.bodies.begin(), m.bodies.end(), [&](const auto& a) { return a->body == &body; });
    if (it == m.bodies.end()) return;
    m.forgetBody(body, it->get());
    std::erase(m.writeOrder, it->get());
    m.dropActor(*it);
    m.bodies.erase(it);
}

void PhysicsWorld::addCollider(Collider& collider) {
    Impl& m = *impl_;
    if (collider.physics_) return;
    collider.physics_ = this;
    m.world = &collider.world();
    if (collider.physicsId_ == 0) collider.physicsId_ = m.newId();
    Impl::ColliderEntry e;
    e.collider = &collider;
    m.colliders.push_back(std::move(e));
    m.structureDirty = true;
}

void PhysicsWorld::removeCollider(Collider& collider) {
    Impl& m = *impl_;
    if (collider.physics_ != this) return;
    collider.physics_ = nullptr;
    auto it = std::find_if(m.colliders.begin(), m.colliders.end(),
                           [&](const Impl::ColliderEntry& e) { return e.collider == &collider; });
    if (it == m.colliders.end()) return;
    m.dropActor(it->actor);
    for (auto& b : m.bodies)
        if (std::find(b->parts.begin(), b->parts.end(), &collider) != b->parts.end()) {
            // The compound keeps its shape until the rebuild; the collider must not be named again.
            std::replace(b->parts.begin(), b->parts.end(), &collider, static_cast<Collider*>(nullptr));
            b->dirty = true;
        }
    m.colliders.erase(it);
    m.structureDirty = true;
    m.indexStale = true;
}

void PhysicsWorld::colliderChanged(Collider& collider) {
    if (Impl::ColliderEntry* e = impl_->entryOf(collider)) {
        e->dirty = true;
        if (e->role == Impl::ColliderEntry::Role::Part)
            if (Actor* b = impl_->bodyActor(e->owner)) b->dirty = true;
        impl_->structureDirty = true;
    }
}

void PhysicsWorld::addJoint(Joint& joint) {
    if (joint.physics_) return;
    joint.physics_ = this;
    Impl::JointEntry e;
    e.joint = &joint;
    impl_->joints.push_back(std::move(e));
}

void PhysicsWorld::removeJoint(Joint& joint) {
    Impl& m = *impl_;
    if (joint.physics_ != this) return;
    joint.physics_ = nullptr;
    auto it = std::find_if(m.joints.begin(), m.joints.end(),
                           [&](const Impl::JointEntry& e) { return e.joint == &joint; });
    if (it == m.joints.end()) return;
    m.dropConstraint(*it);
    m.joints.erase(it);
}

void PhysicsWorld::jointChanged(Joint& joint) {
    for (Impl::JointEntry& e : impl_->joints)
        if (e.joint == &joint) impl_->dropConstraint(e);
}

} // namespace engine
