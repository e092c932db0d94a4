// The numbers of the flight model: the defaults of a new profile, and the forces, speeds and
// attitudes they give on a real rigid body in a headless world.
#include "engine/anim/Animator.h"
#include "engine/asset/AssetDatabase.h"
#include "engine/core/MathUtil.h"
#include "engine/core/Quaternion.h"
#include "engine/physics/RigidBody.h"
#include "game/flight/Crash.h"
#include "game/flight/FlightProfile.h"
#include "game/flight/FloatValue.h"
#include "game/flight/Flying.h"
#include "game/flight/NoseDive.h"
#include "game/flight/Standing.h"
#include "game/flight/StationaryFlight.h"
#include "game/flight/TakeOff.h"
#include "tests/support/BirdTestWorld.h"
#include "tests/support/ScratchAssets.h"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>

namespace {

using engine::Quaternion;
using engine::Vector3;
using testsupport::BirdTestWorld;

// Checks each axis on its own with non-fatal expectations, so a wrong x doesn't hide a wrong z,
// and each failure prints the whole vector. GoogleTest reports the line in this helper, so callers
// that loop add SCOPED_TRACE to tell which row failed.
void expectNear(const Vector3& actual, const Vector3& expected, float tolerance) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << actual;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << actual;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << actual;
}

// An asset that leaves a field out gets these values, as the next test shows, so changing a
// default also changes such profiles. Several expected numbers further down are worked out from
// them.
TEST(FlightProfile, new_profile_carries_the_defaults) {
    const game::FlightProfile p;
    struct Row {
        const char* field;
        float actual, expected;
    };
    const Row rows[] = {
        {"Mass", p.Mass, 0.15f},
        {"FlapDuration", p.FlapDuration, 0.4f},
        {"LiftCoefficient", p.LiftCoefficient, 6.0f},
        {"ForwardForce", p.ForwardForce, 5.0f},
        {"UpwardsForce", p.UpwardsForce, 1.0f},
        {"RollTorque", p.RollTorque, 0.01f},
        {"PitchTorque", p.PitchTorque, 0.002f},
        {"YawTorque", p.YawTorque, 0.1f},
        {"RollMaxAngle", p.RollMaxAngle, 35.0f},
        {"PitchMaxAngle", p.PitchMaxAngle, 30.0f},
        {"AngularDrag", p.AngularDrag, 6.0f},
        {"LinearDrag", p.LinearDrag, 0.0f},
        {"SpeedLimit", p.SpeedLimit, 11.0f},
        {"MaxValidLandingVelocity", p.MaxValidLandingVelocity, 2.0f},
        {"MaxValidSlope", p.MaxValidSlope, 20.0f},
        {"StandingYOffset", p.StandingYOffset, 0.1f},
        {"TakeOffForceFactor", p.TakeOffForceFactor, 1.5f},
        {"GroundSpeed", p.GroundSpeed, 1.0f},
    };
    // Exact comparison works here because both sides are floats that have been through no
    // arithmetic.
    for (const Row& r : rows)
        EXPECT_EQ(r.actual, r.expected) << r.field;
    EXPECT_EQ(p.DragCoefficients, Vector3(1, 1, 0));
    EXPECT_EQ(p.ApplyForcesAt, Vector3(0, 0, 0));
    EXPECT_EQ(p.StartHop, Vector3(0, 0.8f, 0));
    EXPECT_EQ(p.StraveSpeed, Vector3(1, 3, 3));
    EXPECT_EQ(game::FloatValue{}.Value, 0.0f);
}

// Only two fields are in the file, so SpeedLimit stands for the ones that must survive loading
// untouched.
TEST(FlightProfile, asset_file_sets_its_fields_and_keeps_the_other_defaults) {
    testsupport::registerAllTypes();
    testsupport::ScratchAssets assets;
    assets.write("Data/Light.json",
                 R"({"type": "FlightProfile", "fields": {"Mass": 0.2, "StraveSpeed": [1, 2, 1.5]}})");
    assets.write("Data/Roll.json", R"({"type": "FloatValue", "fields": {"Value": -0.25}})");
    auto p = engine::AssetDatabase::instance().load<game::FlightProfile>("Assets/Data/Light.json");
    ASSERT_TRUE(p);
    EXPECT_EQ(p->Mass, 0.2f);
    EXPECT_EQ(p->StraveSpeed, Vector3(1, 2, 1.5f));
    EXPECT_EQ(p->SpeedLimit, 11.0f);
    // Shared by identity: every reference to the file is the same value.
    EXPECT_EQ(engine::AssetDatabase::instance().load<game::FloatValue>("Data/Roll.json"),
              engine::AssetDatabase::instance().load<game::FloatValue>("Assets/Data/Roll.json"));
    EXPECT_EQ(engine::AssetDatabase::instance().load<game::FloatValue>("Data/Roll.json")->Value, -0.25f);
}

