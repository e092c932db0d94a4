// The transition graph, one table per state, driven by scripted input values. Each row puts the
// bird into a state high above empty space and plays phases of held inputs; a phase either keeps
// the state after every one of its steps or ends in the state it names.
#include "engine/core/MathUtil.h"
#include "engine/physics/RigidBody.h"
#include "game/flight/FlightProfile.h"
#include "game/flight/FloatValue.h"
#include "game/flight/Flying.h"
#include "game/flight/NoseDive.h"
#include "game/flight/Standing.h"
#include "game/flight/StationaryFlight.h"
#include "game/flight/TakeOff.h"
#include "tests/support/BirdTestWorld.h"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using engine::Vector3;
using testsupport::BirdTestWorld;

// Names the state type that enter() puts the bird into. A new state needs a value here and a case
// there, because an unhandled value would leave the bird in the state it already had.
enum class Start { Standing, TakeOff, Flying, NoseDive, StationaryFlight };
enum class Check { Keeps, EndsIn };

// Both inputs are set once before the phase's first step and hold until the next phase replaces
// them. World, state and the state's timers carry over between the phases of a row.
struct Phase {
    float seconds;
    float flap, rush;
    Check check;
    // Compared with what w.state() reports, which is not always the type's name: NoseDive reports
    // "Nosediving".
    const char* state;
};

struct Row {
    const char* name;
    Start start;
    float flapAtStart; // the flap value when the state begins
    std::vector<Phase> phases;
};

void enter(BirdTestWorld& w, Start s) {
    switch (s) {
    case Start::Standing:
        w.enter<game::Standing>();
        break;
    case Start::TakeOff:
        w.enter<game::TakeOff>();
        break;
    case Start::Flying:
        w.enter<game::Flying>();
        break;
    case Start::NoseDive:
        w.enter<game::NoseDive>();
        break;
    case Start::StationaryFlight:
        w.enter<game::StationaryFlight>();
        break;
    }
}

// Every row gets its own world, so no timer or input leaks from one row into the next.
void play(const Row& row) {
    SCOPED_TRACE(row.name);
    BirdTestWorld w;
    w.addTestBird({0, 200, 0}, false);
    w.step();
    // Set before the state is entered, because Standing reacts to a change from the flap value it
    // began with. Set afterwards, a flap held through the landing would look like a fresh press.
    w.flap->Value = row.flapAtStart;
    enter(w, row.start);
    for (size_t p = 0; p < row.phases.size(); ++p) {
        const Phase& ph = row.phases[p];
        w.flap->Value = ph.flap;
        w.rush->Value = ph.rush;
        // Rounds to the nearest whole step, since a float quotient can fall just under the integer
        // and truncation would drop a step. With steps of 0.02 s, 0.28 s gives 14. A phase shorter
        // than half a step runs none.
        const int steps = static_cast<int>(std::lround(ph.seconds / w.fixedStep()));
        for (int i = 0; i < steps; ++i) {
            w.step();
            // Checks after every step, so a brief excursion to another state fails even if the
            // bird is back by the end of the phase.
            if (ph.check == Check::Keeps) {
                ASSERT_EQ(w.state(), ph.state) << "phase " << p + 1 << ", step " << i + 1;
            }
        }
        // The only check an EndsIn phase gets: the change may come at any of its steps, so a short
        // phase is what pins the moment down.
        ASSERT_EQ(w.state(), ph.state) << "at the end of phase " << p + 1;
    }
}

// Take-off needs a flap value that differs from the previous one and is above 0. Starting at 0.3,
// holding 0.3 stays put and 0.6 launches; going from 0.5 to 0 stays put, then 0.01 launches.
TEST(Transitions, standing) {
    const Row rows[] = {
        {"a bird whose inputs stay 0 stands forever",
         Start::Standing,
         0,
         {{5, 0, 0, Check::Keeps, "Standing"}}},
        {"a bird made while flap is 0 takes off on the first press",
         Start::Standing,
         0,
         {{0.5f, 0, 0, Check::Keeps, "Standing"}, {0.02f, 1, 0, Check::EndsIn, "TakeOff"}}},
        {"flap held through the landing does not relaunch; release and press again",
         Start::Standing,
         1,
         {{1, 1, 0, Check::Keeps, "Standing"},
          {0.1f, 0, 0, Check::Keeps, "Standing"},
          {0.02f, 1, 0, Check::EndsIn, "TakeOff"}}},
        {"any change of an analogue value counts",
         Start::Standing,
         0.3f,
         {{0.2f, 0.3f, 0, Check::Keeps, "Standing"}, {0.02f, 0.6f, 0, Check::EndsIn, "TakeOff"}}},
        {"a change down to 0 waits for a press above 0",
         Start::Standing,
         0.5f,
         {{0.5f, 0, 0, Check::Keeps, "Standing"}, {0.02f, 0.01f, 0, Check::EndsIn, "TakeOff"}}},
        {"rush does nothing on the ground", Start::Standing, 0, {{1, 0, 1, Check::Keeps, "Standing"}}},
    };
    // A failed ASSERT in play() returns from play() only, so the remaining rows still run.
    for (const Row& r : rows)
        play(r);
}

