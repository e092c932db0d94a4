// The contact tracker on its own, fed with made-up contact points instead of a simulation: when a
// pair begins, continues and ends, what each side's report holds, the order of the reports, and
// who receives them. No physics world is made here (each test checks that).
#include "engine/core/World.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/ContactTracker.h"
#include "engine/physics/PhysicsWorld.h"
#include "tests/support/CaseName.h"
#include "tests/support/ContactRecorder.h"
#include "tests/support/VectorAsserts.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using engine::Collider;
using engine::ContactTracker;
using engine::Object;
using engine::Vector3;
using testsupport::ContactRecorder;
using Kind = ContactRecorder::Kind;
using Key = ContactTracker::PairKey;
using Point = ContactTracker::Point;

namespace {

// Objects from thing() carry recorders, step() takes the tracker through one whole step, and a
// test then reads what the recorders or tracker.reports() hold. tracker is declared after world
// and so is destroyed first, while the world still exists.
class TrackerTest : public testing::Test {
protected:
    engine::World world;
    ContactTracker tracker;

    // An object with a contact recorder and a box collider that stays disabled, so that it never
    // joins a physics world.
    Object* thing(const std::string& name, Object* parent = nullptr) {
        Object* o = world.create(name, parent);
        auto box = std::make_unique<engine::BoxCollider>();
        // This has to come before addComponent: a collider attached while enabled could bring up
        // the PhysicsWorld that TearDown checks for.
        box->setEnabled(false);
        o->addComponent(std::move(box));
        o->add<ContactRecorder>();
        return o;
    }
    // Dereferences the lookup directly, so o must already have a recorder, as everything from
    // thing() does.
    static ContactRecorder& log(Object* o) { return *o->get<ContactRecorder>(); }

    // Describes a body whose collider sits on its own object. For a collider on a child, tests
    // overwrite collider and colliderObject afterwards and leave object naming the body.
    // Velocities left out are zero, so that side stands still.
    static ContactTracker::Side side(Object* o, const Vector3& before = {}, const Vector3& beforeLast = {},
                                     const Vector3& after = {}) {
        ContactTracker::Side s;
        s.collider = o->get<Collider>();
        s.object = o;
        s.colliderObject = o;
        s.velocityBefore = before;
        s.velocityBeforeLast = beforeLast;
        s.velocityAfter = after;
        return s;
    }

    // The normal is written as the low side sees it; the high side's report shows it negated. A
    // positive separation is a gap, a negative one an overlap.
    static Point point(float separation, float impulse = 0.0f, const Vector3& normal = Vector3::up()) {
        return {Vector3::zero(), normal, separation, impulse};
    }

    // One step with the given manifolds, then its reports handed out.
    struct Manifold {
        // Manifolds with equal keys in the same step belong to one pair and are reported together.
        Key key;
        int order;
        std::vector<Point> points;
        ContactTracker::Side low, high;
    };
    // An empty list is still a full step: nothing is added between beginStep and endStep, and that
    // absence is what ends a pair from the step before.
    void step(const std::vector<Manifold>& manifolds) {
        tracker.beginStep();
        for (const Manifold& m : manifolds)
            tracker.addManifold(m.key, m.order, m.points, m.low, m.high);
        tracker.endStep();
        // Handlers run inside this call, so the recorders are filled when step() returns. The
        // ordering test reads reports() after that, so the list has to outlast the delivery.
        tracker.deliver();
    }

