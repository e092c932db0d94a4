/*
 * Turns the contact manifolds of each physics step into begin, continue, end and trigger-enter
 * reports for both sides of a pair. The order is beginStep(), addManifold() for the contacts
 * found, endStep(), then deliver(). endStep() sorts the manifolds by pair and merges them with the
 * pairs that touched last step, which are kept from one step to the next. Handlers run only in
 * deliver(), and asserts keep them from gathering contacts or delivering again while the report
 * list is being walked.
 */
#include "engine/physics/ContactTracker.h"

#include "engine/core/Assert.h"
#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/physics/Collider.h"

#include <algorithm>
#include <tuple>

namespace engine {

// Room for an ordinary step up front; the vectors keep their capacity when cleared, so later steps
// seldom allocate.
ContactTracker::ContactTracker() {
    manifolds_.reserve(64);
    points_.reserve(256);
    pairs_.reserve(64);
    nextPairs_.reserve(64);
    reports_.reserve(64);
}

void ContactTracker::beginStep() {
    ZV_ASSERT(!delivering_, "contacts were gathered while the last step's reports were handed out");
    manifolds_.clear();
    points_.clear();
}

void ContactTracker::addManifold(const PairKey& key, int order, std::span<const Point> points,
                                 const Side& low, const Side& high) {
    ZV_ASSERT(!delivering_, "contacts were gathered while the last step's reports were handed out");
    ZV_ASSERT(key.low < key.high, "a pair's low side has the lower id");
    // A manifold without points does not count as contact, so a pair that has only such manifolds
    // ends in endStep().
    if (points.empty()) return;
    // Stores the index of the first point, not a pointer, because points_ may reallocate as more
    // manifolds arrive. It has to be read before the points are appended.
    manifolds_.push_back(
        {key, order, static_cast<uint32_t>(points_.size()), static_cast<uint32_t>(points.size()), low, high});
    points_.insert(points_.end(), points.begin(), points.end());
}

void ContactTracker::addReport(ReportType type, const Side& to, const Side& other, Collision&& c) {
    c.otherBody_ = other.body;
    c.otherCollider_ = other.collider;
    c.otherObject_ = other.object;
    c.otherVelocity_ = other.velocityAfter;
    c.thisCollider_ = to.collider;
    reports_.push_back({type, to.object, to.colliderObject, std::move(c)});
}

void ContactTracker::reportEnd(const Pair& p) {
    // Triggers report entering only, so their pairs end silently.
    if (p.key.trigger) return;
    // An end report has no contact points and no impulse. The sides are those stored in the last
    // step the pair touched.
    addReport(ReportType::End, p.sides[0], p.sides[1], Collision{});
    addReport(ReportType::End, p.sides[1], p.sides[0], Collision{});
}

// One touching pair: the collisions of both sides, from all its manifolds.
void ContactTracker::reportContact(ReportType type, const Pair& p, const Manifold* first,
                                   const Manifold* last) {
    std::array<Collision, 2> c;
    // Starts at 0, so it turns negative only if some point overlaps: separations 0.01 and -0.02
    // give -0.02.
    float deepest = 0.0f;
    for (const Manifold* m = first; m != last; ++m) {
        for (uint32_t i = 0; i < m->pointCount; ++i) {
            const Point& pt = points_[m->firstPoint + i];
            ContactPoint cp;
            cp.point = pt.position;
            cp.separation = pt.separation;
            cp.normal = pt.normal;
            c[0].addContact(cp);
            // Points arrive with the normal towards side 0, so that side adds the impulse and side
            // 1 gets the mirrored normal and the opposite impulse. The sum includes points that
            // addContact() drops once its array is full.
            c[0].impulse_ += pt.normal * pt.impulse;
            cp.normal = -pt.normal;
            c[1].addContact(cp);
            c[1].impulse_ -= pt.normal * pt.impulse;
            deepest = std::min(deepest, pt.separation);
        }
    }
    // Contacts are found at the poses the step starts from. A collision that begins with the
    // shapes already overlapping met during the step before, so it carries the velocities that
    // went into that step: the speed a bird reaches a roof with does not depend on where in a
    // step it arrives.
    const bool metLastStep = type == ReportType::Begin && deepest < 0.0f;
    for (int s = 0; s < 2; ++s) {
        const Side& self = p.sides[static_cast<size_t>(s)];
        const Side& other = p.sides[static_cast<size_t>(1 - s)];
        c[static_cast<size_t>(s)].relativeVelocity_ = metLastStep
                                                          ? other.velocityBeforeLast - self.velocityBeforeLast
                                                          : other.velocityBefore - self.velocityBefore;
    }
    addReport(type, p.sides[0], p.sides[1], std::move(c[0]));
    addReport(type, p.sides[1], p.sides[0], std::move(c[1]));
}

bool ContactTracker::touches(const Manifold* first, const Manifold* last, bool trigger) const {
    for (const Manifold* m = first; m != last; ++m)
        for (uint32_t i = 0; i < m->pointCount; ++i) {
            const Point& pt = points_[m->firstPoint + i];
            // Overlap counts for both kinds of pair. Solid pairs also count when an impulse was
            // applied across a small gap: separation 0.01 touches with impulse 2, but not with
            // impulse 0.
            if (pt.separation <= 0.0f || (!trigger && pt.impulse > 0.0f)) return true;
        }
    return false;
}

// Which pairs touch now, compared with the last step. A pair begins to touch when its colliders
// meet or push each other, and keeps touching until the simulation drops its last contact point
// (beyond the contact margin), so a body resting or sliding does not flicker.
void ContactTracker::endStep() {
    ZV_ASSERT(!delivering_, "contacts were gathered while the last step's reports were handed out");
    reports_.clear();
    nextPairs_.clear();
    // Puts the manifolds of one pair side by side and the pairs in the same key order as pairs_,
    // which the merge below depends on. The order field fixes the sequence within a pair, and so
    // which contact points come first in a report.
    std::sort(manifolds_.begin(), manifolds_.end(), [](const Manifold& x, const Manifold& y) {
        return std::tie(x.key, x.order) < std::tie(y.key, y.order);
    });

    size_t prev = 0;
    for (size_t g = 0; g < manifolds_.size();) {
        size_t end = g + 1;
        while (end < manifolds_.size() && manifolds_[end].key == manifolds_[g].key)
            ++end;
        const Manifold* first = &manifolds_[g];
        const Manifold* last = manifolds_.data() + end;
        const PairKey key = first->key;
        g = end;

        // Old pairs with a smaller key were not found this step, so they have ended. If A, B, C
        // touched before and B, D have manifolds now, reaching B ends A, and reaching D ends C.
        while (prev < pairs_.size() && pairs_[prev].key < key)
            reportEnd(pairs_[prev++]);
        const bool was = prev < pairs_.size() && pairs_[prev].key == key;
        if (was) ++prev;
        // A new pair that is merely close is not recorded, so it is tested afresh next step and
        // can still begin then. A known pair skips the test.
        if (!was && !touches(first, last, key.trigger)) continue;

        // Stores this step's sides, so a later end report carries the latest data. Pairs are added
        // in key order, which leaves the list sorted for the next step.
        nextPairs_.push_back({key, {first->low, first->high}});
        const Pair& pair = nextPairs_.back();
        if (key.trigger) {
            if (!was) {
                addReport(ReportType::TriggerEnter, pair.sides[0], pair.sides[1], Collision{});
                addReport(ReportType::TriggerEnter, pair.sides[1], pair.sides[0], Collision{});
            }
        } else {
            reportContact(was ? ReportType::Continue : ReportType::Begin, pair, first, last);
        }
    }
    // Old pairs beyond the last current key have ended too. This also ends all of them when the
    // step had no manifolds.
    while (prev < pairs_.size())
        reportEnd(pairs_[prev++]);
    pairs_.swap(nextPairs_);
}

void ContactTracker::deliverTo(Object* o, const Report& r) {
    // An earlier handler may have destroyed the object since the report was made.
    if (!o || o->isDestroyed()) return;
    // Handlers may add components; those join with the next report.
    const size_t n = o->components().size();
    for (size_t i = 0; i < n; ++i) {
        // Looked up by index each time, since a handler that adds components may move the list's
        // storage.
        Component* c = o->components()[i].get();
        if (!c->isActiveAndEnabled()) continue;
        switch (r.type) {
        case ReportType::Begin:
            c->onCollisionBegin(r.collision);
            break;
        case ReportType::Continue:
            c->onCollisionContinue(r.collision);
            break;
        case ReportType::End:
            c->onCollisionEnd(r.collision);
            break;
        case ReportType::TriggerEnter:
            // The other collider may be gone by now, and the handler takes a reference.
            if (Collider* other = r.collision.otherCollider()) c->onTriggerEnter(*other);
            break;
        }
        // A handler may destroy its own object, and the remaining components must then not be
        // called.
        if (o->isDestroyed()) return;
    }
}

void ContactTracker::deliver() {
    ZV_ASSERT(!delivering_, "reports were handed out again from a report's handler");
    delivering_ = true;
    for (const Report& r : reports_) {
        Object* first = r.recipient.get();
        deliverTo(first, r);
        // The collider may sit on an object below its body, and then both hear of the contact;
        // when they are the same object it is told once. The second handle is read after the first
        // delivery, whose handlers may have removed that object.
        if (Object* second = r.recipient2.get(); second != first) deliverTo(second, r);
    }
    delivering_ = false;
}

} // namespace engine
