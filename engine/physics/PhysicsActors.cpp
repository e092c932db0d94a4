/*
 * Turns registered bodies and colliders into Bullet collision objects and keeps them up to date.
 * Registration and change calls do little themselves: they queue colliders, mark bodies dirty and
 * raise `structureDirty_`. `resolve` then settles each queued collider's role and owner, builds
 * the separate objects of triggers and scenery, and last rebuilds the dirty bodies from their
 * solid parts. A kinematic switch found by `applySettingsChanges` also waits for `resolve`.
 * Components store their index in the lists here, so removal, which fills a gap with the last
 * entry, has to correct that index.
 */
#include "engine/physics/PhysicsActors.h"

#include "engine/core/Assert.h"
#include "engine/core/Object.h"
#include "engine/physics/BulletConvert.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Finite.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/RigidBody.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <tuple>

namespace engine::bridge {

namespace {

// Bullet's default box margin; thin boxes get a smaller one so the margin never eats the box.
constexpr float kBoxMargin = 0.04f;
// With a thinnest half extent of 0.1 the margin is 0.2 * 0.1 = 0.02; from 0.2 upwards it is the
// full 0.04.
constexpr float kBoxMarginShare = 0.2f;
// A body never weighs less than this (a zero mass would make it static in Bullet).
constexpr float kMinMass = 1e-7f;
// Continuous detection sweeps a sphere this share of the body's thinnest part; motion per step
// beyond that part's inner radius turns it on.
constexpr float kSweptSphereShare = 0.8f;
// Bodies without a solid collider turn like a unit sphere of their mass.
constexpr float kNoShapeInertia = 0.4f;

} // namespace

// Defined here, where Bullet's full types are known, because destroying the actor's owned shapes
// and object needs them complete.
Actor::Actor() = default;
Actor::~Actor() = default;

std::unique_ptr<btCollisionShape> makeShape(const ColliderShape& s) {
    switch (s.kind) {
    case ColliderShape::Kind::Box: {
        auto box = std::make_unique<btBoxShape>(toBt(s.halfExtents));
        const float thinnest = std::min({s.halfExtents.x, s.halfExtents.y, s.halfExtents.z});
        // Bullet counts the margin as part of the box, so the outer size stays `halfExtents`
        // whatever margin is chosen.
        box->setMargin(std::min(kBoxMargin, kBoxMarginShare * thinnest));
        return box;
    }
    case ColliderShape::Kind::Sphere:
        return std::make_unique<btSphereShape>(s.radius);
    case ColliderShape::Kind::Capsule:
        // Bullet's capsule height is the distance between the cap centres, without the caps, hence
        // twice `halfHeight`. Its plain capsule lies along y; x and z have classes of their own.
        if (s.axis == 0) return std::make_unique<btCapsuleShapeX>(s.radius, 2.0f * s.halfHeight);
        if (s.axis == 2) return std::make_unique<btCapsuleShapeZ>(s.radius, 2.0f * s.halfHeight);
        return std::make_unique<btCapsuleShape>(s.radius, 2.0f * s.halfHeight);
    }
    return nullptr;
}

namespace {

// Scenery boxes wider than this are built from tiles no larger than a tile across, units (a
// town's land is kilometres wide; test grounds and town pieces stay whole boxes).
constexpr float kWidestWholeBox = 1000.0f;
// The tile count is rounded up, so tiles come out at this size or smaller: a side of 3000 gives 12
// tiles of 250.
constexpr float kLargestTile = 256.0f;

// A large scenery box as a grid of tiles across its horizontal faces, each a box of its own.
class TiledBox final : public btCompoundShape {
public:
    // `half` is half the size of the whole box. Tiles divide x and z evenly and keep the full
    // height, so together they fill the box without gaps or overlap.
    TiledBox(const btVector3& half, int across, int deep)
        : btCompoundShape(true, across * deep), half_(half) {
        const btVector3 tile(half.x() / btScalar(across), half.y(), half.z() / btScalar(deep));
        const btScalar thinnest = std::min({tile.x(), tile.y(), tile.z()});
        for (int i = 0; i < across; ++i)
            for (int k = 0; k < deep; ++k) {
                auto box = std::make_unique<btBoxShape>(tile);
                box->setMargin(std::min(btScalar(kBoxMargin), btScalar(kBoxMarginShare) * thinnest));
                btTransform at;
                at.setIdentity();
                // Centres lie at odd multiples of the tile's half size from the low edge. For a
                // half size of 600 and 5 tiles, the tile's half size is 120 and the centres are
                // -480, -240, 0, 240 and 480.
                at.setOrigin({-half.x() + btScalar(2 * i + 1) * tile.x(), 0,
                              -half.z() + btScalar(2 * k + 1) * tile.z()});
                // The compound stores only the pointer; `tiles_` owns the box and keeps it alive
                // as long as the compound.
                addChildShape(at, box.get());
                tiles_.push_back(std::move(box));
            }
    }
    // The size of the undivided box, from which `sceneryBox` lets casts treat the tiles as one
    // solid without inner edges.
    const btVector3& half() const { return half_; }

private:
    btVector3 half_;
    std::vector<std::unique_ptr<btBoxShape>> tiles_;
};

} // namespace

// For solids and triggers that move with no body. Only width and depth decide: a box exactly 1000
// wide stays whole, while one of 1200 by 100 becomes 5 by 1 tiles.
std::unique_ptr<btCollisionShape> makeSceneryShape(const ColliderShape& s) {
    if (s.kind != ColliderShape::Kind::Box ||
        2.0f * std::max(s.halfExtents.x, s.halfExtents.z) <= kWidestWholeBox)
        return makeShape(s);
    const int across = static_cast<int>(std::ceil(2.0f * s.halfExtents.x / kLargestTile));
    const int deep = static_cast<int>(std::ceil(2.0f * s.halfExtents.z / kLargestTile));
    if (across <= 1 && deep <= 1) return makeShape(s);
    // A side of zero length rounds to 0 tiles; the lower limit of 1 keeps the grid from being
    // empty and the tile size from dividing by zero.
    return std::make_unique<TiledBox>(toBt(s.halfExtents), std::max(across, 1), std::max(deep, 1));
}

// Judges by the shape alone, so a body whose single part is a box passes too. `halfExtents` is
// written only when the answer is true.
bool sceneryBox(const btCollisionShape& shape, btVector3& halfExtents) {
    if (shape.getShapeType() == BOX_SHAPE_PROXYTYPE) {
        halfExtents = static_cast<const btBoxShape&>(shape).getHalfExtentsWithMargin();
        return true;
    }
    // The shape type can't tell a tiled box from a body's ordinary compound, as both are
    // compounds; the cast can.
    if (const auto* tiled = dynamic_cast<const TiledBox*>(&shape)) {
        halfExtents = tiled->half();
        return true;
    }
    return false;
}

// Carries the collider's centre and rotation up the parents until the body's object is reached.
// The body's own position and rotation are left out, but its world scale is applied at the end: a
// child at local (1, 0, 0) under a body scaled by 2 ends at (2, 0, 0).
bool relativePose(const Collider& c, const Object& bodyObject, PartPose& out) {
    Vector3 p = c.center();
    Quaternion q = Quaternion::identity();
    const Object* o = c.object();
    for (; o && o != &bodyObject; o = o->parent()) {
        p = o->localPosition() + o->localRotation() * Vector3::scale(o->localScale(), p);
        q = o->localRotation() * q;
    }
    // The walk ran past the root, so the collider isn't on or below this body; `out` stays
    // untouched.
    if (o != &bodyObject) return false;
    out.position = Vector3::scale(bodyObject.lossyScale(), p);
    out.rotation = q;
    out.scale = c.object()->lossyScale();
    return true;
}

PhysicsActors::PhysicsActors(btDiscreteDynamicsWorld& dynamics, const PhysicsWorld& owner)
    : dynamics_(dynamics), owner_(owner), emptyShape_(std::make_unique<btEmptyShape>()),
      gravity_(PhysicsWorld::kDefaultGravity) {
    dynamics_.setGravity(toBt(gravity_));
    queue_.reserve(64);
}

// Dropping an actor calls into the dynamics world and the watched object, so both must still be
// alive here.
PhysicsActors::~PhysicsActors() {
    for (ColliderEntry& e : colliders_)
        dropActor(e.actor);
    for (auto& b : bodies_)
        dropActor(b);
}

// ---- Registration ----------------------------------------------------------------------------

void PhysicsActors::addBody(RigidBody& body) {
    // Zero means no id yet. An id is given once and kept through later registrations; bodies and
    // colliders draw from the same counter, so their ids don't collide.
    if (body.physicsId_ == 0) body.physicsId_ = nextId_++;
    auto a = std::make_unique<Actor>();
    a->kind = Actor::Kind::Body;
    a->id = body.physicsId_;
    a->body = &body;
    body.physicsSlot_ = static_cast<uint32_t>(bodies_.size());
    bodies_.push_back(std::move(a));
    // Colliders already registered on its object or below may move with it from now on.
    std::vector<Collider*> below;
    body.object()->getAllInChildren(below, true);
    for (Collider* c : below)
        if (ColliderEntry* e = registeredEntry(*c)) enqueue(*e);
    // Queuing a collider raises this too, but a body with no registered colliders below it queues
    // none.
    structureDirty_ = true;
    ++bodiesVersion_;
}

// Joints on the body must be gone before this call. The members are detached while the actor still
// exists, since the list being walked belongs to it.
void PhysicsActors::removeBody(RigidBody& body) {
    const uint32_t slot = body.physicsSlot_;
    Actor& a = *bodies_[slot];
    ZV_ASSERT(a.joints.empty(), "a body left the simulation with joints still built on it");
    // Its colliders look for the body they move with now, if any.
    for (Collider* c : a.members) {
        ColliderEntry& e = *entryOf(*c);
        // Cleared now so that `resolve` doesn't look up a body that has left.
        e.owner = nullptr;
        if (e.actor) {
            e.actor->body = nullptr;
            e.actor->carrier = nullptr;
        }
        enqueue(e);
        // A trigger that finds no new body has the same role and owner as its entry, and `resolve`
        // would skip it. The flag forces a rebuild, which turns its kinematic object into a static
        // one.
        e.dirty = true;
    }
    a.members.clear();
    a.riders.clear();
    dropActor(bodies_[slot]);
    // The last body moves into the gap and learns its new slot: removing slot 0 of three puts the
    // body from slot 2 there. When the last one leaves, nothing moves.
    if (slot + 1 != bodies_.size()) {
        bodies_[slot] = std::move(bodies_.back());
        bodies_[slot]->body->physicsSlot_ = slot;
    }
    bodies_.pop_back();
    structureDirty_ = true;
    ++bodiesVersion_;
}

// Only makes the entry and queues it. Role, owner and collision object are settled in `resolve`.
void PhysicsActors::addCollider(Collider& collider) {
    if (collider.physicsId_ == 0) collider.physicsId_ = nextId_++;
    collider.physicsSlot_ = static_cast<uint32_t>(colliders_.size());
    colliders_.emplace_back();
    ColliderEntry& e = colliders_.back();
    e.collider = &collider;
    enqueue(e);
}

void PhysicsActors::removeCollider(Collider& collider) {
    const uint32_t slot = collider.physicsSlot_;
    ColliderEntry& e = colliders_[slot];
    // The place is blanked, not erased, because other entries remember their positions in the
    // queue; `resolve` skips blanks.
    if (e.queued >= 0) queue_[static_cast<size_t>(e.queued)] = nullptr;
    dropColliderActor(e);
    if (Actor* b = bodyActor(e.owner)) {
        std::erase(b->members, &collider);
        // `parts` lists what the body was last built from. A trigger, or a part not built in yet,
        // isn't in it, and then the body needs no rebuild.
        if (std::find(b->parts.begin(), b->parts.end(), &collider) != b->parts.end()) {
            // The compound keeps its shape until the rebuild; the collider must not be named again.
            std::replace(b->parts.begin(), b->parts.end(), &collider, static_cast<Collider*>(nullptr));
            b->dirty = true;
            structureDirty_ = true;
        }
    }
    if (slot + 1 != colliders_.size()) {
        colliders_[slot] = std::move(colliders_.back());
        colliders_[slot].collider->physicsSlot_ = slot;
    }
    colliders_.pop_back();
}

// The collider must be registered. The dirty flag makes `resolve` rebuild even though role and
// owner may be unchanged.
void PhysicsActors::colliderChanged(Collider& collider) {
    ColliderEntry& e = *entryOf(collider);
    e.dirty = true;
    if (e.role == ColliderEntry::Role::Part)
        if (Actor* b = bodyActor(e.owner)) b->dirty = true;
    enqueue(e);
}

void PhysicsActors::requeue(ColliderEntry& e) {
    e.dirty = true;
    enqueue(e);
}

// `queued` is the entry's position in the queue, or negative when it isn't there, so several
// changes before one `resolve` queue the collider once.
void PhysicsActors::enqueue(ColliderEntry& e) {
    if (e.queued < 0) {
        e.queued = static_cast<int32_t>(queue_.size());
        queue_.push_back(e.collider);
    }
    structureDirty_ = true;
}

// The nearest body wins, starting at the collider's own object. Bodies not registered with this
// world are passed over, so a collider below a disabled one goes to the next body above.
RigidBody* PhysicsActors::ownerOf(const Collider& c) const {
    for (const Object* o = c.object(); o; o = o->parent())
        if (RigidBody* rb = o->get<RigidBody>(); rb && rb->physics_ == &owner_) return rb;
    return nullptr;
}

// Keeps `owner` and the bodies' `members` lists in agreement. Triggers are members as well as
// solid parts; `buildBody` sorts them out.
void PhysicsActors::setOwner(ColliderEntry& e, RigidBody* owner) {
    if (e.owner == owner) return;
    if (Actor* old = bodyActor(e.owner)) std::erase(old->members, e.collider);
    e.owner = owner;
    if (Actor* now = bodyActor(owner)) now->members.push_back(e.collider);
}

// ---- Building collision objects --------------------------------------------------------------

void PhysicsActors::addToWorld(Actor& a) {
    // Pairs are chosen by the filter callback; groups and masks let every ray and sweep see all.
    const int group = btBroadphaseProxy::DefaultFilter, mask = btBroadphaseProxy::AllFilter;
    btRigidBody& o = *a.object;
    // Remembered because `removeFromWorld` must undo the same path. It can't be worked out again
    // then: `removeBody` clears the actor's body while the object is still in the world's list.
    a.scenery = a.kind != Actor::Kind::Body && !a.body;
    if (!a.scenery) {
        dynamics_.addRigidBody(&o, group, mask);
        return;
    }
    // Static scenery (and static triggers) only in the broadphase, as the world would enter a
    // static body there, but not in its list of objects: Bullet walks that list several times a
    // step (islands, kinematic states, bounds), and a town's hundreds of fixed boxes have nothing
    // to do in those walks. Pairs, contacts, rays and sweeps all find them through the broadphase.
    o.setActivationState(ISLAND_SLEEPING);
    // Bullet refreshes bounds by walking its object list, which this object isn't in, so the
    // bounds given here hold until the proxy is updated directly or made anew.
    btVector3 lo, hi;
    o.getCollisionShape()->getAabb(o.getWorldTransform(), lo, hi);
    o.setBroadphaseHandle(dynamics_.getBroadphase()->createProxy(
        lo, hi, o.getCollisionShape()->getShapeType(), &o, group, mask, dynamics_.getDispatcher()));
}

void PhysicsActors::removeFromWorld(Actor& a) {
    btRigidBody& o = *a.object;
    if (!a.scenery) {
        dynamics_.removeRigidBody(&o);
        return;
    }
    if (btBroadphaseProxy* proxy = o.getBroadphaseHandle()) {
        btBroadphaseInterface& broadphase = *dynamics_.getBroadphase();
        // Cached pairs refer to the proxy and must go before it is destroyed.
        broadphase.getOverlappingPairCache()->cleanProxyFromPairs(proxy, dynamics_.getDispatcher());
        broadphase.destroyProxy(proxy, dynamics_.getDispatcher());
        o.setBroadphaseHandle(nullptr);
    }
    a.scenery = false;
}

// Does nothing for an empty pointer. Bullet holds plain pointers to the object, so it leaves the
// world before it is freed.
void PhysicsActors::dropActor(std::unique_ptr<Actor>& a) {
    if (!a) return;
    if (a->watched) a->watched->unwatchPose();
    if (a->object) removeFromWorld(*a);
    a.reset();
}

// Goes by the body the actor was built with, since that body's `riders` list holds the collider.
void PhysicsActors::dropColliderActor(ColliderEntry& e) {
    if (e.actor)
        if (Actor* carrier = bodyActor(e.actor->body)) std::erase(carrier->riders, e.collider);
    dropActor(e.actor);
}

std::unique_ptr<btRigidBody> PhysicsActors::newObject(float mass, btCollisionShape* shape,
                                                      const btVector3& inertia, Actor& a) {
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
    auto o = std::make_unique<btRigidBody>(info);
    // The way back from a Bullet object to its actor, read by `actorOf`. The actor must keep its
    // address, which holding it by unique_ptr ensures.
    o->setUserPointer(&a);
    return o;
}

// Builds the separate object of a trigger or of a solid without a body; mass 0 makes it static.
// Any earlier object is dropped first.
void PhysicsActors::buildColliderActor(ColliderEntry& e) {
    dropColliderActor(e);
    Collider& c = *e.collider;
    auto a = std::make_unique<Actor>();
    a->kind = e.role == ColliderEntry::Role::Trigger ? Actor::Kind::Trigger : Actor::Kind::Solid;
    a->id = c.physicsId_;
    a->collider = &c;
    a->body = e.owner;
    a->carrier = bodyActor(e.owner);
    // Only objects that stay put may be tiled; a trigger riding on a body gets a plain shape.
    a->shape = a->body ? makeShape(c.shape()) : makeSceneryShape(c.shape());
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
    // Set before `addToWorld`, which computes the scenery's broadphase bounds from this pose.
    a->object->setWorldTransform(toBt(c.worldCenter(), c.worldRotation()));
    a->poseVersion = c.object()->poseVersion();
    if (!a->body) {
        // Paired with the unwatch in `dropActor`. A trigger on a body isn't watched, as it is
        // moved each step anyway.
        a->watched = c.object();
        a->watched->watchPose();
    }
    addToWorld(*a);
    if (a->carrier) a->carrier->riders.push_back(&c);
    e.actor = std::move(a);
    e.dirty = false;
}

// Shares the mass out by volume: parts of volume 1 and 3 in a body of mass 8 weigh 2 and 6. If the
// volumes add up to nothing, the shares are equal. `parts` and `partPoses` must match index by
// index.
Vector3 PhysicsActors::partsInertia(const Actor& a, float mass) const {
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
        // The part's own axes seen in the body's frame; the sum below turns its principal moments
        // into that frame.
        const Vector3 col[3] = {pose.rotation * Vector3::right(), pose.rotation * Vector3::up(),
                                pose.rotation * Vector3::forward()};
        const Vector3 r = pose.position;
        for (int row = 0; row < 3; ++row)
            for (int k = 0; k < 3; ++k) {
                float v = 0.0f;
                for (int j = 0; j < 3; ++j)
                    v += col[j][row] * own[j] * col[j][k];
                // The parallel axis term: a mass of 2 at (3, 0, 0) adds nothing about x and 2 * 9
                // = 18 about y and z.
                v += m * ((row == k ? r.sqrLength() : 0.0f) - r[row] * r[k]);
                t[row][k] += v;
            }
    }
    return {t[0][0], t[1][1], t[2][2]};
}

