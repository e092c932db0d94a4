// Collision reports: what a landing bird sees, the begin/continue/end sequence, the contact buffer,
// colliders on child objects, and handlers that change the world while reports are handed out.
#include "engine/physics/BoxCollider.h"
#include "engine/physics/RigidBody.h"
#include "engine/physics/SphereCollider.h"
#include "tests/support/ContactRecorder.h"
#include "tests/support/PhysicsTestWorld.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using engine::Collision;
using engine::Object;
using engine::Vector3;
using testsupport::ContactRecorder;
using testsupport::PhysicsTestWorld;
using Kind = ContactRecorder::Kind;

namespace {

// The expected speeds, distances and impulses are worked out with this value, so it has to match
// the gravity the simulated world applies; otherwise the landing cases would stop at their check
// of the speed before impact.
constexpr float kGravity = 9.81f;

// A 0.15-mass, 0.1-radius body falling onto the top of a box at y = 0, timed so that it moves at
// `impactSpeed` going into the step in which it reaches the box. `phase` says where in that step's
// travel the surface lies: early ones are caught by the contact margin before the shapes meet,
// late ones only after they overlap, a step later.
struct LandingCase {
    float impactSpeed;
    float phase;
};

void PrintTo(const LandingCase& c, std::ostream* os) {
    *os << "impact " << c.impactSpeed << " u/s, at " << c.phase << " of the step";
}

class Landing : public testing::TestWithParam<LandingCase> {};

TEST_P(Landing, begin_report_carries_the_impact_speed_and_an_upward_normal) {
    const LandingCase lc = GetParam();
    PhysicsTestWorld w;
    const float dt = w.fixedStep();
    Object* box = w.staticBox("Roof", {0, -0.5f, 0}, {2, 1, 2});
    auto* roofLog = box->add<ContactRecorder>();
    // Semi-implicit steps: the velocity grows by g·dt, then the body moves by the new velocity.
    const int stepsBefore = 4;
    // Four steps each add g·dt, so this is the speed that grows to impactSpeed by the end of them.
    // With a dt of 0.02, for example, 1.9 - 4 · 9.81 · 0.02 = 1.1152.
    const float startSpeed = lc.impactSpeed - stepsBefore * kGravity * dt;
    float fall = 0.0f;
    // Adds up the distance step by step as the simulation does. With a dt of 0.02 and an impact
    // speed of 1.9 it comes to 0.1285, where the formula for continuous free fall gives 0.1206;
    // that difference is nearly a fifth of a step's travel and would spoil phase.
    for (int i = 1; i <= stepsBefore; ++i)
        fall += (startSpeed + i * kGravity * dt) * dt;
    // The fifth step moves the body at its speed after one more g·dt, and phase takes a share of
    // that distance. With the same numbers and phase 0.4 the gap is 0.4 · 2.0962 · 0.02 = 0.0168.
    const float gap = lc.phase * (lc.impactSpeed + kGravity * dt) * dt;
    Object* bird = w.sphereBody("Bird", {0, 0.1f + fall + gap, 0}, 0.1f, 0.15f);
    auto* log = bird->add<ContactRecorder>();
    auto& rb = PhysicsTestWorld::body(bird);
    rb.setCollisionDetection(engine::CollisionDetection::Continuous);
    rb.setVelocity({0, -startSpeed, 0});

    w.step(30);

    ASSERT_EQ(log->count(Kind::Begin), 1);
    const auto& begin = *log->first(Kind::Begin);
    EXPECT_EQ(begin.other, "Roof");
    // Entry i holds the velocity going into step i, counted from 0, so entry 4 is the speed after
    // the four free steps and before the impact.
    const float preImpact = log->velocities.at(stepsBefore).length();
    ASSERT_NEAR(preImpact, lc.impactSpeed, 0.001f) << "the case itself is set up wrongly";
    const Collision& c = begin.collision;
    // A tolerance of 2 % keeps 1.9 below 1.94 and 2.1 above 2.05, so it cannot carry a case across
    // the limit of 2 checked below.
    EXPECT_NEAR(c.relativeVelocity().length(), preImpact, 0.02f * preImpact);
    EXPECT_GT(c.relativeVelocity().y, 0.0f) << "the roof moves up relative to a falling bird";
    // What tells a landing from a crash at a limit of 2 units per second.
    EXPECT_EQ(c.relativeVelocity().length() <= 2.0f, lc.impactSpeed < 2.0f);
    ASSERT_GE(c.contactCount(), 1);
    EXPECT_LT(Vector3::angle(ContactRecorder::averageNormal(c), Vector3::up()), 1.0f);
    EXPECT_GT(c.impulse().y, 0.0f);
    EXPECT_EQ(c.otherBody(), nullptr);
    EXPECT_EQ(c.otherCollider(), box->get<engine::BoxCollider>());
    EXPECT_EQ(c.thisCollider(), bird->get<engine::SphereCollider>());
    EXPECT_NEAR(bird->position().y, 0.1f, 0.005f) << "it comes to rest on the roof";
    EXPECT_LT(rb.velocity().length(), 0.05f);

    // The roof sees the same collision from its side.
    ASSERT_EQ(roofLog->count(Kind::Begin), 1);
    // The roof is the observer now, so velocity, normal and impulse all change sign. It has a body
    // to name, the bird's, while the static roof gave null above.
    const Collision& r = roofLog->first(Kind::Begin)->collision;
    EXPECT_EQ(roofLog->first(Kind::Begin)->other, "Bird");
    EXPECT_EQ(r.otherBody(), &rb);
    EXPECT_NEAR(r.relativeVelocity().y, -preImpact, 0.02f * preImpact);
    EXPECT_LT(Vector3::angle(ContactRecorder::averageNormal(r), -Vector3::up()), 1.0f);
    EXPECT_LT(r.impulse().y, 0.0f);
}

INSTANTIATE_TEST_SUITE_P(SlowAndFast, Landing,
                         testing::Values(LandingCase{1.9f, 0.05f}, LandingCase{1.9f, 0.4f},
                                         LandingCase{1.9f, 0.6f}, LandingCase{1.9f, 0.95f},
                                         LandingCase{2.1f, 0.05f}, LandingCase{2.1f, 0.4f},
                                         LandingCase{2.1f, 0.6f}, LandingCase{2.1f, 0.95f}));

TEST(Contacts, a_resting_body_reports_continue_every_step_and_end_when_lifted) {
    PhysicsTestWorld w;
    w.staticBox("Ground", {0, -0.5f, 0}, {4, 1, 4});
    Object* ball = w.sphereBody("Ball", {0, 0.1f, 0}, 0.1f, 0.15f);
    auto* log = ball->add<ContactRecorder>();

    w.simulate(5.0f);
    EXPECT_EQ(log->count(Kind::Begin), 1);
    EXPECT_EQ(log->count(Kind::End), 0);
    // The ball starts with its lowest point on the ground, so the begin falls in the first step
    // and each later step has to add one continue. velocities has one entry per step and so gives
    // the number of steps.
    const int steps = static_cast<int>(log->velocities.size());
    EXPECT_EQ(log->count(Kind::Continue), steps - 1)
        << "no step without a report: sleeping must never hide the contact";
    // At rest the contact carries the weight: m·g·dt per step.
    const Collision& last = log->events.back().collision;
    // The impulse undoes what gravity adds in one step: 0.15 · 9.81 = 1.4715, times the step
    // length, with 5 % of that allowed.
    EXPECT_NEAR(last.impulse().y, 0.15f * kGravity * w.fixedStep(), 0.05f * 0.15f * kGravity * w.fixedStep());
    EXPECT_NEAR(last.relativeVelocity().length(), 0.0f, 0.05f);

    // Moves the ball out of reach at once, so the very next step finds no contact and must report
    // the end.
    ball->setPosition({0, 3, 0});
    w.step();
    EXPECT_EQ(log->count(Kind::End), 1);
    EXPECT_EQ(log->events.back().kind, Kind::End);
    EXPECT_EQ(log->events.back().other, "Ground");
    const int continues = log->count(Kind::Continue);
    w.step(5);
    EXPECT_EQ(log->count(Kind::Continue), continues);
}

TEST(Contacts, two_bodies_see_each_other_moving) {
    PhysicsTestWorld w;
    Object* a = w.sphereBody("A", {-1, 0, 0}, 0.25f, 1.0f);
    Object* b = w.sphereBody("B", {1, 0, 0}, 0.25f, 2.0f);
    for (Object* o : {a, b})
        PhysicsTestWorld::body(o).setUseGravity(false);
    // The surfaces start 2 - 2 · 0.25 = 1.5 apart and close at 6 units per second, so they meet
    // after about 0.25 s.
    PhysicsTestWorld::body(a).setVelocity({3, 0, 0});
    PhysicsTestWorld::body(b).setVelocity({-3, 0, 0});
    auto* logA = a->add<ContactRecorder>();
    auto* logB = b->add<ContactRecorder>();

    w.step(30);
    ASSERT_EQ(logA->count(Kind::Begin), 1);
    ASSERT_EQ(logB->count(Kind::Begin), 1);
    const Collision& ca = logA->first(Kind::Begin)->collision;
    const Collision& cb = logB->first(Kind::Begin)->collision;
    EXPECT_NEAR(ca.relativeVelocity().x, -6.0f, 0.01f);
    EXPECT_NEAR(cb.relativeVelocity().x, 6.0f, 0.01f);
    EXPECT_EQ(ca.otherBody(), &PhysicsTestWorld::body(b));
    // A step's entry in velocities is taken before the bodies move, so the velocity after the
    // collision stands in the next entry.
    const uint64_t after = logA->first(Kind::Begin)->step + 1;
    EXPECT_EQ(ca.otherVelocity(), logB->velocities.at(after)) << "the other body's velocity after the step";
    EXPECT_LT(ContactRecorder::averageNormal(ca).x, -0.99f) << "normal from B towards A";
    EXPECT_GT(ContactRecorder::averageNormal(cb).x, 0.99f);
    // Equal and opposite impulses that stop the closing motion.
    EXPECT_LT(ca.impulse().x, 0.0f);
    EXPECT_NEAR(ca.impulse().x, -cb.impulse().x, 1e-5f);
}

TEST(Contacts, contacts_are_copied_up_to_the_buffer_size) {
    PhysicsTestWorld w;
    w.staticBox("Ground", {0, -0.5f, 0}, {4, 1, 4});
    Object* crate = w.boxBody("Crate", {0, 0.25f, 0}, {0.5f, 0.5f, 0.5f}, 1.0f);
    auto* log = crate->add<ContactRecorder>();
    w.step(10);
    ASSERT_FALSE(log->events.empty());
    const Collision& c = log->events.back().collision;
    ASSERT_EQ(c.contactCount(), 4) << "a box resting flat touches at its four corners";
    engine::ContactPoint buffer[8];
    // The result is the smaller of the buffer size and the 4 contacts: 0 for size 0, 3 for size 3,
    // and still 4 for size 8.
    for (int size : {0, 1, 3, 4, 8})
        EXPECT_EQ(c.getContacts(buffer, size), std::min(size, 4)) << size;
    c.getContacts(buffer, 8);
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(buffer[i].point.y, 0.0f, 0.02f);
        EXPECT_NEAR(std::fabs(buffer[i].point.x), 0.25f, 0.02f);
        EXPECT_LT(Vector3::angle(buffer[i].normal, Vector3::up()), 0.5f);
        EXPECT_LT(std::fabs(buffer[i].separation), 0.02f);
    }
    // A kept copy stays readable after later steps.
    const Collision kept = c;
    // c refers to an entry of log->events, which goes on growing while the crate rests, so the
    // checks after this use the copy.
    w.step(3);
    EXPECT_EQ(kept.contactCount(), 4);
    EXPECT_EQ(kept.otherName(), "Ground");
}

