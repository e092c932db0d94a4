// Auto quality's choice of step, fed frame times: what each step costs on an imagined machine.
#include "engine/render/AutoQuality.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

using engine::AutoQuality;

namespace {

// What a frame costs at each step (high, the smaller map, drop shadows only), in milliseconds.
using Costs = std::array<double, AutoQuality::kSteps>;

struct Changes {
    int changes = 0;
    // The frame at which the last change came.
    int lastChange = -1;
    std::vector<int> steps; // the step after each change
};

// Feeds `frames` frames priced by the step they are drawn at, with a little jitter (a shared
// machine's noise: every fifth frame is 30 % dearer).
Changes feed(AutoQuality& q, const Costs& costs, int frames, Changes run = {}) {
    for (int i = 0; i < frames; ++i) {
        const double ms = costs[static_cast<size_t>(q.step())] * (i % 5 == 4 ? 1.3 : 1.0);
        if (q.frame(ms)) {
            ++run.changes;
            run.lastChange = i;
            run.steps.push_back(q.step());
        }
    }
    return run;
}

} // namespace

// Where each machine settles, how fast, and that it stays there.
TEST(AutoQuality, settles_at_the_best_step_that_fits_within_a_few_frames_and_stays) {
    struct Case {
        const char* machine;
        Costs costs;
        int settlesAt;
    } cases[] = {
        {"fast: everything fits", {6, 4, 3}, 0},
        {"just fits at high", {12.5, 9, 7}, 0},
        {"the smaller map fits", {25, 12, 8}, 1},
        {"only drop shadows fit", {40, 22, 11}, 2},
        {"nothing fits: the cheapest is kept", {60, 45, 30}, 2},
    };
    for (const Case& c : cases) {
        AutoQuality q;
        const Changes first = feed(q, c.costs, 30);
        EXPECT_EQ(q.step(), c.settlesAt) << c.machine << ": the probe decides within 30 frames";
        EXPECT_EQ(first.changes, c.settlesAt) << c.machine << ": one step at a time, only down";
        const Changes later = feed(q, c.costs, 20000);
        EXPECT_EQ(later.changes, 0) << c.machine << ": no change in five minutes of frames";
        EXPECT_EQ(q.step(), c.settlesAt) << c.machine;
    }
}

// A view that costs more than the next: down at once; a view that costs less again: back up only
// when the step above is sure to fit, after a hold, and not to and fro.
TEST(AutoQuality, steps_back_up_only_with_room_to_spare_and_never_swings) {
    AutoQuality q;
    // High 14 ms (over 80 % of the budget), the smaller map 8 ms: it steps down once.
    Changes run = feed(q, {14, 8, 5}, 2000);
    EXPECT_EQ(q.step(), 1);
    EXPECT_EQ(run.changes, 1);
    // A cheaper view: the smaller map at 6 ms leaves 6 + 6 = 12 ms predicted at high, which is not
    // room enough (10 ms): it stays.
    run = feed(q, {12, 6, 4}, 5000);
    EXPECT_EQ(run.changes, 0);
    // Cheaper still: 3 + 6 = 9 ms predicted: up.
    run = feed(q, {9, 3, 2}, 5000);
    ASSERT_EQ(run.changes, 1);
    EXPECT_EQ(q.step(), 0);
    // And at high the frames fit: it stays.
    run = feed(q, {9, 3, 2}, 5000);
    EXPECT_EQ(run.changes, 0);
}

TEST(AutoQuality, a_step_up_that_does_not_fit_is_taken_back_and_not_tried_again_soon) {
    AutoQuality q;
    feed(q, {14, 8, 5}, 1000);
    ASSERT_EQ(q.step(), 1);
    // The smaller map gets cheap but high gets dear (many more casters in view): one try up,
    // taken back at the first judgement, then it stays down for as long as the view lasts.
    const Changes run = feed(q, {22, 2, 1}, 20000);
    EXPECT_EQ(run.steps, (std::vector<int>{0, 1}));
    EXPECT_EQ(q.step(), 1);
}

TEST(AutoQuality, frames_after_a_gap_settle_before_they_count) {
    AutoQuality q;
    feed(q, {6, 4, 3}, 100);
    ASSERT_EQ(q.step(), 0);
    // A new scene: its first frames upload meshes and build shaders.
    q.interrupt();
    const int settle = q.tuning().settleFrames;
    for (int i = 0; i < settle; ++i)
        EXPECT_FALSE(q.frame(200)) << "frame " << i << " after the gap";
    feed(q, {6, 4, 3}, 1000);
    EXPECT_EQ(q.step(), 0);
    // A dearer scene after the gap is judged at once, by a short stretch.
    q.interrupt();
    const Changes run = feed(q, {30, 12, 8}, settle + q.tuning().probeFrames);
    EXPECT_EQ(run.changes, 1);
    EXPECT_EQ(q.step(), 1);
}

// Frames timed from one to the next, paced by a 60 Hz display (a browser): a frame that waits for
// the display reads as 16.7 ms however little it cost.
TEST(AutoQuality, paced_frames_step_down_only_when_they_miss_the_refresh_and_never_up) {
    AutoQuality::Tuning t;
    t.stepDownAbove = 18.0 / t.budgetMs;
    t.stepUpBelow = 0;
    AutoQuality q(t);
    Changes run = feed(q, {1000.0 / 60.0, 1000.0 / 60.0, 1000.0 / 60.0}, 5000);
    EXPECT_EQ(run.changes, 0);
    EXPECT_EQ(q.step(), 0);
    AutoQuality slow(t);
    run = feed(slow, {33.3, 16.7, 16.7}, 5000);
    EXPECT_EQ(slow.step(), 1);
    EXPECT_EQ(run.changes, 1);
}

TEST(AutoQuality, reset_starts_again_at_the_best_step) {
    AutoQuality q;
    feed(q, {40, 30, 20}, 100);
    ASSERT_EQ(q.step(), 2);
    q.reset();
    EXPECT_EQ(q.step(), 0);
    feed(q, {6, 4, 3}, 100);
    EXPECT_EQ(q.step(), 0);
}

TEST(AutoQuality, holds_a_while_after_a_change_before_stepping_up) {
    AutoQuality q;
    feed(q, {14, 8, 5}, 30);
    ASSERT_EQ(q.step(), 1);
    // The view gets cheap at once: the step up waits for the hold (counted in judged frames).
    const Changes run = feed(q, {9, 3, 2}, 5000);
    ASSERT_EQ(run.changes, 1);
    EXPECT_GE(run.lastChange, q.tuning().holdFrames - 30);
    EXPECT_EQ(q.step(), 0);
}