// Used by `buildBody` and, for changes that need no new shape, by `applySettingsChanges`. It reads
// the shape of each entry in `parts`, so none may be null.
void PhysicsActors::applyBodySettings(Actor& a) {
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
    // Without this flag Bullet would give the body the world's gravity when it is added,
    // overriding `useGravity_`.
    o.setFlags(o.getFlags() | BT_DISABLE_WORLD_GRAVITY);
    o.setGravity(rb.useGravity_ ? toBt(gravity_) : btVector3(0, 0, 0));
    float inner = 0.0f;
    for (size_t i = 0; i < a.parts.size(); ++i) {
        const float r = a.parts[i]->shape().innerRadius();
        inner = i == 0 ? r : std::min(inner, r);
    }
    if (rb.collisionDetection() == CollisionDetection::Continuous && inner > 0.0f) {
        // With a smallest inner radius of 0.5, a body moving more than 0.5 in one step is swept as
        // a sphere of radius 0.4. A threshold of 0, as below, turns the sweep off.
        o.setCcdMotionThreshold(inner);
        o.setCcdSweptSphereRadius(kSweptSphereShare * inner);
    } else {
        o.setCcdMotionThreshold(0.0f);
        o.setCcdSweptSphereRadius(0.0f);
    }
    a.settingsVersion = rb.settingsVersion_;
}