    void TearDown() override {
        EXPECT_EQ(world.findSystem<engine::PhysicsWorld>(), nullptr) << "the tracker needs no simulation";
    }
};

// ---- Begin, continue, end ------------------------------------------------------------------------

// A pair over several steps: each step either has one contact point (separation, impulse) or none;
// `expected` is what both sides receive in that step ("" for nothing).
struct StepPoint {
    float separation;
    float impulse;
};
// steps and expected run in parallel and need the same length, since the test reads expected[i]
// for each step i.
struct Sequence {
    const char* what;
    bool trigger;
    std::vector<std::optional<StepPoint>> steps;
    std::vector<std::string> expected;
};

void PrintTo(const Sequence& s, std::ostream* os) {
    *os << s.what;
}

std::string kindName(Kind k) {
    switch (k) {
    case Kind::Begin:
        return "begin";
    case Kind::Continue:
        return "continue";
    case Kind::End:
        return "end";
    case Kind::TriggerEnter:
        return "enter";
    }
    return "?";
}

class TrackerSequence : public TrackerTest, public testing::WithParamInterface<Sequence> {};

TEST_P(TrackerSequence, reports_follow_the_pair_from_step_to_step) {
    const Sequence& s = GetParam();
    Object* low = thing("Low");
    Object* high = thing("High");
    for (size_t i = 0; i < s.steps.size(); ++i) {
        // Emptied before each step, so the comparison below covers this step alone and a leftover
        // begin cannot pass for a new one.
        log(low).clear();
        log(high).clear();
        std::vector<Manifold> manifolds;
        if (s.steps[i])
            manifolds.push_back({{1, 2, s.trigger},
                                 0,
                                 {point(s.steps[i]->separation, s.steps[i]->impulse)},
                                 side(low),
                                 side(high)});
        step(manifolds);
        for (Object* o : {low, high}) {
            // Kinds are joined with commas, so a report delivered twice would read "begin,begin"
            // and fail.
            std::string got;
            for (const auto& e : log(o).events)
                got += (got.empty() ? "" : ",") + kindName(e.kind);
            EXPECT_EQ(got, s.expected[i]) << o->name() << " in step " << i;
        }
    }
}

// A solid pair begins at an overlap or at an impulse, and from then on a manifold is enough to
// keep it going. In the first case a gap of 0.01 without impulse gives nothing, -0.002 gives a
// begin, the same 0.01 gap now gives a continue, and the first step without a manifold gives the
// end. Triggers go by overlap alone and report just the entry: a gap of 0.01 stays silent even
// with an impulse of 1.
INSTANTIATE_TEST_SUITE_P(
    Pairs, TrackerSequence,
    testing::Values(
        Sequence{
            "meets, rests in the margin, parts",
            false,
            {StepPoint{0.01f, 0}, StepPoint{-0.002f, 0.1f}, StepPoint{0.01f, 0}, std::nullopt, std::nullopt},
            {"", "begin", "continue", "end", ""}},
        Sequence{"pushed apart before the surfaces meet",
                 false,
                 {StepPoint{0.005f, 0.3f}, std::nullopt},
                 {"begin", "end"}},
        Sequence{"passes within the margin and never touches",
                 false,
                 {StepPoint{0.01f, 0}, StepPoint{0.02f, 0}, std::nullopt},
                 {"", "", ""}},
        Sequence{"enters a trigger once and again after leaving",
                 true,
                 {StepPoint{-0.1f, 0}, StepPoint{-0.1f, 0}, std::nullopt, StepPoint{-0.1f, 0}},
                 {"enter", "", "", "enter"}},
        Sequence{"a trigger is not entered by an impulse alone", true, {StepPoint{0.01f, 1.0f}}, {""}}),
    [](const testing::TestParamInfo<Sequence>& i) { return testsupport::caseName(i.param.what); });

// ---- What a report holds ---------------------------------------------------------------------

TEST_F(TrackerTest, each_side_sees_the_contacts_of_all_manifolds_from_its_own_side) {
    Object* low = thing("Low");
    Object* high = thing("High");
    Object* wing = thing("Wing", high);
    const ContactTracker::Side lowSide = side(low, {0, -2, 0}, {}, {0, -1, 0});
    const ContactTracker::Side highSide = side(high, {}, {}, {4, 0, 0});
    // High remains the body here; only the collider and its object change to the wing. Were this
    // side picked, the wing would receive a begin as well.
    ContactTracker::Side wingSide = highSide;
    wingSide.collider = wing->get<Collider>();
    wingSide.colliderObject = wing;
    // The manifold with the lowest order names the sides, whatever order they come in.
    step({{{1, 2, false}, 3, {point(-0.01f, 0.5f)}, lowSide, wingSide},
          {{1, 2, false}, 1, {point(-0.02f, 0.25f), point(0.0f, 0.25f)}, lowSide, highSide}});

    ASSERT_EQ(log(low).count(Kind::Begin), 1);
    ASSERT_EQ(log(high).count(Kind::Begin), 1);
    // The wing's manifold comes first in the list but has order 3 against 1, so a tracker that
    // took the first arrival would fail here.
    EXPECT_EQ(log(wing).count(Kind::Begin), 0) << "the wing's manifold did not name the side";
    const engine::Collision& seenByLow = log(low).events[0].collision;
    const engine::Collision& seenByHigh = log(high).events[0].collision;
    EXPECT_EQ(seenByLow.contactCount(), 3);
    EXPECT_EQ(seenByHigh.contactCount(), 3);
    for (int i = 0; i < 3; ++i) {
        testsupport::expectNear(seenByLow.contact(i).normal, Vector3::up(), 0.0f);
        testsupport::expectNear(seenByHigh.contact(i).normal, -Vector3::up(), 0.0f);
    }
    // The three impulses act along the up normal and sum to 0.5 + 0.25 + 0.25 = 1 for the low
    // side; the high side gets the opposite.
    testsupport::expectNear(seenByLow.impulse(), Vector3(0, 1, 0), 1e-6f);
    testsupport::expectNear(seenByHigh.impulse(), Vector3(0, -1, 0), 1e-6f);
    EXPECT_EQ(seenByLow.otherName(), "High");
    EXPECT_EQ(seenByHigh.otherName(), "Low");
    EXPECT_EQ(seenByLow.otherCollider(), high->get<Collider>());
    EXPECT_EQ(seenByHigh.thisCollider(), high->get<Collider>());
    testsupport::expectNear(seenByLow.otherVelocity(), Vector3(4, 0, 0), 0.0f);
    testsupport::expectNear(seenByHigh.otherVelocity(), Vector3(0, -1, 0), 0.0f);
}

// The relative velocity a collision begins with: from the step before when the shapes already
// overlap as it is found (they met during that step), otherwise from the step it was found in.
struct Impact {
    const char* what;
    std::vector<float> separations; // the pair's one contact point, step by step
    // The other side's velocity minus its own: with high at rest and low falling at 3, low sees 0
    // - (-3) = 3 upwards.
    Vector3 lowSeesLastStep;        // the low side's relative velocity in the last step
};

void PrintTo(const Impact& c, std::ostream* os) {
    *os << c.what;
}

class TrackerImpact : public TrackerTest, public testing::WithParamInterface<Impact> {};

TEST_P(TrackerImpact, relative_velocity_comes_from_the_step_the_surfaces_met_in) {
    Object* low = thing("Bird");
    Object* high = thing("Roof");
    // Each step passes the same velocities, 3 down for the current step and 2.5 down for the one
    // before, so the result tells which of them was used.
    for (float separation : GetParam().separations)
        step({{{1, 2, false},
               0,
               {point(separation, 0.1f)},
               side(low, {0, -3, 0}, {0, -2.5f, 0}),
               side(high)}});
    const auto& events = log(low).events;
    ASSERT_FALSE(events.empty());
    testsupport::expectNear(events.back().collision.relativeVelocity(), GetParam().lowSeesLastStep, 0.0f);
    testsupport::expectNear(log(high).events.back().collision.relativeVelocity(), -GetParam().lowSeesLastStep,
                            0.0f);
}

INSTANTIATE_TEST_SUITE_P(Impacts, TrackerImpact,
                         testing::Values(Impact{"found overlapping", {-0.01f}, {0, 2.5f, 0}},
                                         Impact{"found touching", {0.0f}, {0, 3, 0}},
                                         Impact{"found in the margin", {0.004f}, {0, 3, 0}},
                                         Impact{"continuing overlap", {-0.01f, -0.01f}, {0, 3, 0}}),
                         [](const testing::TestParamInfo<Impact>& i) {
                             return testsupport::caseName(i.param.what);
                         });

// ---- Order and recipients --------------------------------------------------------------------

TEST_F(TrackerTest, reports_come_in_the_order_of_the_pairs_low_side_first) {
    std::vector<Object*> o;
    for (int i = 0; i < 10; ++i)
        o.push_back(thing("o" + std::to_string(i)));
    // The numbers in the key are also indices into o, so each recipient's name shows its place in
    // the key. a is the low side.
    auto pair = [&](uint32_t a, uint32_t b, bool trigger) {
        return Manifold{{a, b, trigger}, 0, {point(-0.01f)}, side(o[a]), side(o[b])};
    };
    // Handed over out of order. The reports sort by low number, then by high number: 2-4, 2-7,
    // 3-8, 5-9, with the trigger pair in its place among the solid ones.
    step({pair(5, 9, false), pair(2, 7, false), pair(3, 8, true), pair(2, 4, false)});
    std::vector<std::string> order;
    for (const auto& r : tracker.reports())
        order.push_back(r.recipient->name());
    EXPECT_EQ(order, (std::vector<std::string>{"o2", "o4", "o2", "o7", "o3", "o8", "o5", "o9"}));

    // The ended pairs keep that order among the continuing ones.
    step({pair(2, 7, false)});
    std::vector<std::string> ends;
    for (const auto& r : tracker.reports())
        ends.push_back(r.recipient->name() + (r.type == ContactTracker::ReportType::End ? " end" : " cont"));
    EXPECT_EQ(ends, (std::vector<std::string>{"o2 end", "o4 end", "o2 cont", "o7 cont", "o5 end", "o9 end"}))
        << "a trigger pair ends without a report";
    EXPECT_EQ(tracker.pairCount(), 1u);
}

TEST_F(TrackerTest, a_pair_whose_side_is_gone_still_ends_for_the_other) {
    Object* bird = thing("Bird");
    Object* balloon = thing("Balloon");
    step({{{1, 2, false}, 0, {point(-0.01f)}, side(bird), side(balloon)}});
    balloon->destroy();
    // The balloon has to be cleared away before the next step, so that the pair's end is worked
    // out with one side already gone.
    world.clearDestroyedNow();
    // Drops the begin from the first step, which makes events[0] below the end report.
    log(bird).clear();
    step({});
    ASSERT_EQ(log(bird).count(Kind::End), 1);
    EXPECT_EQ(log(bird).events[0].other, "") << "the other side's object has gone";
    EXPECT_EQ(log(bird).events[0].collision.otherCollider(), nullptr);
}

TEST_F(TrackerTest, the_body_object_and_the_collider_object_both_receive_and_a_destroyed_one_stops) {
    Object* bird = thing("Bird");
    Object* foot = thing("Foot", bird);
    Object* roof = thing("Roof");
    ContactTracker::Side birdSide = side(bird);
    birdSide.collider = foot->get<Collider>();
    birdSide.colliderObject = foot;
    // The roof's first component destroys its object: the roof's recorder after it hears nothing.
    class Destroyer final : public engine::ComponentOf<Destroyer> {
    public:
        void onCollisionBegin(const engine::Collision&) override { object()->destroy(); }
    };
    // Built without thing(), which would add a recorder ahead of Destroyer; components hear a
    // report in the order they were added, so that recorder would still catch the begin.
    Object* roofParts = world.create("Roof2");
    roofParts->add<Destroyer>();
    const ContactRecorder& roofPartsLog = *roofParts->add<ContactRecorder>();
    step({{{1, 2, false}, 0, {point(-0.01f)}, birdSide, side(roof)},
          {{1, 3, false}, 0, {point(-0.01f)}, birdSide, side(roofParts)}});
    EXPECT_EQ(log(bird).count(Kind::Begin), 2);
    EXPECT_EQ(log(foot).count(Kind::Begin), 2);
    EXPECT_EQ(log(bird).events[0].collision.thisCollider(), foot->get<Collider>());
    EXPECT_EQ(log(roof).count(Kind::Begin), 1);
    EXPECT_EQ(roofPartsLog.count(Kind::Begin), 0);
}

// ---- Misuse --------------------------------------------------------------------------------------

TEST_F(TrackerTest, changing_the_reports_while_they_are_handed_out_stops_the_program) {
#ifdef NDEBUG
    GTEST_SKIP() << "ZV_ASSERT is compiled out in release builds";
#endif
    // In this style GoogleTest starts the test program again for the death check and reruns this
    // test up to the statement, so the setup below happens in the child process too.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    class Regatherer final : public engine::ComponentOf<Regatherer> {
    public:
        ContactTracker* tracker = nullptr;
        void onCollisionBegin(const engine::Collision&) override { tracker->beginStep(); }
    };
    Object* bird = thing("Bird");
    Object* roof = thing("Roof");
    roof->add<Regatherer>()->tracker = &tracker;
    // The text is a pattern matched against what the dying process writes to stderr, so rewording
    // the assertion message breaks this test.
    EXPECT_DEATH(step({{{1, 2, false}, 0, {point(-0.01f)}, side(bird), side(roof)}}),
                 "gathered while the last step's reports were handed out");
}

} // namespace