// The two phases bracket the 1.5 s limit: still TakeOff at 1.48 s, Flying by 1.52 s.
TEST(Transitions, take_off) {
    const Row rows[] = {
        {"hands over to flight after 1.5 s",
         Start::TakeOff,
         0,
         {{1.48f, 0, 0, Check::Keeps, "TakeOff"}, {0.04f, 0, 0, Check::EndsIn, "Flying"}}},
        {"flap and rush change nothing",
         Start::TakeOff,
         0,
         {{1.48f, 1, 1, Check::Keeps, "TakeOff"}, {0.04f, 1, 1, Check::EndsIn, "Flying"}}},
    };
    for (const Row& r : rows)
        play(r);
}

// Two timers meet here: the 0.5 s input delay and the 0.3 s of held rush. Rows about the rush
// count first idle for 0.6 s to get the delay out of the way. In the release row, 0.2 s and 0.28 s
// would total 0.48 s and dive too early if the one-step gap did not restart the count.
TEST(Transitions, flying) {
    const Row rows[] = {
        {"no hover during the first half second",
         Start::Flying,
         0,
         {{0.48f, 1, 1, Check::Keeps, "Flying"}, {0.04f, 1, 1, Check::EndsIn, "StationaryFlight"}}},
        {"rush held from the start dives as soon as the delay ends",
         Start::Flying,
         0,
         {{0.48f, 0, 1, Check::Keeps, "Flying"}, {0.04f, 0, 1, Check::EndsIn, "Nosediving"}}},
        {"rush held for more than 0.3 s dives",
         Start::Flying,
         0,
         {{0.6f, 0, 0, Check::Keeps, "Flying"},
          {0.28f, 0, 1, Check::Keeps, "Flying"},
          {0.04f, 0, 1, Check::EndsIn, "Nosediving"}}},
        {"releasing rush for one step restarts the count",
         Start::Flying,
         0,
         {{0.6f, 0, 0, Check::Keeps, "Flying"},
          {0.2f, 0, 1, Check::Keeps, "Flying"},
          {0.02f, 0, 0, Check::Keeps, "Flying"},
          {0.28f, 0, 1, Check::Keeps, "Flying"},
          {0.04f, 0, 1, Check::EndsIn, "Nosediving"}}},
        {"flap and rush together hover whatever the dive timer says",
         Start::Flying,
         0,
         {{0.6f, 0, 0, Check::Keeps, "Flying"},
          {0.2f, 0, 1, Check::Keeps, "Flying"},
          {0.02f, 1, 1, Check::EndsIn, "StationaryFlight"}}},
        {"rush of exactly 0.1 is not pressed", Start::Flying, 0, {{2, 0, 0.1f, Check::Keeps, "Flying"}}},
        {"flap of exactly 0.1 with rush is no hover, it dives",
         Start::Flying,
         0,
         {{0.48f, 0.1f, 1, Check::Keeps, "Flying"}, {0.04f, 0.1f, 1, Check::EndsIn, "Nosediving"}}},
        {"flap alone flies on", Start::Flying, 0, {{2, 1, 0, Check::Keeps, "Flying"}}},
    };
    for (const Row& r : rows)
        play(r);
}

// Rush of 0.1 is too little to start a dive from Flying but enough to keep one going; flap must
// exceed 0.1 here as well. Hovering is reached within 0.02 s, with no input delay, whereas the
// flight after a dive waits its half second again.
TEST(Transitions, nose_dive) {
    const Row rows[] = {
        {"rush of exactly 0.1 keeps the dive",
         Start::NoseDive,
         0,
         {{1, 0, 0.1f, Check::Keeps, "Nosediving"}}},
        {"rush below 0.1 ends it at once",
         Start::NoseDive,
         0,
         {{0.1f, 0, 1, Check::Keeps, "Nosediving"}, {0.02f, 0, 0.09f, Check::EndsIn, "Flying"}}},
        {"the flight after a dive starts its input delay afresh",
         Start::NoseDive,
         0,
         {{0.02f, 0, 0, Check::EndsIn, "Flying"},
          {0.48f, 1, 1, Check::Keeps, "Flying"},
          {0.04f, 1, 1, Check::EndsIn, "StationaryFlight"}}},
        {"flap goes straight to hovering",
         Start::NoseDive,
         0,
         {{0.02f, 0.2f, 1, Check::EndsIn, "StationaryFlight"}}},
        {"flap goes to hovering even with rush released",
         Start::NoseDive,
         0,
         {{0.02f, 1, 0, Check::EndsIn, "StationaryFlight"}}},
        {"flap of exactly 0.1 is not pressed",
         Start::NoseDive,
         0,
         {{1, 0.1f, 1, Check::Keeps, "Nosediving"}}},
    };
    for (const Row& r : rows)
        play(r);
}

