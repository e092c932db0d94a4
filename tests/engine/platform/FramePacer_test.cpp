// The frame cap: each frame is due one period after the one before; a loop that fell more than a
// frame behind starts counting again from now; 0 is no cap.
#include "engine/platform/FramePacer.h"

#include <gtest/gtest.h>

#include <chrono>

using engine::FramePacer;
using namespace std::chrono_literals;

TEST(FramePacer, each_frame_is_due_one_period_after_the_last_unless_the_loop_fell_behind) {
    const FramePacer::Clock::time_point t0{};
    const auto period = std::chrono::duration_cast<FramePacer::Clock::duration>(10ms);
    struct Case {
        const char* what;
        std::chrono::milliseconds now;
        std::chrono::milliseconds due;
    };
    for (const Case& c : {Case{"early: wait for the next slot", 3ms, 10ms},
                          Case{"a little late: keep the rhythm", 14ms, 10ms},
                          Case{"a whole frame late, not more: still the next slot", 20ms, 10ms},
                          Case{"far behind: start again from now", 35ms, 35ms}}) {
        EXPECT_EQ(FramePacer::nextDue(t0, t0 + c.now, period), t0 + c.due) << c.what;
    }
}

TEST(FramePacer, a_cap_of_120_frames_keeps_a_busy_loop_near_120_frames_a_second) {
    FramePacer pacer(120);
    ASSERT_TRUE(pacer.limited());
    const auto start = FramePacer::Clock::now();
    for (int i = 0; i < 24; ++i)
        pacer.wait();
    const double seconds = std::chrono::duration<double>(FramePacer::Clock::now() - start).count();
    // 24 frames at 120 a second take 0.2 s; sleeping may overshoot, never undershoot.
    EXPECT_GE(seconds, 0.19);
}

TEST(FramePacer, zero_or_less_is_no_cap) {
    for (int fps : {0, -5})
        EXPECT_FALSE(FramePacer(fps).limited()) << fps;
    EXPECT_TRUE(FramePacer(1).limited());
}