// The flap speed tested below, 2.5, is the inverse of the 0.4 default, and a duration of zero has
// no such inverse. The fallback is applied on loading, so code that reads a loaded profile finds
// 0.4 instead of 0.
TEST(FlightProfile, a_wing_beat_of_no_length_falls_back_to_the_default) {
    testsupport::registerAllTypes();
    testsupport::ScratchAssets assets;
    assets.write("Data/Bad.json", R"({"type": "FlightProfile", "fields": {"FlapDuration": 0}})");
    EXPECT_EQ(engine::AssetDatabase::instance().load<game::FlightProfile>("Data/Bad.json")->FlapDuration,
              0.4f);
}

// Only the signs are checked, so the game's profile can be retuned without touching this test.
TEST(FlightProfile, game_profile_loads_with_a_positive_wing_beat) {
    BirdTestWorld w;
    auto p = engine::AssetDatabase::instance().load<game::FlightProfile>("Assets/Data/BirdProfile.json");
    ASSERT_TRUE(p);
    EXPECT_GT(p->FlapDuration, 0.0f);
    EXPECT_GT(p->MaxValidLandingVelocity, 0.0f);
}

// A test bird high above nothing, without gravity, whose wing parameters the test sets: its
// animator is stopped so no curve overwrites them.
class FreeBird : public ::testing::Test {
protected:
    void SetUp() override {
        // With drag out of the way, a measured force is lift or stroke alone and can be compared
        // with a plain number.
        w.profile->DragCoefficients = Vector3::zero();
        w.addTestBird({0, 100, 0}, false);
        w.step();
        // Speed the body picked up in the step above is still on it after this. Tests that need a
        // known velocity call place(), while forceOfNextStep() takes a difference and isn't
        // affected.
        w.body->setUseGravity(false);
        w.animator->setEnabled(false);
        wing("NormalizedForce", 0);
        wing("NormalizedGlideArea", 0);
    }
    void wing(const char* name, float v) { w.animator->setFloat(name, v); }
    // Clears the spin as well, so that turning left over from earlier steps doesn't carry the bird
    // out of the attitude just set.
    void place(const Quaternion& rotation, const Vector3& velocity) {
        w.bird->setRotation(rotation);
        w.body->setVelocity(velocity);
        w.body->setAngularVelocity(Vector3::zero());
    }
    // The force on the body in the next step, from its change of velocity.
    Vector3 forceOfNextStep() {
        // Force is mass times change of velocity over time. With a mass of 0.15 and a step of 0.02
        // s the factor is 7.5, so a gain of 0.2 along y reads as a force of 1.5. Whatever changes
        // the velocity in that step is counted, the speed clamp included, so starting speeds must
        // stay under the limit of 11.
        const Vector3 before = w.body->velocity();
        w.step();
        return (w.body->velocity() - before) * (w.body->mass() / w.fixedStep());
    }
    // Steps a flying state past its input delay, holding the bird still in its present attitude.
    void pastInputDelay() {
        // Read once before the loop, so small turns made by the attitude controller are undone
        // each step instead of adding up. Set the wanted rotation before calling this.
        const Quaternion hold = w.bird->rotation();
        // 30 steps of 0.02 s are 0.6 s, just over the half second for which flying holds the
        // stroke back.
        for (int i = 0; i < 30; ++i) {
            place(hold, Vector3::zero());
            w.step();
        }
        // The last step may have moved the bird again, so it is put back once more and the step to
        // be measured starts from rest.
        place(hold, Vector3::zero());
    }
    BirdTestWorld w;
};

TEST_F(FreeBird, level_flight_at_ten_with_the_nose_ten_degrees_up_lifts_six_point_one_six_straight_up) {
    wing("NormalizedGlideArea", 1);
    w.enter<game::Flying>();
    // A speed of 10 stays below the limit of 11, so the clamp takes no part in the result. The
    // stroke is still 0 from SetUp, which leaves lift as the only force.
    place(Quaternion::euler(-10, 0, 0), {0, 0, 10});
    expectNear(forceOfNextStep(), {0, 6.156f, 0}, 0.01f);
}

TEST_F(FreeBird, lift_follows_the_wing_spread_and_needs_forward_motion) {
    struct Row {
        const char* name;
        float glide;
        Vector3 velocity;
        float liftY;
    };
    // The first row is half of the 6.156 measured at full spread. The others each take away one
    // condition for lift: spread wings, motion, or motion in the forward direction.
    const Row rows[] = {
        {"half-spread wings give half the lift", 0.5f, {0, 0, 10}, 3.078f},
        {"folded wings give none", 0.0f, {0, 0, 10}, 0.0f},
        {"a bird at rest gets none", 1.0f, {0, 0, 0}, 0.0f},
        {"flying backwards gives none", 1.0f, {0, 0, -10}, 0.0f},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        w.enter<game::Flying>();
        wing("NormalizedGlideArea", r.glide);
        place(Quaternion::euler(-10, 0, 0), r.velocity);
        expectNear(forceOfNextStep(), {0, r.liftY, 0}, 0.01f);
    }
}

