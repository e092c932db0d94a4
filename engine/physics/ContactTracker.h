#pragma once
// Which pairs of colliders touch, from one simulation step to the next, and the reports that
// follow: a collision begins, continues or ends; a collider enters a trigger. After each step the
// physics world hands over the contact points the simulation found, manifold by manifold; the
// tracker compares the pairs with those of the step before, builds each side's Collision and then
// hands the reports out to the components of the objects involved.
//
// It knows nothing of the simulation library: everything it is given is in the engine's own
// types, so it can be driven with made-up contacts.
//
//     tracker.beginStep();
//     tracker.addManifold(key, 0, points, low, high);   // every manifold with contact points
//     tracker.endStep();                                // the step's reports, in a fixed order
//     tracker.deliver();                                // handed out to the components
//
// Reports come in the order of the pairs' keys (the two sides' physics ids, low first), each
// pair's two reports low side first; ended pairs in the same order. Handlers may change objects,
// components and the physics world's bodies and colliders (those changes reach the simulation
// in its next step), but the reports must not change while they are handed out.
#include "engine/core/Handle.h"
#include "engine/core/Vector3.h"
#include "engine/physics/Collision.h"

#include <array>
#include <compare>
#include <cstdint>
#include <span>
#include <vector>

namespace engine {

class Collider;
class Object;
class RigidBody;

class ContactTracker {
public:
    // One side of a pair, as its reports need it. Kept from step to step, so that a pair whose side
    // has gone can still be reported as ended.
    struct Side {
        Ref<Collider> collider;     // the collider that touched
        Ref<RigidBody> body;        // the body it moves with; empty for static scenery
        Ref<Object> object;         // the body's object, or the collider's for static scenery
        Ref<Object> colliderObject; // the collider's object: receives the reports too
        Vector3 velocityBefore;     // of the body, going into the step (units per second)
        Vector3 velocityBeforeLast; // the same for the step before
        Vector3 velocityAfter;      // after the step
    };
    // A pair by the physics ids of its two sides, the lower first. A trigger pair has a trigger on
    // at least one side.
    struct PairKey {
        uint32_t low = 0;
        uint32_t high = 0;
        bool trigger = false;
        auto operator<=>(const PairKey&) const = default;
    };
    // A contact point as the simulation found it.
    struct Point {
        Vector3 position;        // world, halfway between the two surfaces
        Vector3 normal;          // unit, pointing towards the low side
        float separation = 0.0f; // distance between the surfaces; negative when they overlap
        float impulse = 0.0f;    // the impulse the step's solver gave along the normal
    };
    enum class ReportType { Begin, Continue, End, TriggerEnter };
    struct Report {
        ReportType type = ReportType::Begin;
        Ref<Object> recipient;
        Ref<Object> recipient2; // the collider's object, when it is not `recipient`
        Collision collision;    // seen from the recipients' side; only `other*` for trigger entries
    };

    ContactTracker();

    // Forgets the last step's contact points and reports; the pairs stay for the comparison.
    void beginStep();
    // One manifold of contact points between the two sides of `key`. `order` breaks ties between
    // the manifolds of one pair: the one with the lowest order names the pair's sides (the parts of
    // a compound body that touched). Of a trigger pair's points only the separations count.
    void addManifold(const PairKey& key, int order, std::span<const Point> points, const Side& low,
                     const Side& high);
    // Compares the step's pairs with the last step's and makes the reports. A new pair begins once
    // its surfaces meet (a point at zero separation or less) or the solver pushed them apart; it
    // continues until the simulation has no point left for it.
    void endStep();
    // Hands the step's reports to every enabled component of each recipient, in order. A recipient
    // destroyed by a handler receives nothing more.
    void deliver();
    bool delivering() const { return delivering_; }

    const std::vector<Report>& reports() const { return reports_; }
    // Pairs touching after the last step.
    size_t pairCount() const { return pairs_.size(); }

private:
    struct Manifold {
        PairKey key;
        int order = 0;
        uint32_t firstPoint = 0;
        uint32_t pointCount = 0;
        Side low, high;
    };
    struct Pair {
        PairKey key;
        std::array<Side, 2> sides; // low first
    };

    void addReport(ReportType type, const Side& to, const Side& other, Collision&& c);
    void reportEnd(const Pair& p);
    void reportContact(ReportType type, const Pair& p, const Manifold* first, const Manifold* last);
    bool touches(const Manifold* first, const Manifold* last, bool trigger) const;
    static void deliverTo(Object* o, const Report& r);

    std::vector<Manifold> manifolds_;
    std::vector<Point> points_;
    std::vector<Pair> pairs_, nextPairs_;
    std::vector<Report> reports_;
    bool delivering_ = false;
};

} // namespace engine