// Builds the body's object, or refits the existing one, from its present members. The object
// leaves the world first and returns once shape, flags, settings and pose are set, so no cached
// pair outlives the shape it was made for.
void PhysicsActors::buildBody(Actor& a) {
    RigidBody& rb = *a.body;
    Object& obj = *rb.object();
    ZV_ASSERT(isFinitePose(obj.position(), obj.rotation()),
              "a rigid body's object was given a non-finite position or rotation");
    if (a.object) removeFromWorld(a);

    // The solid colliders moving with it, in the order they first joined the world.
    struct Part {
        uint32_t id;
        Collider* collider;
        PartPose pose;
    };
    std::vector<Part> found;
    for (Collider* c : a.members) {
        PartPose pose;
        if (entryOf(*c)->role == ColliderEntry::Role::Part && relativePose(*c, obj, pose))
            found.push_back({c->physicsId_, c, pose});
    }
    // Members change order as colliders come and go; sorting by id gives the same set of parts the
    // same order. The index in `parts` is also the child's index in the compound.
    std::sort(found.begin(), found.end(), [](const Part& x, const Part& y) { return x.id < y.id; });
    a.parts.clear();
    a.partPoses.clear();
    for (const Part& p : found) {
        a.parts.push_back(p.collider);
        a.partPoses.push_back(p.pose);
    }
    // The old shapes stay alive until the object holds the new one.
    std::unique_ptr<btCollisionShape> oldShape = std::move(a.shape);
    std::vector<std::unique_ptr<btCollisionShape>> oldChildren = std::move(a.childShapes);
    a.childShapes.clear();
    a.empty = a.parts.empty();
    btCollisionShape* shape = emptyShape_.get();
    // A lone collider centred on the body's own object needs no offset or turn, so its shape
    // serves directly. Other parts go into a compound, which can place them.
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
        // The inertia here is a placeholder; `applyBodySettings` sets the real one below.
        a.object = newObject(a.kinematic ? 0.0f : std::max(rb.mass_, kMinMass), shape, btVector3(1, 1, 1), a);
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
    // Bullet works out a kinematic object's velocity from the difference between this pose and the
    // current one; a stale value would count as a sudden jump.
    a.object->setInterpolationWorldTransform(pose);
    a.poseVersion = obj.poseVersion();
    addToWorld(a);
    a.object->setGravity(rb.useGravity_ ? toBt(gravity_) : btVector3(0, 0, 0));
    // Velocities come from the component, so a rebuild doesn't stop a moving body. A kinematic one
    // starts at rest.
    a.object->setLinearVelocity(a.kinematic ? btVector3(0, 0, 0) : toBt(rb.velocity_));
    a.object->setAngularVelocity(a.kinematic ? btVector3(0, 0, 0) : toBt(rb.angularVelocity_));
    rb.velocityWritten_ = rb.angularVelocityWritten_ = false;
    a.dirty = false;
    for (Collider* c : a.riders)
        entryOf(*c)->actor->carrier = &a;
    oldShape.reset();
    oldChildren.clear();
}

