/*
 * Samples key lists at chosen times and compares the results with values worked out by hand. Step,
 * linear and smooth interpolation are tried both looped and played once, because looping changes
 * the slope of a smooth curve at its two ends. Slopes are measured as differences over a small
 * step, since only values can be sampled.
 */
#include "engine/anim/AnimatorCurve.h"

#include <gtest/gtest.h>

using engine::AnimatorController;
using engine::AnimatorCurve;
using Mode = engine::AnimatorController::Interpolation;
using Key = engine::AnimatorController::FloatKey;

namespace {

// One full wave with its peaks at 0.25 and 0.75. The first and last values are equal, so it can
// loop without a jump.
const std::vector<Key> kWave = {{0.0f, 0.0f}, {0.25f, 1.0f}, {0.5f, 0.0f}, {0.75f, -1.0f}, {1.0f, 0.0f}};

TEST(AnimatorCurve, EveryModePassesThroughItsKeysAndHoldsBeyondThem) {
    for (Mode mode : {Mode::Step, Mode::Linear, Mode::Smooth})
        for (bool loop : {false, true}) {
            SCOPED_TRACE(testing::Message() << "mode " << static_cast<int>(mode) << " loop " << loop);
            for (const Key& k : kWave)
                EXPECT_NEAR(AnimatorCurve::sample(kWave, k.t, mode, loop), k.v, 1e-6f);
            // These keys leave both ends open. Before 0.2 the first value holds and after 0.6 the
            // last one, also when looping: nothing is blended from 5 back to 3 across the loop
            // point.
            const std::vector<Key> inside = {{0.2f, 3.0f}, {0.6f, 5.0f}};
            EXPECT_FLOAT_EQ(AnimatorCurve::sample(inside, 0.0f, mode, loop), 3.0f);
            EXPECT_FLOAT_EQ(AnimatorCurve::sample(inside, 0.9f, mode, loop), 5.0f);
        }
    // No keys at all gives 0, and a single key gives its value at any time.
    EXPECT_FLOAT_EQ(AnimatorCurve::sample(std::vector<Key>{}, 0.5f, Mode::Smooth, true), 0.0f);
    EXPECT_FLOAT_EQ(AnimatorCurve::sample(std::vector<Key>{{0.5f, 2.0f}}, 0.9f, Mode::Smooth, true), 2.0f);
}

TEST(AnimatorCurve, BetweenKeys) {
    // A step curve keeps the value of the last key passed: at 0.2 that is still the key at 0,
    // since the next comes at 0.25.
    EXPECT_FLOAT_EQ(AnimatorCurve::sample(kWave, 0.2f, Mode::Step, false), 0.0f);
    // Half of the way from 0 to 0.25, so half of the way from 0 to 1.
    EXPECT_FLOAT_EQ(AnimatorCurve::sample(kWave, 0.125f, Mode::Linear, false), 0.5f);
    // Smooth: flat at the extremes, so a wave keyed at its peaks comes out as a rounded wave.
    const float s = AnimatorCurve::sample(kWave, 0.125f, Mode::Smooth, true);
    // A straight line would give exactly 0.5 here. The looped curve leaves 0 already climbing and
    // flattens towards the peak, so it lies above that line.
    EXPECT_GT(s, 0.5f);
    EXPECT_LT(s, 1.0f);
    // The samples lie 0.01 to either side of the peak at 0.25, where a rounded top is symmetric.
    EXPECT_NEAR(AnimatorCurve::sample(kWave, 0.24f, Mode::Smooth, true),
                AnimatorCurve::sample(kWave, 0.26f, Mode::Smooth, true), 1e-4f);
}

TEST(AnimatorCurve, ASmoothCurveNeverOvershootsItsKeys) {
    // Uneven neighbours around a peak would pull a plain spline past it.
    const std::vector<Key> keys = {{0.0f, 0.0f}, {0.2f, 0.9f}, {0.3f, 1.0f}, {0.8f, 0.2f}, {1.0f, 0.0f}};
    for (bool loop : {false, true})
        for (int i = 0; i <= 1000; ++i) {
            const float t = static_cast<float>(i) / 1000.0f;
            const float v = AnimatorCurve::sample(keys, t, Mode::Smooth, loop);
            ASSERT_LE(v, 1.0f) << "at " << t;
            ASSERT_GE(v, 0.0f) << "at " << t;
        }
    // Between two keys the curve stays between their values.
    for (int i = 0; i <= 100; ++i) {
        // Runs from the key at 0.2 to the key at 0.3, whose values are 0.9 and 1. The loop above
        // has already checked the upper limit.
        const float v =
            AnimatorCurve::sample(keys, 0.2f + 0.001f * static_cast<float>(i), Mode::Smooth, false);
        ASSERT_GE(v, 0.9f);
    }
}

TEST(AnimatorCurve, ALoopingSmoothCurveRunsOnThroughTheLoopPoint) {
    // Small enough for the difference to stand for the slope, yet large enough to stay clear of
    // float rounding.
    const float h = 1e-3f;
    const float slopeAtEnd = (AnimatorCurve::sample(kWave, 1.0f, Mode::Smooth, true) -
                              AnimatorCurve::sample(kWave, 1.0f - h, Mode::Smooth, true)) /
                             h;
    const float slopeAtStart = (AnimatorCurve::sample(kWave, h, Mode::Smooth, true) -
                                AnimatorCurve::sample(kWave, 0.0f, Mode::Smooth, true)) /
                               h;
    EXPECT_NEAR(slopeAtStart, slopeAtEnd, 0.05f);
    // The straight line from 0 to the first peak has slope 1 / 0.25 = 4; a curve that paused at
    // the loop point would come out near 0.
    EXPECT_GT(slopeAtStart, 3.0f); // the wave climbs through 0 instead of pausing there
    // Played once, the same curve eases in and out at its ends.
    const float onceSlope = (AnimatorCurve::sample(kWave, h, Mode::Smooth, false) -
                             AnimatorCurve::sample(kWave, 0.0f, Mode::Smooth, false)) /
                            h;
    // Even a curve that starts flat has risen a little after h, so the quotient is not exactly 0;
    // a larger h would need a wider tolerance.
    EXPECT_NEAR(onceSlope, 0.0f, 0.05f);
}

TEST(AnimatorCurve, VectorKeysInterpolatePerComponent) {
    // Each component does something different: x goes up, y stays and z crosses 0, so mixed-up
    // components would show.
    const std::vector<AnimatorController::VectorKey> keys = {{0.0f, {0, 10, -20}}, {1.0f, {40, 10, 20}}};
    const engine::Vector3 mid = AnimatorCurve::sample(keys, 0.5f, Mode::Linear, false);
    EXPECT_FLOAT_EQ(mid.x, 20.0f);
    EXPECT_FLOAT_EQ(mid.y, 10.0f);
    EXPECT_FLOAT_EQ(mid.z, 0.0f);
}

} // namespace
