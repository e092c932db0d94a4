// Telling a landing from a crash: the impact speed and the slope of the touched surface, at and
// beyond their limits, walls, and several collisions in one step. A flying bird without gravity
// moves at a constant velocity into real scenery; the verdict shows in the state that follows.
#include "engine/core/Quaternion.h"
#include "engine/physics/RigidBody.h"
#include "game/flight/FlightProfile.h"
#include "game/flight/Flying.h"
#include "tests/support/BirdTestWorld.h"
#include "tests/support/ContactRecorder.h"

#include <cmath>
#include <gtest/gtest.h>

namespace {

using engine::Quaternion;
using engine::Vector3;
using testsupport::BirdTestWorld;
using testsupport::ContactRecorder;

enum class Surface { Ground, Wall };
// Which limit a row sets to the measured value of its own contact, or just below it.
enum class Limit { Profile, SpeedAtContact, SpeedBelowContact, SlopeAtContact, SlopeBelowContact };

struct Approach {
    Surface surface;
    float tilt;  // of the ground, degrees about the x axis
    float speed; // towards the surface
};

struct Outcome {
    std::string state;
    float speed = 0; // of the first contact
    float slope = 0; // of its averaged normal, as the classification measures it
};

// Flies the bird into the surface and reports the state after the contact.
Outcome fly(const Approach& a, const game::FlightProfile& limits) {
    BirdTestWorld w;
    *w.profile = limits;
    Vector3 normal;
    if (a.surface == Surface::Ground) {
        engine::Object* ground = w.staticBox("Ground", Vector3::zero(), {6, 1, 6});
        ground->setRotation(Quaternion::euler(a.tilt, 0, 0));
        normal = ground->up();
        w.addTestBird(normal * 0.75f, false);
    } else {
        w.staticBox("Wall", {0, 0, 1}, {6, 6, 1});
        normal = {0, 0, -1};
        w.addTestBird({0, 0, 0.25f}, false);
    }
    auto* contacts = w.bird->add<ContactRecorder>();
    w.step();
    w.body->setUseGravity(false);
    w.enter<game::Flying>();
    w.body->setVelocity(-normal * a.speed);
    Outcome out;
    w.stepUntil([&] { return w.state() != "Flying"; }, 2.0f);
    out.state = std::string(w.state());
    if (const auto* begin = contacts->first(ContactRecorder::Kind::Begin)) {
        out.speed = begin->collision.relativeVelocity().length();
        out.slope = Vector3::angle(ContactRecorder::averageNormal(begin->collision), Vector3::up());
    }
    return out;
}

TEST(ContactClassification, speed_and_slope_at_and_beyond_their_limits) {
    struct Row {
        const char* name;
        Approach approach;
        Limit limit;
        const char* verdict;
    };
    const Row rows[] = {
        {"slow on level ground lands", {Surface::Ground, 0, 1}, Limit::Profile, "Standing"},
        {"the default limit of 2 itself lands", {Surface::Ground, 0, 2}, Limit::Profile, "Standing"},
        {"speed equal to the limit lands", {Surface::Ground, 0, 1.7f}, Limit::SpeedAtContact, "Standing"},
        {"a hair faster than the limit crashes",
         {Surface::Ground, 0, 1.7f},
         Limit::SpeedBelowContact,
         "Crashing"},
        {"fast on level ground crashes", {Surface::Ground, 0, 6}, Limit::Profile, "Crashing"},
        {"a gentle slope lands", {Surface::Ground, 12, 1}, Limit::Profile, "Standing"},
        {"slope equal to the limit lands", {Surface::Ground, 20, 1}, Limit::SlopeAtContact, "Standing"},
        {"a hair steeper than the limit crashes",
         {Surface::Ground, 20, 1},
         Limit::SlopeBelowContact,
         "Crashing"},
        {"a steep roof crashes", {Surface::Ground, 35, 1}, Limit::Profile, "Crashing"},
        {"a slow touch against a wall crashes", {Surface::Wall, 0, 1}, Limit::Profile, "Crashing"},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        game::FlightProfile limits;
        if (r.limit != Limit::Profile) {
            // The physics is deterministic: a first flight measures the contact, the second is judged.
            const Outcome probe = fly(r.approach, limits);
            ASSERT_GT(probe.speed, 0.0f);
            switch (r.limit) {
            case Limit::SpeedAtContact:
                limits.MaxValidLandingVelocity = probe.speed;
                break;
            case Limit::SpeedBelowContact:
                limits.MaxValidLandingVelocity = std::nextafter(probe.speed, 0.0f);
                break;
            case Limit::SlopeAtContact:
                limits.MaxValidSlope = probe.slope;
                break;
            case Limit::SlopeBelowContact:
                limits.MaxValidSlope = std::nextafter(probe.slope, 0.0f);
                break;
            case Limit::Profile:
                break;
            }
        }
        const Outcome out = fly(r.approach, limits);
        EXPECT_EQ(out.state, r.verdict);
        if (r.limit == Limit::Profile && r.approach.surface == Surface::Ground) {
            EXPECT_NEAR(out.slope, r.approach.tilt, 0.5f);
        }
    }
}

TEST(ContactClassification, an_exact_impact_speed_is_measured_before_the_contact_pushes_back) {
    const Outcome out = fly({Surface::Ground, 0, 2}, game::FlightProfile{});
    EXPECT_EQ(out.speed, 2.0f);
}

// The bird settles slowly onto the ground while a box flies into its side, both touching first in
// the same step (both join the simulation together, already touching the bird). Reports come in a
// fixed order: the pair of the object made first comes first, so making the box before or after
// the ground decides which collision is classified last.
struct TwoCollisions {
    std::string state;
    std::string lastBegin;
    int beginsInFirstStep = 0;
};

TwoCollisions twoAtOnce(bool boxFirst) {
    BirdTestWorld w;
    auto makeBox = [&] { return w.boxBody("Box", {-0.175f, 0.12f, 0}, {0.2f, 0.2f, 0.2f}, 1.0f); };
    engine::Object* box = boxFirst ? makeBox() : nullptr;
    engine::Object* ground = w.staticBox("Ground", {0, -0.5f, 0}, {6, 1, 6});
    if (!boxFirst) box = makeBox();
    ground->setActive(false);
    box->setActive(false);
    w.addTestBird({0, 0.078f, 0}, false);
    auto* contacts = w.bird->add<ContactRecorder>();
    w.step();
    w.body->setUseGravity(false);
    w.enter<game::Flying>();
    w.bird->setPosition({0, 0.078f, 0});
    w.body->setVelocity({0, -1, 0});
    ground->setActive(true);
    box->setActive(true);
    testsupport::PhysicsTestWorld::body(box).setUseGravity(false);
    testsupport::PhysicsTestWorld::body(box).setVelocity({8, 0, 0});
    TwoCollisions out;
    w.stepUntil([&] { return w.state() != "Flying"; }, 1.0f);
    out.state = std::string(w.state());
    const ContactRecorder::Event* firstBegin = contacts->first(ContactRecorder::Kind::Begin);
    for (const auto& e : contacts->events)
        if (e.kind == ContactRecorder::Kind::Begin && firstBegin && e.step == firstBegin->step) {
            out.lastBegin = e.other;
            ++out.beginsInFirstStep;
        }
    return out;
}

TEST(ContactClassification, of_two_collisions_beginning_in_one_step_the_last_decides) {
    // The slow touch on level ground first, then the fast box: a crash.
    const TwoCollisions slowThenFast = twoAtOnce(false);
    ASSERT_EQ(slowThenFast.beginsInFirstStep, 2);
    ASSERT_EQ(slowThenFast.lastBegin, "Box");
    EXPECT_EQ(slowThenFast.state, "Crashing");
    // The fast box first, then the slow ground: the ground's landing stands.
    const TwoCollisions fastThenSlow = twoAtOnce(true);
    ASSERT_EQ(fastThenSlow.beginsInFirstStep, 2);
    ASSERT_EQ(fastThenSlow.lastBegin, "Ground");
    EXPECT_EQ(fastThenSlow.state, "Standing");
}

} // namespace