// Colliders come first and bodies second, so a body that gains or loses several parts is rebuilt
// once, with its final members.
void PhysicsActors::resolve() {
    using Role = ColliderEntry::Role;
    for (Collider* c : queue_) {
        if (!c) continue;
        ColliderEntry& e = colliders_[c->physicsSlot_];
        e.queued = -1;
        RigidBody* owner = ownerOf(*c);
        // A trigger gets its own object even under a body; a solid does so only when it has no
        // body.
        const Role want = c->isTrigger() ? Role::Trigger : (owner ? Role::Part : Role::Solid);
        if (want == e.role && owner == e.owner && !e.dirty) continue;
        // The body that loses or changes a part is marked while `e.owner` still names it;
        // `setOwner` overwrites that below.
        if (e.role == Role::Part)
            if (Actor* b = bodyActor(e.owner)) b->dirty = true;
        dropColliderActor(e);
        setOwner(e, owner);
        e.role = want;
        if (want == Role::Part) {
            bodyActor(owner)->dirty = true;
            e.dirty = false;
        } else {
            buildColliderActor(e);
        }
    }
    queue_.clear();
    for (auto& b : bodies_)
        if (b->dirty) buildBody(*b);
    structureDirty_ = false;
}

void PhysicsActors::applySettingsChanges() {
    for (auto& b : bodies_) {
        // A dirty body is left to `buildBody`, which applies the settings itself. Its `parts` may
        // also hold a null left by `removeCollider`, which `applyBodySettings` couldn't read.
        if (b->dirty || b->settingsVersion == b->body->settingsVersion_) continue;
        // Switching between kinematic and dynamic changes the object's flags and how its
        // velocities are set, so it takes a full rebuild.
        if (b->kinematic != b->body->isKinematic_) {
            b->dirty = true;
            structureDirty_ = true;
        } else {
            applyBodySettings(*b);
        }
    }
}

// Bodies ignore the world's gravity because of their flag, so each one that uses gravity is given
// the new value here. Those without an object yet read `gravity_` when built.
void PhysicsActors::setGravity(const Vector3& g) {
    gravity_ = g;
    dynamics_.setGravity(toBt(g));
    for (auto& b : bodies_)
        if (b->object && b->body->useGravity_) b->object->setGravity(toBt(g));
}

} // namespace engine::bridge