TEST(Contacts, colliders_on_child_objects_belong_to_the_body_and_report_to_both_objects) {
    PhysicsTestWorld w;
    w.staticBox("Ground", {0, -0.5f, 0}, {4, 1, 4});
    Object* bird = w.world.create("Bird");
    bird->setPosition({0, 2, 0});
    auto* rb = bird->add<engine::RigidBody>();
    rb->setMass(0.15f);
    Object* foot = w.world.create("Foot", bird);
    // The foot is 0.2 high and centred 0.5 below the bird, so its underside lies 0.6 below, which
    // is the resting height expected further down.
    foot->setLocalPosition({0, -0.5f, 0});
    auto* footCollider = foot->add<engine::BoxCollider>();
    footCollider->setSize({1, 0.2f, 1});
    auto* birdLog = bird->add<ContactRecorder>();
    auto* footLog = foot->add<ContactRecorder>();

    w.simulate(2.0f);
    EXPECT_NEAR(bird->position().y, 0.6f, 0.01f) << "the body rests on its foot";
    ASSERT_EQ(birdLog->count(Kind::Begin), 1);
    ASSERT_EQ(footLog->count(Kind::Begin), 1);
    EXPECT_EQ(birdLog->first(Kind::Begin)->collision.thisCollider(), footCollider);
    EXPECT_EQ(footCollider->attachedRigidbody(), rb);
}