TEST_F(FreeBird, level_bird_at_full_stroke_gets_flap_force_one_up_five_forward_in_its_frame) {
    w.bird->setRotation(Quaternion::euler(0, 30, 0));
    w.enter<game::Flying>();
    pastInputDelay();
    wing("NormalizedForce", 1);
    const Vector3 force = forceOfNextStep();
    // The step yields a force in world axes, about (2.5, 1, 4.33) at a heading of 30 degrees.
    // Turning it back into the bird's frame gives (0, 1, 5), the profile's UpwardsForce and
    // ForwardForce.
    expectNear(w.bird->inverseTransformDirection(force), {0, 1, 5}, 1e-3f);
}

TEST_F(FreeBird, flap_force_is_held_back_for_half_a_second_and_an_up_stroke_gives_none) {
    w.enter<game::Flying>();
    wing("NormalizedForce", 1);
    expectNear(forceOfNextStep(), Vector3::zero(), 1e-4f);
    // The delay has to be over before the up stroke is tried, or the zero below would only show
    // the delay again.
    pastInputDelay();
    wing("NormalizedForce", -1);
    expectNear(forceOfNextStep(), Vector3::zero(), 1e-4f);
}

TEST_F(FreeBird, stroke_that_would_push_backwards_keeps_only_its_lifting_part) {
    // Nose 60 degrees up with a strong upward share: the stroke points up and back.
    w.profile->UpwardsForce = 10;
    w.bird->setRotation(Quaternion::euler(-60, 0, 0));
    w.enter<game::Flying>();
    pastInputDelay();
    wing("NormalizedForce", 1);
    // With the nose 60 degrees up, up is (0, 0.5, -0.87) and forward is (0, 0.87, 0.5). The stroke
    // is then about (0, 9.33, -6.16), and the expected force keeps the 9.33 and drops the backward
    // part.
    const Vector3 up = w.bird->up(), fwd = w.bird->forward();
    const Vector3 stroke = up * 10.0f + fwd * 5.0f;
    ASSERT_LT(stroke.z, 0.0f);
    // With level wings only the part along world up remains.
    expectNear(forceOfNextStep(), {0, stroke.y, 0}, 1e-3f);
}

// The factor is TakeOffForceFactor: 1.5 times (0, 1, 5) gives (0, 1.5, 7.5). There is no
// pastInputDelay() here, because the very first step must already carry the stroke.
TEST_F(FreeBird, take_off_stroke_is_one_and_a_half_times_stronger_without_delay) {
    w.enter<game::TakeOff>();
    wing("NormalizedForce", 1);
    expectNear(forceOfNextStep(), {0, 1.5f, 7.5f}, 1e-3f);
}

TEST_F(FreeBird, hop_is_an_instant_five_point_three_three_upwards_and_each_event_adds_one) {
    w.enter<game::TakeOff>();
    place(Quaternion::identity(), Vector3::zero());
    w.controller->applyTakeOffImpulse();
    w.step();
    // StartHop is an impulse, so it is divided by the mass and not scaled by the step: 0.8 / 0.15
    // = 5.333.
    EXPECT_NEAR(w.body->velocity().y, 5.333f, 1e-3f);
    w.body->setVelocity(Vector3::zero());
    // Two events before a single step must both count, giving 2 * 0.8 / 0.15 = 10.667. The
    // velocity was zeroed first so the earlier hop isn't added in.
    w.controller->applyTakeOffImpulse();
    w.controller->applyTakeOffImpulse();
    w.step();
    EXPECT_NEAR(w.body->velocity().y, 10.667f, 2e-3f);
}

TEST_F(FreeBird, hop_event_in_any_other_state_does_nothing) {
    const std::function<void()> enters[] = {
        [&] { w.enter<game::Standing>(); },
        [&] { w.enter<game::Flying>(); },
        [&] { w.enter<game::StationaryFlight>(); },
        [&] { w.enter<game::NoseDive>(); },
    };
    // A hop let through by mistake would show as a speed of about 5.33, far outside the tolerance.
    for (const auto& enter : enters) {
        enter();
        place(Quaternion::identity(), Vector3::zero());
        w.controller->applyTakeOffImpulse();
        w.step();
        EXPECT_NEAR(w.body->velocity().length(), 0.0f, 1e-4f) << w.state();
    }
}

