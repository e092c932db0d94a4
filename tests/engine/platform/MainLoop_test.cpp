#include "engine/platform/MainLoop.h"

#include <gtest/gtest.h>

namespace {

// On the desktop the loop calls the frame function until it returns false, then returns.
TEST(MainLoop, runs_frames_until_the_frame_function_says_stop) {
    int frames = 0;
    engine::MainLoop::run([&] { return ++frames < 5; });
    EXPECT_EQ(frames, 5);
}

TEST(MainLoop, a_frame_function_that_stops_at_once_runs_one_frame) {
    int frames = 0;
    engine::MainLoop::run([&] {
        ++frames;
        return false;
    });
    EXPECT_EQ(frames, 1);
}

} // namespace