// Runs a handler on collision begin, once.
class OnBegin final : public engine::ComponentOf<OnBegin> {
public:
    std::function<void(const Collision&)> action;
    void onCollisionBegin(const Collision& c) override {
        // The handler is moved into a local before the call, so it stays alive even if it destroys
        // this component. An empty one is skipped, where calling it would throw.
        if (auto a = std::move(action)) a(c);
    }
};

TEST(Contacts, handlers_may_change_the_world_while_reports_are_handed_out) {
    PhysicsTestWorld w;
    Object* ground = w.staticBox("Ground", {0, -0.5f, 0}, {20, 1, 4});
    auto* groundLog = ground->add<ContactRecorder>();
    Object* parent = w.world.create("Holder");
    std::vector<Object*> balls;
    // The balls stand 2 apart from x = -5 to 5, clear of each other, and start 0.2 above the
    // ground, so each has its own begin after about 0.2 s.
    for (int i = 0; i < 6; ++i)
        balls.push_back(w.sphereBody("Ball" + std::to_string(i), {i * 2.0f - 5.0f, 0.3f, 0}, 0.1f, 0.15f));

    balls[0]->add<OnBegin>()->action = [&](const Collision&) {
        balls[0]->get<engine::SphereCollider>()->setIsTrigger(true);
    };
    balls[1]->add<OnBegin>()->action = [&](const Collision&) {
        PhysicsTestWorld::body(balls[1]).setKinematic(true);
    };
    balls[2]->add<OnBegin>()->action = [&](const Collision&) { balls[2]->setParent(parent); };
    balls[3]->add<OnBegin>()->action = [&](const Collision&) { balls[3]->destroy(); };
    balls[4]->add<OnBegin>()->action = [&](const Collision&) {
        // Only the body goes; the object and its name remain. The one end with an empty name
        // therefore belongs to Ball3, not to this ball.
        balls[4]->get<engine::RigidBody>()->destroy();
    };
    balls[5]->add<OnBegin>()->action = [&](const Collision&) {
        // The sphere alone would now rest at 0.05. The new box reaches 0.25 below the centre, so a
        // height of 0.25 shows that it took effect.
        balls[5]->get<engine::SphereCollider>()->setRadius(0.05f);
        balls[5]->add<engine::BoxCollider>()->setSize({0.5f, 0.5f, 0.5f});
    };

    w.simulate(1.0f);
    EXPECT_LT(balls[0]->position().y, -1.0f) << "a trigger falls through the ground";
    EXPECT_NEAR(balls[1]->position().y, 0.1f, 0.05f) << "a kinematic body stays where it was";
    EXPECT_EQ(balls[2]->parent(), parent);
    EXPECT_NEAR(balls[2]->position().y, 0.1f, 0.01f);
    EXPECT_EQ(w.world.findObject("Ball3"), nullptr);
    EXPECT_EQ(balls[4]->get<engine::RigidBody>(), nullptr);
    EXPECT_NEAR(balls[5]->position().y, 0.25f, 0.02f) << "the added box holds it up";
    EXPECT_EQ(groundLog->count(Kind::End, "Ball0"), 1);
    EXPECT_EQ(groundLog->count(Kind::End, ""), 1) << "the destroyed ball's contact ends once it is gone";
    // Six balls were made with bodies; Ball3 went with its object and Ball4 lost its own, leaving
    // 4. The static ground has none.
    EXPECT_EQ(w.physics.bodyCount(), 4);
}

} // namespace