// One step is enough to go from 30 to 11: the clamp cuts the speed at once and, unlike the stroke,
// doesn't wait for the input delay.
TEST_F(FreeBird, speed_is_clamped_to_the_limit_in_every_flying_step) {
    w.enter<game::Flying>();
    place(Quaternion::identity(), {0, 0, 30});
    w.step();
    EXPECT_NEAR(w.body->velocity().length(), 11.0f, 1e-3f);
}

TEST_F(FreeBird, flap_speed_is_two_and_a_half_in_every_state_that_writes_it) {
    struct Row {
        const char* state;
        std::function<void()> enter;
        // Standing must have written the value by the time it is entered; the other states get one
        // step to do so.
        bool onConstruction;
    };
    const Row rows[] = {
        {"Standing", [&] { w.enter<game::Standing>(); }, true},
        {"TakeOff", [&] { w.enter<game::TakeOff>(); }, false},
        {"Flying", [&] { w.enter<game::Flying>(); }, false},
        {"StationaryFlight", [&] { w.enter<game::StationaryFlight>(); }, false},
        {"Nosediving", [&] { w.enter<game::NoseDive>(); }, false},
    };
    for (const Row& r : rows) {
        // An impossible value first, or a state that writes nothing would pass on the 2.5 left by
        // the row before.
        w.animator->setFloat("FlapSpeed", -1);
        r.enter();
        if (!r.onConstruction) w.step();
        EXPECT_FLOAT_EQ(w.animator->getFloat("FlapSpeed"), 2.5f) << r.state;
    }
}

// The bird's heading about world up, degrees; turning right makes it grow.
float heading(const engine::Object& bird) {
    // Zero along +z and 90 along +x. The result jumps between 180 and -180, so compare two
    // headings with deltaAngle and not by subtracting.
    const Vector3 f = bird.forward();
    return std::atan2(f.x, f.z) * engine::MathUtil::kRadToDeg;
}

// Where the stick asks the bird to point, once the attitude controller has settled. The bank the
// controller measures is the angle from world up to the bird's up axis, which includes the pitch:
// a pitched bird rocks a little about its nose, so each row checks only the angle it asks for.
TEST_F(FreeBird, stick_sets_bank_and_pitch_targets) {
    struct Row {
        const char* name;
        float roll, pitch;
        float bank, pitchAngle;
    };
    // Targets are the stick value times the profile's largest angle: 0.5 * 35 = 17.5 for bank, 1 *
    // 30 = 30 for pitch.
    const Row rows[] = {
        {"no input levels the bird", 0, 0, 0, 0},
        {"full positive pitch asks for the nose 30 degrees down", 0, 1, 0, 30},
        {"full negative pitch asks for the nose 30 degrees up", 0, -1, 0, -30},
        {"half positive roll banks 17.5 degrees to the left", 0.5f, 0, 17.5f, 0},
        {"full negative roll banks 35 degrees to the right", -1, 0, -35, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // Starts tilted on both axes, so even the row without input has to turn the bird to pass.
        place(Quaternion::euler(5, 0, -5), Vector3::zero());
        w.enter<game::Flying>();
        w.setInputs(r.roll, r.pitch, 0, 0);
        // 250 steps are 5 s for the controller to settle. Zeroing the velocity each time keeps the
        // bird from gathering speed, and with it lift, meanwhile.
        for (int i = 0; i < 250; ++i) {
            w.body->setVelocity(Vector3::zero());
            w.step();
        }
        const Vector3 fwd = w.bird->forward();
        // The angles are measured against the bird's own heading laid flat, because a banked bird
        // also turns and a fixed world axis would mix that turn into the result.
        const Vector3 flatFwd = Vector3::projectOnPlane(fwd, Vector3::up()).normalized();
        const Vector3 flatRight = Vector3::projectOnPlane(w.bird->right(), Vector3::up()).normalized();
        if (r.roll == 0) {
            EXPECT_NEAR(Vector3::signedAngle(flatFwd, fwd, flatRight), r.pitchAngle, 1.0f);
        } else {
            EXPECT_NEAR(Vector3::signedAngle(Vector3::up(), w.bird->up(), flatFwd), r.bank, 1.5f);
        }
    }
}

TEST_F(FreeBird, positive_roll_turns_the_bird_to_the_left) {
    w.enter<game::Flying>();
    w.setInputs(1, 0, 0, 0);
    const float before = heading(*w.bird);
    for (int i = 0; i < 5; ++i) {
        w.body->setVelocity(Vector3::zero());
        w.step();
    }
    const float turned = engine::MathUtil::deltaAngle(before, heading(*w.bird));
    // The upper bound asks for a real turn to the left within 0.1 s; the lower one rejects a bird
    // that has spun round.
    EXPECT_LT(turned, -1.0f);
    EXPECT_GT(turned, -90.0f);
}

} // namespace