// Time with either input at 0 adds up and is not cleared by holding both again: 0.3 s without rush
// plus 0.18 s without flap makes 0.48 s and still hovers, and 0.04 s more passes the half second.
TEST(Transitions, hovering) {
    const Row rows[] = {
        {"flap and rush held keep the hover",
         Start::StationaryFlight,
         0,
         {{3, 1, 1, Check::Keeps, "StationaryFlight"}}},
        {"the slightest values above 0 count as held",
         Start::StationaryFlight,
         0,
         {{2, 0.01f, 0.01f, Check::Keeps, "StationaryFlight"}}},
        {"releasing for more than half a second leaves",
         Start::StationaryFlight,
         0,
         {{0.48f, 1, 0, Check::Keeps, "StationaryFlight"}, {0.04f, 1, 0, Check::EndsIn, "Flying"}}},
        {"separate releases add up",
         Start::StationaryFlight,
         0,
         {{0.3f, 1, 0, Check::Keeps, "StationaryFlight"},
          {1, 1, 1, Check::Keeps, "StationaryFlight"},
          {0.18f, 0, 1, Check::Keeps, "StationaryFlight"},
          {0.04f, 0, 1, Check::EndsIn, "Flying"}}},
    };
    for (const Row& r : rows)
        play(r);
}

// What the states do to gravity: the hover switches it off after 0.3 s and every way out of the
// hover switches it on first.
TEST(Transitions, hover_leaves_ordinary_physics_after_a_moment_and_restores_gravity_on_leaving) {
    BirdTestWorld w;
    w.addTestBird({0, 200, 0}, false);
    w.step();
    w.setInputs(0, 0, 1, 1);
    w.enter<game::StationaryFlight>();
    // With steps of 0.02 s this is 0.28 s, just short of the switch at 0.3 s; the two steps below
    // reach 0.32 s.
    w.step(14);
    EXPECT_TRUE(w.body->useGravity());
    w.step(2);
    EXPECT_FALSE(w.body->useGravity());
    w.setInputs(0, 0, 0, 0);
    // Released inputs end the hover only after more than half a second, so the test waits for
    // Flying before looking at gravity.
    ASSERT_TRUE(w.stepUntilState("Flying", 1));
    EXPECT_TRUE(w.body->useGravity());
}

TEST(Transitions, hover_drifts_along_the_birds_down_axis_and_the_stick_slides_it) {
    BirdTestWorld w;
    ASSERT_TRUE(w.addPrefabBird({0, 200, 0}));
    w.step();
    w.setInputs(0, 0, 1, 1);
    w.enter<game::StationaryFlight>();
    // Long enough for the velocity to settle, as the checks below look at the steady drift and not
    // at the approach to it.
    w.step(300);
    // No stick: towards the steering velocity along the bird's down axis, which in the nose-up
    // hover points forward and down.
    const Vector3 v = w.body->velocity();
    // Direction only: a dot product of 0.98 allows about 11 degrees off the down axis. The two
    // length checks below rule out a bird that barely moves or overshoots the steering speed by
    // more than 1%.
    EXPECT_GT(Vector3::dot(v.normalized(), -w.bird->up()), 0.98f);
    EXPECT_GT(v.length(), 0.5f * w.profile->StraveSpeed.z);
    EXPECT_LT(v.length(), 1.01f * w.profile->StraveSpeed.z);
    // Nose more than about 53 degrees above the horizontal.
    EXPECT_GT(w.bird->forward().y, 0.8f);
    // Positive roll slides left instead of turning.
    w.setInputs(1, 0, 1, 1);
    // Taken before the slide starts, to compare with the heading after it.
    const Vector3 nose = w.bird->forward();
    w.step(200);
    EXPECT_GT(Vector3::dot(w.body->velocity(), -w.bird->right()), 0.5f * w.profile->StraveSpeed.x);
    // Allows about 8 degrees of change, so a roll that turned the bird instead of sliding it would
    // fail here.
    EXPECT_GT(Vector3::dot(nose, w.bird->forward()), 0.99f);
}

} // namespace
